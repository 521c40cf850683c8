#include "ui/KTDateUtils.h"

#include <array>
#include <cmath>
#include <ctime>
#include <mutex>

#include "data/DisplayTimeZone.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

using platform::DateFormatter;

enum Shared : size_t {
  kNoAmPm, kAmPm, kAmPmOnly, kSQL, kLongDate, kYearMonthDay, kTimeMonthDay, kMonthDay, kTwitter, kUpdate,
  kLastSynced, kMessageDate, kShort, kTimeMultiDay, kMultiDay, kSingleMonth, kSingleYear, kSingleDay,
  kSingleDayShortTime, kMDY, kSharedCount
};

// How each shared formatter is made: a fixed pattern, a template for the locale (with a 24-hour variant
// where the clock matters), or the locale's short time style.
struct Recipe {
  enum Kind { pattern, skeleton, shortTime } kind;
  const char* twelveHour;
  const char* twentyFourHour;  // null: the same for both clocks
  bool enUS = false;
};

constexpr std::array<Recipe, kSharedCount> kRecipes{{
    {Recipe::pattern, "h:mm", "H:mm"},
    {Recipe::shortTime, "", nullptr},
    {Recipe::pattern, "a", ""},
    {Recipe::pattern, "yyyy-MM-dd HH:mm:ss", nullptr, true},
    {Recipe::skeleton, "EEELLLddyyyy", nullptr},
    {Recipe::pattern, "yyyy-MM-dd", nullptr, true},
    {Recipe::skeleton, "EEEMMMd", nullptr},
    {Recipe::skeleton, "MMMd", nullptr},
    {Recipe::pattern, "EEE MMM d H:m:s Z yyyy", nullptr, true},
    {Recipe::skeleton, "EEEdMMMyyyyhmmssa", "EEEdMMMyyyyHmmss"},
    {Recipe::skeleton, "EEEdMMMyyyyhmma", "EEEdMMMyyyyHmm"},
    {Recipe::skeleton, "EEEdMMMyyyy", nullptr},
    {Recipe::skeleton, "MM/dd/yy", nullptr},
    {Recipe::skeleton, "EEEdMMMhmma", "EEEdMMMHmm"},
    {Recipe::skeleton, "MMMdhmma", "MMMdHmm"},
    {Recipe::pattern, "MMM", nullptr},
    {Recipe::pattern, "Y", nullptr},
    {Recipe::pattern, "d", nullptr},
    {Recipe::shortTime, "", nullptr},
    {Recipe::skeleton, "yyyyMMMdd", nullptr},
}};

// The formatters that follow the device's locale when it changes.
constexpr std::array<Shared, 9> kLocaleDependent{kAmPm, kNoAmPm, kAmPmOnly, kUpdate, kLastSynced, kTimeMultiDay,
                                                 kMultiDay, kMessageDate, kShort};

struct SharedFormatters {
  std::array<DateFormatter, kSharedCount> formatters;
  platform::Calendar calendar{platform::TimeZone::localTimeZone(), platform::Locale("en_US")};

  SharedFormatters() {
    // The short time style decides the clock of the others, so it is made first.
    initialise(kAmPm);
    for (size_t i = 0; i < kSharedCount; ++i) {
      if (i != kAmPm) initialise(static_cast<Shared>(i));
    }
    applyZone();
  }

  bool twelveHour() const { return platform::containsString(formatters[kAmPm].dateFormat(), "a"); }

  void initialise(Shared which) {
    const Recipe& recipe = kRecipes[which];
    auto locale = recipe.enUS ? platform::Locale("en_US") : platform::Locale::current();
    DateFormatter& formatter = formatters[which];
    formatter.setLocale(locale);
    const char* text = recipe.twentyFourHour && which != kAmPm && !twelveHour() ? recipe.twentyFourHour : recipe.twelveHour;
    switch (recipe.kind) {
      case Recipe::pattern:
        formatter.setDateFormat(text);
        break;
      case Recipe::skeleton:
        formatter.setDateFormat(DateFormatter::dateFormatFromTemplate(text, locale));
        break;
      case Recipe::shortTime:
        formatter.setDateStyle(DateFormatter::Style::none);
        formatter.setTimeStyle(DateFormatter::Style::shortStyle);
        break;
    }
  }

