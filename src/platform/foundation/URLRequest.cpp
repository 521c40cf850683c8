#include "platform/foundation/URLRequest.h"

#include <algorithm>
#include <strings.h>

#include "platform/foundation/URLResponse.h"

namespace platform {

namespace {
bool sameField(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string lookup(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& field) {
  for (const auto& [name, value] : headers) {
    if (sameField(name, field)) return value;
  }
  return {};
}
}  // namespace

void URLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& field) {
  for (auto& [name, existing] : headers_) {
    if (sameField(name, field)) {
      existing = value;
      return;
    }
  }
  headers_.emplace_back(field, value);
}

void URLRequest::removeHTTPHeaderField(const std::string& field) {
  std::erase_if(headers_, [&](const auto& h) { return sameField(h.first, field); });
}

std::string URLRequest::valueForHTTPHeaderField(const std::string& field) const { return lookup(headers_, field); }

std::string URLResponse::valueForHTTPHeaderField(const std::string& field) const { return lookup(headers, field); }

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool URLResponse::isRedirect() const {
  return isRedirectStatus(statusCode) && !valueForHTTPHeaderField("Location").empty();
}

std::string URLResponse::mimeType() const {
  std::string type = valueForHTTPHeaderField("Content-Type");
  type = type.substr(0, type.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  return type;
}

}  // namespace platform
