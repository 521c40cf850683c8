/*
 * Turns instants into packed calendar days and back, orders them, and keeps the process-wide
 * current day. Conversion from an instant goes through VeskAdditions, in the device's zone or the
 * guide's. The current day is computed on first use and afterwards replaced only by
 * cacheTodaysDate, which the significant time change observer calls.
 */
#include "schedule/calendar/VeskDate.h"

#include <memory>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/SignificantTimeChange.h"
#include "schedule/KTCalendar.h"
#include "schedule/calendar/VeskAdditions.h"

namespace kestroval {

namespace {

struct TodayState {
  VeskDate today;
  std::shared_ptr<platform::NotificationCenter::Token> observer;
};

TodayState& todayState() {
  static TodayState state;
  static std::once_flag once;
  // The block sets state directly: calling today() or cacheTodaysDate() here would enter the same
  // call_once again and never return. The observer is registered before the day is read, so a
  // change in between is not missed.
  std::call_once(once, [] {
    state.observer = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationSignificantTimeChangeNotification, nullptr,
        [](const platform::Notification&) { VeskDate::cacheTodaysDate(); });
    state.today = VeskDate::dateFromNSDate(platform::Date(platform::Clock::currentTime()));
  });
  return state;
}

VeskDate dayOf(const platform::DateComponents& parts) {
  return VeskDate(static_cast<unsigned>(parts.day.value_or(1)), static_cast<unsigned>(parts.month.value_or(1)),
                  static_cast<unsigned>(parts.year.value_or(0)));
}

}  // namespace

// The month takes bits 0 to 3, the day 4 to 8 and the year 9 to 23. For 15 March 2024 that is 3 +
// 15 * 16 + 2024 * 512 = 1036531. Values are masked, not checked.
VeskDate::VeskDate(unsigned day, unsigned month, unsigned year)
    : a_((month & 0xFu) | ((day & 0x1Fu) << 4) | ((year & 0x7FFFu) << 9)) {}

VeskDate VeskDate::dateForDayMonthYear(unsigned day, unsigned month, unsigned year) { return VeskDate(day, month, year); }

VeskDate VeskDate::dateFromNSDate(platform::Date date) { return dateFromNSDateAdjustedForTimeZone(date, false); }

VeskDate VeskDate::dateFromNSDateAdjustedForTimeZone(platform::Date date, bool adjustedForTimeZone) {
  return dayOf(VeskAdditions::cc_componentsForMonthDayAndYearUsingGuideTimeZone(date, adjustedForTimeZone));
}

platform::Date VeskDate::NSDate() const {
  platform::DateComponents parts;
  parts.year = static_cast<int>(year());
  parts.month = static_cast<int>(month());
  parts.day = static_cast<int>(day());
  return KTCalendar::displayCalendar().dateFromComponents(parts).value_or(platform::Date());
}

bool VeskDate::isToday() const { return *this == today(); }

int VeskDate::compare(const VeskDate& other) const {
  // The packed value cannot serve for ordering, since its day bits lie above the month bits. Here
  // 2 March 2024 gives 20240302 and 1 April 20240401, so March comes first.
  auto number = [](const VeskDate& d) { return d.year() * 10000u + d.month() * 100u + d.day(); };
  const unsigned mine = number(*this), theirs = number(other);
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

std::string VeskDate::description() const {
  return std::to_string(month()) + "/" + std::to_string(day()) + "/" + std::to_string(year());
}

VeskDate VeskDate::today() { return todayState().today; }

void VeskDate::cacheTodaysDate() {
  todayState().today = dateFromNSDate(platform::Date(platform::Clock::currentTime()));
}

}  // namespace kestroval
