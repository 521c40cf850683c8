#pragma once
// The Gregorian calendar in a time zone. Safe to share between threads (calls are serialised).
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

// Fields left empty are not used (reading) or take their smallest value (making a date).
struct DateComponents {
  std::optional<int> year;
  std::optional<int> month;    // 1..12
  std::optional<int> day;      // 1..31
  std::optional<int> hour;     // 0..23
  std::optional<int> minute;
  std::optional<int> second;
  std::optional<int> weekday;  // 1 = Sunday .. 7 = Saturday; read only
  bool operator==(const DateComponents&) const = default;
};

enum class CalendarUnit { year, month, day, hour, minute, second };

class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::localTimeZone(), Locale locale = Locale::current());
  Calendar(const Calendar& other);
  Calendar& operator=(const Calendar& other);
  ~Calendar();

  TimeZone timeZone() const;
  void setTimeZone(const TimeZone& zone);
  Locale locale() const;

  // Every field filled, in the calendar's zone.
  DateComponents components(Date date) const;
  // None when a field is out of range (month 13, day 32, hour 24, ...). A local time skipped by a
  // daylight-saving change is moved forward by the change.
  std::optional<Date> dateFromComponents(const DateComponents& components) const;
  Date startOfDay(Date date) const;
  // Calendar arithmetic: one day across a daylight-saving change is 23 or 25 hours; a month added to
  // 31 January ends on the last day of February.
  Date dateByAdding(CalendarUnit unit, int amount, Date date) const;
  // Whole calendar days from the day of `from` to the day of `to` (negative when `to` is earlier).
  int daysBetween(Date from, Date to) const;
  bool isSameDay(Date a, Date b) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
