#include "platform/foundation/Text.h"

#include <algorithm>
#include <memory>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/utf16.h>

#include "platform/foundation/Digest.h"
#include "platform/foundation/ICUText.h"
#include "platform/foundation/Locale.h"

namespace platform {

namespace {

// Decodes the code point at `i` and advances; returns a negative value for an ill-formed sequence.
UChar32 nextCodePoint(std::string_view text, size_t& i) {
  UChar32 c;
  int32_t index = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), index, static_cast<int32_t>(text.size()), c);
  i = static_cast<size_t>(index);
  return c;
}

using detail::icuString;
using detail::utf8String;

bool isWhitespace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool isNewline(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

template <typename Predicate>
std::string trimming(std::string_view text, Predicate trims) {
  size_t start = 0;
  while (start < text.size()) {
    size_t next = start;
    UChar32 c = nextCodePoint(text, next);
    if (c < 0 || !trims(c)) break;
    start = next;
  }
  size_t end = text.size();
  while (end > start) {
    int32_t index = static_cast<int32_t>(end);
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(start), index, c);
    if (c < 0 || !trims(c)) break;
    end = static_cast<size_t>(index);
  }
  return std::string(text.substr(start, end - start));
}

// Case folding changes lengths ("ß" folds to "ss"), so the folded text keeps, for every folded unit,
// the UTF-16 position in the original text where its character starts and ends.
struct FoldedText {
  icu::UnicodeString folded;
  std::vector<int32_t> starts;
  std::vector<int32_t> ends;
};

