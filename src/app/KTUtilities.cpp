/*
 * Hashes text with SHA-256, refusing bytes outside ASCII.
 */
#include "app/KTUtilities.h"

#include <algorithm>

#include "platform/foundation/Digest.h"

namespace kestroval {

std::optional<std::string> KTUtilities::sha256(const std::optional<std::string>& text) {
  std::string_view bytes = text ? std::string_view(*text) : std::string_view();
  // Without a zero byte find gives npos, and substr then keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7f; }))
    return std::nullopt;
  return platform::sha256Hex(bytes);
}

}  // namespace kestroval
