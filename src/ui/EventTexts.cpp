#include "ui/EventTexts.h"

#include "platform/foundation/LocalizedString.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

constexpr double kOneDay = 86400;

std::string format(platform::DateFormatter& formatter, const std::optional<platform::Date>& date) {
  return date ? formatter.stringFromDate(*date) : std::string();
}

}  // namespace

std::optional<std::string> start_end_time_string(const Event& event) {
  if (event.allday != 0 || event.durationSeconds() >= kOneDay) return platform::localizedString("ALL_DAY_EVENT");
  return KTDateUtils::timeRangeStringForStartDateEndDate(event.startTime, event.endTime);
}

std::string date_string(const Event& event) {
  if (event.allday != 0) {
    auto& monthday = KTDateUtils::date_time_monthday_formatter();
    auto start = format(monthday, event.startTime);
    auto end = format(monthday, event.endTime);
    return start == end ? start : start + " - " + end;
  }
  if (event.durationSeconds() < kOneDay) return format(KTDateUtils::date_time_monthday_formatter(), event.startTime);
  auto& multiday = KTDateUtils::date_time_multiday_format();
  return format(multiday, event.startTime) + " - " + format(multiday, event.endTime);
}

std::string time_date_string(const Event& event) {
  auto time = start_end_time_string(event);
  return time ? *time + " " + date_string(event) : date_string(event);
}

std::string alertBody(const Event& event) {
  std::optional<std::string> location;
  const auto& locations = event.getLocations();
  if (locations.size() >= 2) {
    location = "Multiple Locations";
  } else if (locations.size() == 1) {
    location = locations.front().name.value_or("");
  }
  platform::DateFormatter shortTime;
  shortTime.setTimeStyle(platform::DateFormatter::Style::shortStyle);
  shortTime.setTimeZone(event.eventTimeZone().value_or(platform::TimeZone::localTimeZone()));

  std::string time;
  if (event.allday == 1) {
    if (event.endTime && event.durationSeconds() > kOneDay) {
      auto& monthday = KTDateUtils::date_time_monthday_formatter();
      time = format(monthday, event.startTime) + " - " + format(monthday, event.endTime);
    } else {
      time = platform::localizedString("ALL_DAY_EVENT");
    }
  } else if (!event.endTime) {
    time = format(shortTime, event.startTime);
  } else if (event.durationSeconds() > kOneDay) {
    auto& multiday = KTDateUtils::date_time_timemultiday_formatter();
    time = format(multiday, event.startTime) + "\nto\n" + format(multiday, event.endTime);
  } else {
    time = format(shortTime, event.startTime) + "-" + format(shortTime, event.endTime);
  }
  std::string body = event.title() + "\n\n" + time;
  if (location) body += "\n" + *location;
  return body;
}

}  // namespace kestroval
