#pragma once
// One calendar day, without time of day or zone: month, day and year packed into 24 bits (4, 5 and 15
// bits, each part masked to its width, so a year above 32767 wraps). Ordered by year, month and day; the
// hash is the day of the month alone. "Today" is the day of the current instant in the device's calendar,
// kept for the process and recomputed on every significant time change (midnight, a new zone or clock).
#include <cstdint>
#include <string>

#include "platform/foundation/Date.h"

namespace kestroval {

class VeskDate {
 public:
  static VeskDate dateForDayMonthYear(unsigned day, unsigned month, unsigned year);
  // The day of the date in the device's calendar and zone.
  static VeskDate dateFromNSDate(platform::Date date);
  // With adjustedForTimeZone the day is taken in the display time zone (the open guide's) instead.
  static VeskDate dateFromNSDateAdjustedForTimeZone(platform::Date date, bool adjustedForTimeZone);

  VeskDate() = default;
  VeskDate(unsigned day, unsigned month, unsigned year);

  unsigned day() const { return (a_ >> 4) & 0x1F; }
  unsigned month() const { return a_ & 0xF; }
  unsigned year() const { return (a_ >> 9) & 0x7FFF; }
  uint32_t packed() const { return a_; }

  // 00:00 of the day in the shared display calendar.
  platform::Date NSDate() const;
  bool isToday() const;
  // −1 when this day is earlier, 0 when equal, 1 when later.
  int compare(const VeskDate& other) const;
  bool isEqual(const VeskDate& other) const { return a_ == other.a_; }
  bool operator==(const VeskDate& other) const { return isEqual(other); }
  bool operator<(const VeskDate& other) const { return compare(other) < 0; }
  unsigned hash() const { return day(); }
  // "month/day/year"
  std::string description() const;

  // The class-wide today; recomputes it now.
  static VeskDate today();
  static void cacheTodaysDate();

 private:
  uint32_t a_ = 0;
};

struct VeskDateHash {
  size_t operator()(const VeskDate& date) const { return date.hash(); }
};

}  // namespace kestroval
