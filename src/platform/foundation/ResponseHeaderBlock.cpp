/*
 * Gathers the fields of one reply into a URLResponse, line by line, and answers from them how long
 * the body is and whether the reply redirects; the answers are complete only once addLine has
 * returned Ended.
 */
#include "platform/foundation/ResponseHeaderBlock.h"

#include <strings.h>

#include <limits>

namespace platform::detail {

namespace {

std::string trimmedField(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

ResponseHeaderBlock::Line ResponseHeaderBlock::addLine(std::string_view line) {
  if (line.rfind("HTTP/", 0) == 0) {
    // Starting empty keeps the fields of an interim or redirect reply from mixing with those of
    // the next one.
    response_ = URLResponse{};
    return Line::Started;
  }
  if (line == "\r\n" || line == "\n") return Line::Ended;
  // The first colon splits the line, so "Host: a:80" keeps "a:80" whole as its value.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return Line::Ignored;
  if (response_.headers.size() >= kMaxFields) return Line::Ignored;
  response_.headers.emplace_back(trimmedField(line.substr(0, colon)), trimmedField(line.substr(colon + 1)));
  return Line::Field;
}

int64_t ResponseHeaderBlock::announcedLength() const {
  const std::string encoding = response_.valueForHTTPHeaderField("Content-Encoding");
  if (!encoding.empty() && strcasecmp(encoding.c_str(), "identity") != 0) return -1;
  const std::string text = response_.valueForHTTPHeaderField("Content-Length");
  if (text.empty() || text.size() > 18) return -1;  // 18 digits never overflow
  int64_t length = 0;
  // "42" builds 4, then 4 * 10 + 2; a sign or a comma gives -1.
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    length = length * 10 + (c - '0');
  }
  return length;
}

bool ResponseHeaderBlock::isRedirect(int status) const {
  return isRedirectStatus(status) && !response_.valueForHTTPHeaderField("Location").empty();
}

}  // namespace platform::detail
