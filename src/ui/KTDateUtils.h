#pragma once
// The shared date formatters and calendar, all in the display time zone (the open guide's zone, the
// device's otherwise), and the date range texts built from them. Every formatter is made once, on first
// use, and kept; opening or closing a guide moves all of them to the new zone. Formatters lock on every
// call, so one thread may re-zone them while another formats.
#include <optional>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

namespace kestroval {

class KTDateUtils {
 public:
  static platform::Calendar& sharedCalendar();
  static platform::TimeZone currentDisplayTimeZone();
  // True when the locale's short time has an am/pm marker.
  static bool shouldUseAMPM();
  static void updateTimezoneForFormatters();
  // Re-reads patterns and the 12/24-hour choice from the current locale, then the zone.
  static void updateLocaleAndTimezone();

  static platform::DateFormatter& date_time_noampm_formatter();
  static platform::DateFormatter& date_time_ampm_formatter();
  static platform::DateFormatter& date_time_ampm_only_formatter();
  static platform::DateFormatter& date_time_sql_formatter();
  static platform::DateFormatter& date_longdate_formatter();
  static platform::DateFormatter& date_yearmonthday_formatter();
  static platform::DateFormatter& date_time_monthday_formatter();
  static platform::DateFormatter& date_monthday_formatter();
  static platform::DateFormatter& date_time_twitter_formatter();
  static platform::DateFormatter& date_time_update_formatter();
  static platform::DateFormatter& date_time_last_synced_formatter();
  static platform::DateFormatter& date_time_ktmessage_date_formatter();
  static platform::DateFormatter& date_time_short_formatter();
  static platform::DateFormatter& date_time_timemultiday_formatter();
  static platform::DateFormatter& date_time_multiday_format();
  static platform::DateFormatter& date_time_singlemonth_format();
  static platform::DateFormatter& date_time_singleyear_format();
  static platform::DateFormatter& date_time_singleday_format();
  static platform::DateFormatter& date_time_singleday_shorttime();
  static platform::DateFormatter& date_time_mdy_format();

  // "Jan 05, 2014" or "Jan 05, 2014 - Jan 07, 2014"; a missing side takes the other; "" with neither.
  static std::string dateRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                        std::optional<platform::Date> end);
  // "Jan 5 • 9:00 AM - 10:30 AM" on one day, "Jan 5 9:00 AM - Jan 6 1:00 AM" across days.
  static std::string dateTimeRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                            std::optional<platform::Date> end);
  // "9-10 AM", "9:30 AM-1 PM"; one side alone gives its time. None with neither side, and none (with the
  // log line "Time range spans more than 24 hours!") when the end is a day or more after the start.
  static std::optional<std::string> timeRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                                       std::optional<platform::Date> end);
  static bool isSameDayAndDate2(std::optional<platform::Date> a, std::optional<platform::Date> b);
  static platform::Date incrementDateByNumberOfDays(platform::Date date, int days);
};

// Catalog and summary dates: "yyyy-MM-dd'T'HH:mm:ss", a trailing "Z" dropped, read in the device's zone
// or in the zone last given (which stays for later reads).
class ISO8601 {
 public:
  static std::optional<platform::Date> dateFromString(const std::optional<std::string>& text);
  static std::optional<platform::Date> dateFromStringOverrideTimeZone(const std::optional<std::string>& text,
                                                                      const std::optional<platform::TimeZone>& zone);
};

}  // namespace kestroval
