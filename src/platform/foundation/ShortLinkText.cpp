#include "platform/foundation/ShortLinkText.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace platform {

std::string shortLinkText(std::string_view address, size_t length) {
  std::string_view rest = address;
  for (std::string_view scheme : {"https://", "http://"}) {
    if (rest.size() >= scheme.size() && equalsIgnoringCase(rest.substr(0, scheme.size()), scheme)) {
      rest.remove_prefix(scheme.size());
      break;
    }
  }
  if (rest.size() >= 4 && equalsIgnoringCase(rest.substr(0, 4), "www.")) rest.remove_prefix(4);
  // An address of the host alone shows without its closing "/".
  if (!rest.empty() && rest.back() == '/' && rest.find('/') == rest.size() - 1) rest.remove_suffix(1);
  const size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
  const size_t keep = std::max(length, utf16Length(rest.substr(0, hostEnd)));
  if (utf16Length(rest) <= keep) return std::string(rest);
  return substringToIndex(rest, keep) + "\u2026";
}

}  // namespace platform
