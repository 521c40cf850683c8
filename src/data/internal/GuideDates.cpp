#include "data/internal/GuideDates.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace kestroval::internal {

bool isKnownTimeZone(const std::string& name) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  return zone && *zone != icu::TimeZone::getUnknown();
}

std::optional<double> parseGuideDateTime(const std::string& text, const std::optional<std::string>& zone) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd HH:mm:ss"), icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return std::nullopt;
  format.setLenient(false);
  if (zone && isKnownTimeZone(*zone)) {
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*zone)));
  }
  icu::ParsePosition position(0);
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UDate date = format.parse(input, position);
  if (position.getIndex() != input.length() || position.getErrorIndex() >= 0) return std::nullopt;
  return date / 1000.0;
}

}  // namespace kestroval::internal
