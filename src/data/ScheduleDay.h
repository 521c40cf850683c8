#pragma once
// The arithmetic of schedule days. A schedule day runs from 04:00 of a calendar day to 04:00 of the next
// in one time zone, so an event from 01:00 to 02:00 still belongs to the evening before, and an event of a
// day or more is listed on every day it covers.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

namespace kestroval {

class ScheduleDay {
 public:
  explicit ScheduleDay(const platform::TimeZone& zone);
  ScheduleDay(const ScheduleDay&) = delete;
  ScheduleDay& operator=(const ScheduleDay&) = delete;
  // One kept per zone and thread: making the calendar and the formatters costs more than a day's list of
  // a small guide, and the kept one remembers the stored times it has parsed.
  static const ScheduleDay& forZone(const platform::TimeZone& zone);

  const platform::Calendar& calendar() const { return calendar_; }
  // "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" in the zone (en_US).
  std::string dayText(platform::Date date) const;
  std::string sqlText(platform::Date date) const;
  // Midnight of the day; none for a text that is not a day.
  std::optional<platform::Date> parseDay(const std::string& text) const;
  std::optional<platform::Date> parseSQLText(const std::string& text) const;
  bool isSameDay(platform::Date a, platform::Date b) const { return calendar_.isSameDay(a, b); }
  platform::Date addDays(platform::Date date, int days) const;

  // The calendar day holding a moment, as the instants [first, next).
  struct Bounds {
    platform::Date day;  // the asked moment
    platform::Date first;
    platform::Date next;
    bool contains(platform::Date date) const { return first <= date && date < next; }
  };
  Bounds boundsOfDay(platform::Date day) const;

  // The schedulingType bits of an event on the asked day (any moment of that day), or none when the
  // event is not listed on it.
  std::optional<int> schedulingTypeForDay(platform::Date start, platform::Date end, bool allday,
                                          platform::Date day) const;
  std::optional<int> schedulingTypeForDay(platform::Date start, platform::Date end, bool allday,
                                          const Bounds& day) const;
  // The days on which an event is listed, first to last (midnight of each).
  std::vector<platform::Date> daysOfEvent(platform::Date start, platform::Date end) const;

 private:
  platform::Calendar calendar_;
  platform::DateFormatter dayFormatter_;
  platform::DateFormatter sqlFormatter_;
  // Stored times parsed so far: events share their slots' times, and lists are read again and again.
  mutable std::unordered_map<std::string, std::optional<platform::Date>> parsedSQLTexts_;
  // Days parsed so far (every list of days asks for the same few).
  mutable std::unordered_map<std::string, std::optional<platform::Date>> parsedDays_;
};

}  // namespace kestroval