FoldedText fold(const icu::UnicodeString& text) {
  FoldedText out;
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    int32_t next = i + U16_LENGTH(c);
    icu::UnicodeString piece(c);
    piece.foldCase(U_FOLD_CASE_DEFAULT);
    out.folded.append(piece);
    for (int32_t k = 0; k < piece.length(); ++k) {
      out.starts.push_back(i);
      out.ends.push_back(next);
    }
    i = next;
  }
  return out;
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool isAllowedInAddress(unsigned char c) {
  if (isUnreserved(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
    case '/': case ':': case ';': case '=': case '?': case '@':
      return true;
    default:
      return false;
  }
}

template <typename Keep>
std::string percentEncode(std::string_view text, Keep keep) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (keep(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace

bool isValidUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (nextCodePoint(text, i) < 0) return false;
  }
  return true;
}

std::string sanitizedUTF8(std::string_view text) {
  if (isValidUTF8(text)) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    UChar32 c = nextCodePoint(text, i);
    if (c < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

std::u16string utf16FromUTF8(std::string_view text) {
  icu::UnicodeString u = icuString(text);
  return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

std::string utf8FromUTF16(std::u16string_view text) {
  return utf8String(icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8FromCodePoint(char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return "\xEF\xBF\xBD";
  return utf8String(icu::UnicodeString(static_cast<UChar32>(codePoint)));
}

size_t utf16Length(std::string_view text) { return static_cast<size_t>(icuString(text).length()); }

std::string substringWithRange(std::string_view text, TextRange range) {
  icu::UnicodeString u = icuString(text);
  size_t length = static_cast<size_t>(u.length());
  if (range.location == TextRange::notFound || range.location >= length) return {};
  size_t end = range.length > length - range.location ? length : range.location + range.length;
  int32_t start = static_cast<int32_t>(range.location);
  int32_t stop = static_cast<int32_t>(end);
  // Never keep half of a surrogate pair.
  if (start > 0 && U16_IS_TRAIL(u.charAt(start)) && U16_IS_LEAD(u.charAt(start - 1))) ++start;
  if (stop < u.length() && stop > start && U16_IS_TRAIL(u.charAt(stop)) && U16_IS_LEAD(u.charAt(stop - 1))) --stop;
  if (stop <= start) return {};
  return utf8String(u.tempSubStringBetween(start, stop));
}

std::string substringFromIndex(std::string_view text, size_t index) {
  return substringWithRange(text, {index, TextRange::notFound});
}

std::string substringToIndex(std::string_view text, size_t index) { return substringWithRange(text, {0, index}); }

std::string trimmingWhitespace(std::string_view text) { return trimming(text, isWhitespace); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
  return trimming(text, [](UChar32 c) { return isWhitespace(c) || isNewline(c); });
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
  // Pure ASCII folds to lower-case ASCII, so the bytes decide without converting to UTF-16 (every feed
  // item's date compares its month and zone names this way).
  const auto ascii = [](std::string_view text) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
  };
  const auto asciiLower = [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
  if (ascii(a) && ascii(b)) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
      const int ca = asciiLower(a[i]), cb = asciiLower(b[i]);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  int8_t r = icuString(a).caseCompare(icuString(b), U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return caseInsensitiveCompare(a, b) == 0; }

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(
      icu::Collator::createInstance(icu::Locale(Locale::current().identifier().c_str()), status));
  if (U_FAILURE(status) || !collator) return caseInsensitiveCompare(a, b);
  collator->setStrength(icu::Collator::SECONDARY);
  UCollationResult r = collator->compare(icuString(a), icuString(b), status);
  if (U_FAILURE(status)) return caseInsensitiveCompare(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

TextRange rangeOfString(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return {};
  size_t at = haystack.find(needle);
  if (at == std::string_view::npos) return {};
  return {utf16Length(haystack.substr(0, at)), utf16Length(needle)};
}

TextRange rangeOfStringIgnoringCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return {};
  FoldedText h = fold(icuString(haystack));
  icu::UnicodeString n = icuString(needle);
  n.foldCase(U_FOLD_CASE_DEFAULT);
  int32_t at = h.folded.indexOf(n);
  if (at < 0) return {};
  int32_t start = h.starts[static_cast<size_t>(at)];
  int32_t end = h.ends[static_cast<size_t>(at + n.length() - 1)];
  return {static_cast<size_t>(start), static_cast<size_t>(end - start)};
}

bool containsString(std::string_view haystack, std::string_view needle) {
  return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

bool containsStringIgnoringCase(std::string_view haystack, std::string_view needle) {
  return rangeOfStringIgnoringCase(haystack, needle).found();
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
  return !suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string lowercaseString(std::string_view text) { return utf8String(icuString(text).toLower(icu::Locale::getRoot())); }

std::string uppercaseString(std::string_view text) { return utf8String(icuString(text).toUpper(icu::Locale::getRoot())); }

std::string capitalizedString(std::string_view text) {
  icu::UnicodeString u = icuString(text);
  icu::UnicodeString out;
  bool startOfWord = true;
  for (int32_t i = 0; i < u.length(); i += U16_LENGTH(u.char32At(i))) {
    UChar32 c = u.char32At(i);
    if (isWhitespace(c) || isNewline(c)) {
      out.append(c);
      startOfWord = true;
    } else {
      out.append(startOfWord ? u_totitle(c) : u_tolower(c));
      startOfWord = false;
    }
  }
  return utf8String(out);
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
    parts.emplace_back(text.substr(start, at - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(components[i]);
  }
  return out;
}

std::string stringByReplacingOccurrences(std::string_view text, std::string_view target,
                                         std::string_view replacement) {
  if (target.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  for (size_t at; (at = text.find(target, start)) != std::string_view::npos; start = at + target.size()) {
    out.append(text.substr(start, at - start));
    out.append(replacement);
  }
  out.append(text.substr(start));
  return out;
}

std::string percentEncodeUnreserved(std::string_view text) { return percentEncode(text, isUnreserved); }

std::string percentEncodeForAddress(std::string_view text) { return percentEncode(text, isAllowedInAddress); }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexDigitValue(text[i + 1]);
    int low = hexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  if (!isValidUTF8(out)) return std::nullopt;
  return out;
}

std::string newUUIDString() {
  std::string hex = newUUIDHexString();
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::string newUUIDHexString() {
  std::vector<uint8_t> bytes = randomBytes(16);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return uppercaseString(hexString(bytes));
}

}  // namespace platform
