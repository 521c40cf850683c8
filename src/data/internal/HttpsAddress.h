#pragma once
// Image addresses of the account service come as "//host/path" or "https://..."; the records keep them
// in their https form.
#include <string>
#include <string_view>

namespace kestroval::internal {

// The text unchanged when it begins with "https://", otherwise "https:" put in front; empty stays empty.
inline std::string httpsAddress(std::string_view address) {
  if (address.empty() || address.rfind("https://", 0) == 0) return std::string(address);
  return "https:" + std::string(address);
}

}  // namespace kestroval::internal
