#include "platform/social/OAuth2Redirect.h"

#include <cctype>
#include <map>

#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace platform {

namespace {

// The query pairs of an address, decoded ("+" is a space in a query); the first of a repeated name wins.
std::map<std::string, std::string> queryPairsOf(const std::string& url) {
  std::map<std::string, std::string> pairs;
  const std::string query = URL(url).query();
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    const size_t eq = part.find('=');
    std::string key = part.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
    for (auto& c : value)
      if (c == '+') c = ' ';
    if (!key.empty()) pairs.emplace(percentDecode(key).value_or(key), percentDecode(value).value_or(value));
    start = end + 1;
  }
  return pairs;
}

std::string lowered(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool OAuth2Redirect::isRedirect(const std::string& url, const std::string& redirectURL) {
  if (redirectURL.empty()) return false;
  const URL expected(redirectURL), seen(url);
  if (!expected.isValid() || !seen.isValid()) return false;
  return lowered(seen.scheme()) == lowered(expected.scheme()) && lowered(seen.host()) == lowered(expected.host()) &&
         seen.port() == expected.port() && seen.user().empty() && seen.password().empty() &&
         seen.percentEncodedPath() == expected.percentEncodedPath();
}

OAuth2RedirectAnswer OAuth2Redirect::read(const std::string& url, const std::string& expectedState) {
  using Kind = OAuth2RedirectAnswer::Kind;
  const auto pairs = queryPairsOf(url);
  const auto state = pairs.find("state");
  if (expectedState.empty() || state == pairs.end() || state->second != expectedState) return {Kind::WrongState, {}, {}};
  if (auto error = pairs.find("error"); error != pairs.end()) return {Kind::ProviderError, {}, error->second};
  const auto code = pairs.find("code");
  if (code == pairs.end() || code->second.empty()) return {Kind::NoCode, {}, {}};
  return {Kind::Code, code->second, {}};
}

}  // namespace platform
