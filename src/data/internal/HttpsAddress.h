#pragma once
// Image addresses of the account service come as "//host/path" or "https://..."; the records keep them
// in their https form.
#include <string>
#include <string_view>

namespace kestroval::internal {

// The text unchanged when it begins with "https://" or "http://", otherwise "https:" put in front; empty
// stays empty. ("https:" before an address that names its scheme would make it unusable.)
inline std::string httpsAddress(std::string_view address) {
  if (address.empty() || address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0) return std::string(address);
  return "https:" + std::string(address);
}

}  // namespace kestroval::internal
