#pragma once
// Day and month arithmetic on dates for the month calendar. Day boundaries are taken in the display time
// zone (the open guide's); months, weekdays and day counts in the device's current calendar and zone.
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace kestroval {

struct VeskAdditions {
  // The device's current calendar: its locale's first weekday, the device's zone.
  static platform::Calendar& deviceCalendar();
  // The device calendar's first weekday (1 = Sunday .. 7 = Saturday), by the region of its locale.
  static int firstWeekday();

  static platform::Date cc_dateByMovingToBeginningOfDay(platform::Date date);
  // 23:59:59 of the day, not the next midnight.
  static platform::Date cc_dateByMovingToEndOfDay(platform::Date date);
  static platform::Date cc_dateByMovingToFirstDayOfTheMonth(platform::Date date);
  static platform::Date cc_dateByMovingToFirstDayOfThePreviousMonth(platform::Date date);
  static platform::Date cc_dateByMovingToFirstDayOfTheFollowingMonth(platform::Date date);
  static platform::DateComponents cc_componentsForMonthDayAndYear(platform::Date date);
  static platform::DateComponents cc_componentsForMonthDayAndYearUsingGuideTimeZone(platform::Date date,
                                                                                    bool guideTimeZone);
  // 1 to 7, counted from the device calendar's first weekday.
  static int cc_weekday(platform::Date date);
  static int cc_numberOfDaysInMonth(platform::Date date);
};

}  // namespace kestroval
