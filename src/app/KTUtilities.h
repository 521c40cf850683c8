#pragma once
// Small helpers of the application shell.
#include <optional>
#include <string>

namespace kestroval {

class KTUtilities {
 public:
  KTUtilities() = delete;

  // The SHA-256 digest of the text's ASCII bytes (up to the first zero byte) as 64 lowercase hexadecimal
  // characters; no text counts as the empty text. A text with a character outside ASCII has no ASCII
  // form and gives none, so it can never match a stored digest.
  static std::optional<std::string> sha256(const std::optional<std::string>& text);
};

}  // namespace kestroval
