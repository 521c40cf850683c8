#pragma once
// Formats and reads dates with Unicode (ICU) patterns, locale styles or skeleton templates, always in
// the Gregorian calendar. One formatter may be used from several threads: every call takes its lock.
//
// The narrow and thin no-break spaces that newer locale data puts before "AM"/"PM" and around range
// dashes are replaced by plain spaces in patterns made from styles and templates, so that texts read
// "9:00 AM" on every machine and such texts can be read back.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

class DateFormatter {
 public:
  enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

  // Current locale, device time zone, no pattern (formats as "").
  DateFormatter();
  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);
  ~DateFormatter();

  // The locale's pattern for a skeleton such as "yyyyMMMdd" (en_US: "MMM dd, yyyy"); the skeleton itself
  // when the locale has no better one.
  static std::string dateFormatFromTemplate(std::string_view skeleton, const Locale& locale);

  void setDateFormat(std::string pattern);
  // The pattern in use, including one derived from the styles.
  std::string dateFormat() const;
  // Setting a style replaces the pattern by the locale's pattern for the date and time styles.
  void setDateStyle(Style style);
  void setTimeStyle(Style style);
  Style dateStyle() const;
  Style timeStyle() const;
  void setLocale(const Locale& locale);
  Locale locale() const;
  void setTimeZone(const TimeZone& zone);
  TimeZone timeZone() const;

  std::string stringFromDate(Date date) const;
  // The whole text must match the pattern, and the fields must be real (no 30 February); otherwise none.
  std::optional<Date> dateFromString(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
