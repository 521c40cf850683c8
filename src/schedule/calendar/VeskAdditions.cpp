/*
 * Computes day boundaries, first days of months, weekday positions and month lengths for the month
 * calendar. Day boundaries use the shared display calendar, set to the guide's zone on each call;
 * months, weekdays and day counts use a cached device calendar. Month, day and year can be taken
 * in either zone. A date that cannot be built from its parts is returned unchanged.
 */
#include "schedule/calendar/VeskAdditions.h"

#include <memory>
#include <string>

#include "platform/foundation/FirstWeekday.h"
#include "platform/foundation/Log.h"
#include "schedule/KTCalendar.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

// Only the time is replaced: 15:42:10 becomes 00:00:00 or 23:59:59 of the same day in the display
// zone. The weekday is dropped so that year, month and day alone decide the day.
platform::Date dayBoundary(platform::Date date, int hour, int minute, int second) {
  auto& calendar = KTCalendar::displayCalendar();
  calendar.setTimeZone(KTDateUtils::currentDisplayTimeZone());
  auto parts = calendar.components(date);
  parts.hour = hour;
  parts.minute = minute;
  parts.second = second;
  parts.weekday.reset();
  return calendar.dateFromComponents(parts).value_or(date);
}

platform::DateComponents yearMonthDay(const platform::Calendar& calendar, platform::Date date) {
  auto all = calendar.components(date);
  platform::DateComponents out;
  out.year = all.year;
  out.month = all.month;
  out.day = all.day;
  return out;
}

}  // namespace

// The calendar behind the reference is replaced when a call finds a new zone or locale, so fetch
// it for each computation instead of storing it.
platform::Calendar& VeskAdditions::deviceCalendar() {
  // Follows the device: a new zone or locale gives a new calendar.
  static std::unique_ptr<platform::Calendar> calendar;
  const auto zone = platform::TimeZone::localTimeZone();
  const auto locale = platform::Locale::current();
  if (!calendar || !(calendar->timeZone() == zone) || !(calendar->locale() == locale))
    calendar = std::make_unique<platform::Calendar>(zone, locale);
  return *calendar;
}

int VeskAdditions::firstWeekday() { return platform::firstWeekdayForLocale(deviceCalendar().locale()); }

platform::Date VeskAdditions::cc_dateByMovingToBeginningOfDay(platform::Date date) { return dayBoundary(date, 0, 0, 0); }

platform::Date VeskAdditions::cc_dateByMovingToEndOfDay(platform::Date date) { return dayBoundary(date, 23, 59, 59); }

platform::Date VeskAdditions::cc_dateByMovingToFirstDayOfTheMonth(platform::Date date) {
  auto& calendar = deviceCalendar();
  auto parts = yearMonthDay(calendar, date);
  parts.day = 1;
  if (auto first = calendar.dateFromComponents(parts)) return *first;
  KT_LOG("Failed to calculate the first day the month based on " + std::to_string(date.timeIntervalSince1970()));
  return date;
}

platform::Date VeskAdditions::cc_dateByMovingToFirstDayOfThePreviousMonth(platform::Date date) {
  // The month is changed first and the day set to 1 after: 15 January becomes 15 December of the
  // year before, then 1 December.
  return cc_dateByMovingToFirstDayOfTheMonth(deviceCalendar().dateByAdding(platform::CalendarUnit::month, -1, date));
}

platform::Date VeskAdditions::cc_dateByMovingToFirstDayOfTheFollowingMonth(platform::Date date) {
  return cc_dateByMovingToFirstDayOfTheMonth(deviceCalendar().dateByAdding(platform::CalendarUnit::month, 1, date));
}

platform::DateComponents VeskAdditions::cc_componentsForMonthDayAndYear(platform::Date date) {
  return cc_componentsForMonthDayAndYearUsingGuideTimeZone(date, false);
}

// The zone can change the day: 02:00 UTC on 5 May is 5 May on a device in London but 4 May for a
// guide in New York.
platform::DateComponents VeskAdditions::cc_componentsForMonthDayAndYearUsingGuideTimeZone(platform::Date date,
                                                                                          bool guideTimeZone) {
  if (!guideTimeZone) return yearMonthDay(deviceCalendar(), date);
  // The device's calendar in the guide's zone, made again only when the zone or the locale changes.
  static std::unique_ptr<platform::Calendar> guideCalendar;
  const auto zone = KTDateUtils::currentDisplayTimeZone();
  const auto locale = deviceCalendar().locale();
  if (!guideCalendar || !(guideCalendar->timeZone() == zone) || !(guideCalendar->locale() == locale))
    guideCalendar = std::make_unique<platform::Calendar>(zone, locale);
  return yearMonthDay(*guideCalendar, date);
}

int VeskAdditions::cc_weekday(platform::Date date) {
  auto& calendar = deviceCalendar();
  const int weekday = calendar.components(date).weekday.value_or(1);
  // Adding 7 keeps the remainder from going negative. With Monday (2) as first weekday, Sunday (1)
  // gives (1 - 2 + 7) % 7 + 1 = 7 and Monday gives 1.
  return (weekday - firstWeekday() + 7) % 7 + 1;
}

int VeskAdditions::cc_numberOfDaysInMonth(platform::Date date) {
  auto& calendar = deviceCalendar();
  const auto first = cc_dateByMovingToFirstDayOfTheMonth(date);
  // Counts from the first of this month to the first of the next, so leap years need no case of
  // their own: 1 February to 1 March 2024 is 29 days.
  return calendar.daysBetween(first, calendar.dateByAdding(platform::CalendarUnit::month, 1, first));
}

}  // namespace kestroval
