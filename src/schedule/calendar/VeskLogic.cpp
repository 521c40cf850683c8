/*
 * Holds one month as a base date and derives the rest from it. Every move ends in setBaseDate(),
 * which stores the first of the month, rebuilds the three day lists and the covered range, and
 * only then calls the title observer. The partial-week counts decide how many days of the
 * neighbouring months are needed to make the grid whole weeks.
 */
#include "schedule/calendar/VeskLogic.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "schedule/calendar/VeskAdditions.h"

namespace kestroval {

namespace {

// Both ends are included, and a range with from above to gives an empty list. Only the month and
// year of monthStart are used.
std::vector<VeskDate> daysOfMonth(platform::Date monthStart, int from, int to) {
  const auto parts = VeskAdditions::cc_componentsForMonthDayAndYear(monthStart);
  std::vector<VeskDate> days;
  for (int day = from; day <= to; ++day)
    days.emplace_back(static_cast<unsigned>(day), static_cast<unsigned>(parts.month.value_or(1)),
                      static_cast<unsigned>(parts.year.value_or(0)));
  return days;
}

}  // namespace

std::shared_ptr<VeskLogic> VeskLogic::initForDate(platform::Date date) {
  std::shared_ptr<VeskLogic> logic(new VeskLogic());
  logic->monthAndYearFormatter_.setDateFormat("LLLL yyyy");
  logic->monthAndYearFormatter_.setLocale(platform::Locale("en_US"));
  logic->monthAndYearFormatter_.setTimeZone(platform::TimeZone::localTimeZone());
  logic->moveToMonthForDate(date);
  return logic;
}

void VeskLogic::moveToMonthForDate(platform::Date date) {
  setBaseDate(VeskAdditions::cc_dateByMovingToFirstDayOfTheMonth(date));
}

void VeskLogic::retreatToPreviousMonth() {
  setBaseDate(VeskAdditions::cc_dateByMovingToFirstDayOfThePreviousMonth(baseDate_));
}

void VeskLogic::advanceToFollowingMonth() {
  setBaseDate(VeskAdditions::cc_dateByMovingToFirstDayOfTheFollowingMonth(baseDate_));
}

// The order matters: the calculations read baseDate_, and the observer may ask for the days, which
// must already belong to the new month. An observer installed later is not told the current title
// until the next move.
void VeskLogic::setBaseDate(platform::Date date) {
  baseDate_ = date;
  recalculateVisibleDays();
  if (titleObserver_) titleObserver_(selectedMonthNameAndYear());
}

std::string VeskLogic::selectedMonthNameAndYear() const { return monthAndYearFormatter_.stringFromDate(baseDate_); }

// Weekdays count from 1, so a month starting on weekday 1 needs no leading days and one starting
// on weekday 4 needs 3.
int VeskLogic::numberOfDaysInPreviousPartialWeek() const { return VeskAdditions::cc_weekday(baseDate_) - 1; }

// Puts the month's last day number into the base date's components to find its weekday. A 30-day
// month starting on weekday 4 ends on weekday 5 and needs 2 trailing days: 3 + 30 + 2 = 35, five
// full weeks.
int VeskLogic::numberOfDaysInFollowingPartialWeek() const {
  auto& calendar = VeskAdditions::deviceCalendar();
  auto parts = VeskAdditions::cc_componentsForMonthDayAndYear(baseDate_);
  parts.day = VeskAdditions::cc_numberOfDaysInMonth(baseDate_);
  const auto lastDay = calendar.dateFromComponents(parts).value_or(baseDate_);
  return 7 - VeskAdditions::cc_weekday(lastDay);
}

std::vector<VeskDate> VeskLogic::calculateDaysInFinalWeekOfPreviousMonth() const {
  const int count = numberOfDaysInPreviousPartialWeek();
  if (count <= 0) return {};
  const auto previous = VeskAdditions::cc_dateByMovingToFirstDayOfThePreviousMonth(baseDate_);
  const int days = VeskAdditions::cc_numberOfDaysInMonth(previous);
  // With 3 days wanted from a 31-day month this gives 29, 30 and 31.
  return daysOfMonth(previous, days - count + 1, days);
}

std::vector<VeskDate> VeskLogic::calculateDaysInSelectedMonth() const {
  return daysOfMonth(baseDate_, 1, VeskAdditions::cc_numberOfDaysInMonth(baseDate_));
}

std::vector<VeskDate> VeskLogic::calculateDaysInFirstWeekOfFollowingMonth() const {
  const int count = numberOfDaysInFollowingPartialWeek();
  if (count <= 0) return {};
  return daysOfMonth(VeskAdditions::cc_dateByMovingToFirstDayOfTheFollowingMonth(baseDate_), 1, count);
}

// The range is taken from the ends of the lists, so they must be rebuilt first. An empty neighbour
// list means the month itself starts or ends on a week boundary, and its own first or last day is
// used.
void VeskLogic::recalculateVisibleDays() {
  daysInSelectedMonth_ = calculateDaysInSelectedMonth();
  daysInFinalWeekOfPreviousMonth_ = calculateDaysInFinalWeekOfPreviousMonth();
  daysInFirstWeekOfFollowingMonth_ = calculateDaysInFirstWeekOfFollowingMonth();
  const VeskDate first = daysInFinalWeekOfPreviousMonth_.empty() ? daysInSelectedMonth_.front()
                                                                 : daysInFinalWeekOfPreviousMonth_.front();
  const VeskDate last = daysInFirstWeekOfFollowingMonth_.empty() ? daysInSelectedMonth_.back()
                                                                 : daysInFirstWeekOfFollowingMonth_.back();
  fromDate_ = VeskAdditions::cc_dateByMovingToBeginningOfDay(first.NSDate());
  toDate_ = VeskAdditions::cc_dateByMovingToEndOfDay(last.NSDate());
}

}  // namespace kestroval
