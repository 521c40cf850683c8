#pragma once
// Text helpers over UTF-8 std::string. Where a position or a length is given, it counts UTF-16 units,
// the way the platform counts characters ("é" is 1, "😀" is 2), so that ranges agree with stored data.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- UTF-8 and UTF-16 ----
bool isValidUTF8(std::string_view text);
// Invalid byte sequences become U+FFFD; valid text is returned unchanged.
std::string sanitizedUTF8(std::string_view text);
std::u16string utf16FromUTF8(std::string_view text);
std::string utf8FromUTF16(std::u16string_view text);
std::string utf8FromCodePoint(char32_t codePoint);

// Length in UTF-16 units.
size_t utf16Length(std::string_view text);

struct TextRange {
  static constexpr size_t notFound = static_cast<size_t>(-1);
  size_t location = notFound;
  size_t length = 0;
  bool found() const { return location != notFound; }
  size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

// Substrings by UTF-16 positions. Out-of-bounds parts are clamped; a cut through a surrogate pair drops
// the half character.
std::string substringWithRange(std::string_view text, TextRange range);
std::string substringFromIndex(std::string_view text, size_t index);
std::string substringToIndex(std::string_view text, size_t index);

// ---- trimming ----
// White space: space separators and tab. Newlines: U+000A to U+000D, U+0085, U+2028, U+2029.
std::string trimmingWhitespace(std::string_view text);
std::string trimmingWhitespaceAndNewlines(std::string_view text);

// ---- comparing and searching ----
// <0, 0, >0 by code point order after Unicode case folding.
int caseInsensitiveCompare(std::string_view a, std::string_view b);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// <0, 0, >0 in the current locale's alphabetical order, ignoring case ("Äpfel" beside "apple").
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// First occurrence, as a UTF-16 range; notFound when absent or when `needle` is empty.
TextRange rangeOfString(std::string_view haystack, std::string_view needle);
TextRange rangeOfStringIgnoringCase(std::string_view haystack, std::string_view needle);
bool containsString(std::string_view haystack, std::string_view needle);
bool containsStringIgnoringCase(std::string_view haystack, std::string_view needle);
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// ---- case ----
std::string lowercaseString(std::string_view text);
std::string uppercaseString(std::string_view text);
// First letter of every white-space separated word upper (title) case, the rest lower case.
std::string capitalizedString(std::string_view text);

// ---- splitting and replacing ----
// "a,,b" by "," gives {"a", "", "b"}; an empty separator gives the whole text as one component.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator);
std::string stringByReplacingOccurrences(std::string_view text, std::string_view target,
                                         std::string_view replacement);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hexDigitValue(char c);

// ---- percent encoding (UTF-8 bytes, upper-case hex) ----
// Everything except the RFC 3986 unreserved characters A-Z a-z 0-9 - . _ ~ is escaped. This is the form
// for query values and form fields (it also escapes ! * ' " ( ) ; : @ & = + $ , / ? % # [ ] and space).
std::string percentEncodeUnreserved(std::string_view text);
// The lenient form that only escapes what may never stand in an address (space, quotes, < > \ ^ ` { | },
// [ ], %, controls and non-ASCII) and leaves the reserved delimiters such as / ? & = # : as they are.
std::string percentEncodeForAddress(std::string_view text);
// Decodes %XX escapes; "+" stays "+". None for "%G1", a truncated "%4" or bytes that are not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// ---- HTML ----
// Named entities of HTML 4 (plus &apos;) and numeric ones (&#233; &#xE9;); unknown or malformed
// entities are left as written.
std::string unescapeHTMLEntities(std::string_view text);
// The text made safe inside an element or a quoted attribute: & < > " ' as entities.
std::string escapeHTMLSpecialCharacters(std::string_view text);

// ---- UUIDs ----
// Random (version 4), 36 characters, upper-case hex with "-".
std::string newUUIDString();
// Random (version 4), 32 upper-case hex characters without "-".
std::string newUUIDHexString();

}  // namespace platform
