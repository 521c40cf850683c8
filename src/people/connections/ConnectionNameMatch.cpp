/*
 * Compares names in a reduced form: foldedForNameSearch splits letters from their accents, folds
 * case and drops the marks, and nameContainsIgnoringCaseAndAccents searches one reduced text in
 * the other.
 */
#include "people/connections/ConnectionNameMatch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kestroval {

std::u16string foldedForNameSearch(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Decomposition has to come first: it turns "Ö" into "O" and U+0308, and the loop below can drop
  // only a mark that stands alone.
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  decomposed.foldCase();
  std::u16string out;
  out.reserve(decomposed.length());
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) {
      if (c > 0xFFFF) {
        out.push_back(static_cast<char16_t>(U16_LEAD(c)));
        out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
      } else {
        out.push_back(static_cast<char16_t>(c));
      }
    }
    i += U16_LENGTH(c);
  }
  return out;
}

bool nameContainsIgnoringCaseAndAccents(std::string_view name, std::string_view text) {
  // An empty typed text is found at position 0, so it matches every name.
  return foldedForNameSearch(name).find(foldedForNameSearch(text)) != std::u16string::npos;
}

}  // namespace kestroval
