#pragma once
// Internal to .cpp files: UTF-8 std::string to and from ICU's UTF-16 strings.
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace platform::detail {

inline icu::UnicodeString icuString(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string utf8String(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace platform::detail
