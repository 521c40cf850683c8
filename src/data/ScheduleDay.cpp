#include "data/ScheduleDay.h"

#include <memory>

#include "data/Event.h"

namespace kestroval {

namespace {
constexpr double kDayStartOffset = 14400;
constexpr double kSecondsPerDay = 86400;
constexpr size_t kZonesKept = 4;
constexpr size_t kParsedTextsKept = 20000;
}  // namespace

const ScheduleDay& ScheduleDay::forZone(const platform::TimeZone& zone) {
  // The formatters are not safe to share between threads, so each thread keeps its own.
  thread_local std::vector<std::pair<platform::TimeZone, std::unique_ptr<ScheduleDay>>> kept;
  for (const auto& [keptZone, schedule] : kept) {
    if (keptZone == zone) return *schedule;
  }
  if (kept.size() >= kZonesKept) kept.erase(kept.begin());
  kept.emplace_back(zone, std::make_unique<ScheduleDay>(zone));
  return *kept.back().second;
}

ScheduleDay::ScheduleDay(const platform::TimeZone& zone) : calendar_(zone, platform::Locale("en_US")) {
  for (auto* formatter : {&dayFormatter_, &sqlFormatter_}) {
    formatter->setLocale(platform::Locale("en_US"));
    formatter->setTimeZone(zone);
  }
  dayFormatter_.setDateFormat("yyyy-MM-dd");
  sqlFormatter_.setDateFormat("yyyy-MM-dd HH:mm:ss");
}

std::string ScheduleDay::dayText(platform::Date date) const { return dayFormatter_.stringFromDate(date); }
std::string ScheduleDay::sqlText(platform::Date date) const { return sqlFormatter_.stringFromDate(date); }

std::optional<platform::Date> ScheduleDay::parseDay(const std::string& text) const {
  if (auto known = parsedDays_.find(text); known != parsedDays_.end()) return known->second;
  if (parsedDays_.size() >= kParsedTextsKept) parsedDays_.clear();
  auto date = dayFormatter_.dateFromString(text);
  // On a day whose clock skips midnight the first moment of the day stands for it.
  if (date) date = calendar_.startOfDay(*date);
  parsedDays_.emplace(text, date);
  return date;
}

std::optional<platform::Date> ScheduleDay::parseSQLText(const std::string& text) const {
  if (auto known = parsedSQLTexts_.find(text); known != parsedSQLTexts_.end()) return known->second;
  if (parsedSQLTexts_.size() >= kParsedTextsKept) parsedSQLTexts_.clear();
  auto date = sqlFormatter_.dateFromString(text);
  parsedSQLTexts_.emplace(text, date);
  return date;
}

platform::Date ScheduleDay::addDays(platform::Date date, int days) const {
  return calendar_.dateByAdding(platform::CalendarUnit::day, days, date);
}

ScheduleDay::Bounds ScheduleDay::boundsOfDay(platform::Date day) const {
  auto first = calendar_.startOfDay(day);
  return {day, first, addDays(first, 1)};
}

std::optional<int> ScheduleDay::schedulingTypeForDay(platform::Date start, platform::Date end, bool allday,
                                                     platform::Date day) const {
  return schedulingTypeForDay(start, end, allday, boundsOfDay(day));
}

// Tests against the asked day compare instants with its bounds, so that a day's list costs no calendar
// work per event except for the rare events around 00:00 to 04:00.
std::optional<int> ScheduleDay::schedulingTypeForDay(platform::Date start, platform::Date end, bool allday,
                                                     const Bounds& bounds) const {
  auto startShifted = start.dateByAddingTimeInterval(-kDayStartOffset);
  auto endShifted = end.dateByAddingTimeInterval(-kDayStartOffset);
  bool endOnDay = bounds.contains(end);
  if (bounds.contains(startShifted) && bounds.contains(endShifted)) {
    int type = kEventWithinDay;
    if (allday) {
      type |= kEventAllDay;
    } else {
      type |= endOnDay ? kEventEndsOnDay : kEventEndsAfterMidnight;
    }
    return type;
  }
  int type = kEventOutsideDay;
  // An event of one calendar day between 00:00 and 04:00 belongs to the day before. No calendar day is
  // longer than 25 hours, so a longer event (an exhibition of several days) needs no calendar work here.
  bool couldBeOneDay = end.timeIntervalSinceDate(start) < kSecondsPerDay + 3600;
  if (couldBeOneDay && isSameDay(start, end) && calendar_.components(start).hour.value_or(0) < 4 &&
      calendar_.components(end).hour.value_or(0) < 4)
    return std::nullopt;
  if (bounds.contains(start)) {
    type |= kEventStartsOnDay;
    if (allday) type |= kEventAllDay;
    return type;
  }
  if (bounds.contains(endShifted)) {
    type |= kEventEndsWithinScheduleDay;
    if (allday) {
      type |= kEventAllDay;
    } else {
      type |= endOnDay ? kEventEndsOnDay : kEventEndsAfterMidnight;
    }
    return type;
  }
  if (endOnDay) return std::nullopt;
  if (bounds.day > start && bounds.day < end) {
    type |= kEventSpansDay;
    if (allday) type |= kEventAllDay;
    return type;
  }
  return std::nullopt;
}

std::vector<platform::Date> ScheduleDay::daysOfEvent(platform::Date start, platform::Date end) const {
  std::vector<platform::Date> days;
  auto startDay = calendar_.startOfDay(start);
  auto endDay = calendar_.startOfDay(end);
  if (calendar_.isSameDay(start, end)) {
    // A day's events that end before 04:00 of the next day belong to the day before. The step back is one
    // calendar day, not 86,400 s: on the day after a daylight-saving change 86,400 s before midnight is
    // 23:00 or 01:00 of the wrong day, which names another day or none of the list's days.
    bool endsLate = isSameDay(end.dateByAddingTimeInterval(-kDayStartOffset), endDay);
    days.push_back(endsLate ? startDay : addDays(startDay, -1));
    return days;
  }
  int count = calendar_.daysBetween(start, end);
  for (int i = 0; i <= count; ++i) days.push_back(addDays(startDay, i));
  bool shorterThanADay = static_cast<long long>(end.timeIntervalSinceDate(start) / kSecondsPerDay) < 1;
  bool endsBeforeFour = !isSameDay(end.dateByAddingTimeInterval(-kDayStartOffset), endDay);
  if (!days.empty() && (shorterThanADay || endsBeforeFour)) days.pop_back();
  return days;
}

}  // namespace kestroval
