#pragma once
// The month the calendar shows: its first day (device calendar and zone), the day values that fill its
// grid in whole weeks (the previous month's days of the first week, the month, the following month's days
// of the last week), the first and last instant the grid covers (in the display time zone), and its title
// "LLLL yyyy" in English. Every move replaces all of them together and tells the title's observer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "schedule/calendar/VeskDate.h"

namespace kestroval {

class VeskLogic {
 public:
  static std::shared_ptr<VeskLogic> initForDate(platform::Date date);

  void moveToMonthForDate(platform::Date date);
  void retreatToPreviousMonth();
  void advanceToFollowingMonth();

  platform::Date baseDate() const { return baseDate_; }
  platform::Date fromDate() const { return fromDate_; }
  platform::Date toDate() const { return toDate_; }
  const std::vector<VeskDate>& daysInSelectedMonth() const { return daysInSelectedMonth_; }
  const std::vector<VeskDate>& daysInFinalWeekOfPreviousMonth() const { return daysInFinalWeekOfPreviousMonth_; }
  const std::vector<VeskDate>& daysInFirstWeekOfFollowingMonth() const { return daysInFirstWeekOfFollowingMonth_; }
  std::string selectedMonthNameAndYear() const;

  int numberOfDaysInPreviousPartialWeek() const;
  int numberOfDaysInFollowingPartialWeek() const;
  std::vector<VeskDate> calculateDaysInFinalWeekOfPreviousMonth() const;
  std::vector<VeskDate> calculateDaysInSelectedMonth() const;
  std::vector<VeskDate> calculateDaysInFirstWeekOfFollowingMonth() const;
  void recalculateVisibleDays();

  // Told after every change of the month (the calendar view keeps its title with it).
  using TitleObserver = std::function<void(const std::string& title)>;
  void setTitleObserver(TitleObserver observer) { titleObserver_ = std::move(observer); }

 private:
  VeskLogic() = default;
  void setBaseDate(platform::Date date);

  platform::Date baseDate_;
  platform::Date fromDate_;
  platform::Date toDate_;
  std::vector<VeskDate> daysInSelectedMonth_;
  std::vector<VeskDate> daysInFinalWeekOfPreviousMonth_;
  std::vector<VeskDate> daysInFirstWeekOfFollowingMonth_;
  platform::DateFormatter monthAndYearFormatter_;
  TitleObserver titleObserver_;
};

}  // namespace kestroval