  void applyZone() {
    auto zone = DisplayTimeZone::current();
    for (auto& formatter : formatters) formatter.setTimeZone(zone);
    calendar.setTimeZone(zone);
  }
};

SharedFormatters& shared() {
  static SharedFormatters* instance = [] {
    auto* made = new SharedFormatters();
    // From now on every change of the current guide re-zones the formatters.
    DisplayTimeZone::setFormatterUpdater([] { KTDateUtils::updateTimezoneForFormatters(); });
    return made;
  }();
  return *instance;
}

DateFormatter& formatter(Shared which) { return shared().formatters[which]; }

// A missing side of a range takes the other side's date; false (logged) when both are missing.
bool completeRange(std::optional<platform::Date>& start, std::optional<platform::Date>& end) {
  if (!start && !end) {
    KT_LOG("Error formatting date range!");
    return false;
  }
  if (!start) start = end;
  if (!end) end = start;
  return true;
}

}  // namespace

platform::Calendar& KTDateUtils::sharedCalendar() { return shared().calendar; }
platform::TimeZone KTDateUtils::currentDisplayTimeZone() { return DisplayTimeZone::current(); }
bool KTDateUtils::shouldUseAMPM() { return shared().twelveHour(); }
void KTDateUtils::updateTimezoneForFormatters() { shared().applyZone(); }

void KTDateUtils::updateLocaleAndTimezone() {
  auto& all = shared();
  for (Shared which : kLocaleDependent) all.initialise(which);
  all.applyZone();
}

DateFormatter& KTDateUtils::date_time_noampm_formatter() { return formatter(kNoAmPm); }
DateFormatter& KTDateUtils::date_time_ampm_formatter() { return formatter(kAmPm); }
DateFormatter& KTDateUtils::date_time_ampm_only_formatter() { return formatter(kAmPmOnly); }
DateFormatter& KTDateUtils::date_time_sql_formatter() { return formatter(kSQL); }
DateFormatter& KTDateUtils::date_longdate_formatter() { return formatter(kLongDate); }
DateFormatter& KTDateUtils::date_yearmonthday_formatter() { return formatter(kYearMonthDay); }
DateFormatter& KTDateUtils::date_time_monthday_formatter() { return formatter(kTimeMonthDay); }
DateFormatter& KTDateUtils::date_monthday_formatter() { return formatter(kMonthDay); }
DateFormatter& KTDateUtils::date_time_twitter_formatter() { return formatter(kTwitter); }
DateFormatter& KTDateUtils::date_time_update_formatter() { return formatter(kUpdate); }
DateFormatter& KTDateUtils::date_time_last_synced_formatter() { return formatter(kLastSynced); }
DateFormatter& KTDateUtils::date_time_ktmessage_date_formatter() { return formatter(kMessageDate); }
DateFormatter& KTDateUtils::date_time_short_formatter() { return formatter(kShort); }
DateFormatter& KTDateUtils::date_time_timemultiday_formatter() { return formatter(kTimeMultiDay); }
DateFormatter& KTDateUtils::date_time_multiday_format() { return formatter(kMultiDay); }
DateFormatter& KTDateUtils::date_time_singlemonth_format() { return formatter(kSingleMonth); }
DateFormatter& KTDateUtils::date_time_singleyear_format() { return formatter(kSingleYear); }
DateFormatter& KTDateUtils::date_time_singleday_format() { return formatter(kSingleDay); }
DateFormatter& KTDateUtils::date_time_singleday_shorttime() { return formatter(kSingleDayShortTime); }
DateFormatter& KTDateUtils::date_time_mdy_format() { return formatter(kMDY); }

std::string KTDateUtils::dateRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                            std::optional<platform::Date> end) {
  if (!completeRange(start, end)) return "";
  auto& mdy = date_time_mdy_format();
  if (*start == *end) return mdy.stringFromDate(*start);
  return mdy.stringFromDate(*start) + " - " + mdy.stringFromDate(*end);
}

std::string KTDateUtils::dateTimeRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                                std::optional<platform::Date> end) {
  if (!completeRange(start, end)) return "";
  auto month = [](platform::Date d) { return date_time_singlemonth_format().stringFromDate(d); };
  auto day = [](platform::Date d) { return date_time_singleday_format().stringFromDate(d); };
  auto time = [](platform::Date d) { return date_time_singleday_shorttime().stringFromDate(d); };
  std::string text = month(*start) + " " + day(*start);
  if (isSameDayAndDate2(start, end)) return text + " \u2022 " + time(*start) + " - " + time(*end);
  return text + " " + time(*start) + " - " + month(*end) + " " + day(*end) + " " + time(*end);
}

namespace {
// An instant as log lines show it: "2014-01-05 17:00:00 +0000", always in UTC.
std::string logDescription(platform::Date date) {
  std::time_t seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
  return text;
}
}  // namespace

std::optional<std::string> KTDateUtils::timeRangeStringForStartDateEndDate(std::optional<platform::Date> start,
                                                                           std::optional<platform::Date> end) {
  DateFormatter& time = date_time_ampm_formatter();
  if (!start && !end) return std::nullopt;
  if (!start || !end) return time.stringFromDate(start ? *start : *end);
  if (end->timeIntervalSinceDate(*start) >= 86400) {
    KT_LOG("Time range spans more than 24 hours!: " + logDescription(*start) + ", " + logDescription(*end) +
           " exceed expected range");
    return std::nullopt;
  }
  std::string first = time.stringFromDate(*start);
  std::string second = time.stringFromDate(*end);
  auto both = [&](const char* marker) {
    return platform::containsStringIgnoringCase(first, marker) && platform::containsStringIgnoringCase(second, marker);
  };
  if ((both("am") || both("pm")) && first.size() >= 2) {
    first = platform::trimmingWhitespace(first.substr(0, first.size() - 2));
  }
  first = platform::stringByReplacingOccurrences(first, ":00", "");
  second = platform::stringByReplacingOccurrences(second, ":00", "");
  return first + "-" + second;
}

bool KTDateUtils::isSameDayAndDate2(std::optional<platform::Date> a, std::optional<platform::Date> b) {
  return a && b && sharedCalendar().isSameDay(*a, *b);
}

platform::Date KTDateUtils::incrementDateByNumberOfDays(platform::Date date, int days) {
  return sharedCalendar().dateByAdding(platform::CalendarUnit::day, days, date);
}

namespace {
struct ISOParser {
  std::mutex mutex;
  DateFormatter formatter;
  ISOParser() {
    formatter.setLocale(platform::Locale("en_US"));
    formatter.setTimeZone(platform::TimeZone::localTimeZone());
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss");
  }
};
ISOParser& isoParser() {
  static ISOParser parser;
  return parser;
}
}  // namespace

std::optional<platform::Date> ISO8601::dateFromString(const std::optional<std::string>& text) {
  return dateFromStringOverrideTimeZone(text, std::nullopt);
}

std::optional<platform::Date> ISO8601::dateFromStringOverrideTimeZone(const std::optional<std::string>& text,
                                                                      const std::optional<platform::TimeZone>& zone) {
  if (!text) return std::nullopt;
  std::string value = *text;
  if (!value.empty() && value.back() == 'Z') value.pop_back();
  auto& parser = isoParser();
  std::lock_guard lock(parser.mutex);
  if (zone) parser.formatter.setTimeZone(*zone);
  return parser.formatter.dateFromString(platform::trimmingWhitespaceAndNewlines(value));
}

}  // namespace kestroval
