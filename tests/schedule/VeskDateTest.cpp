#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/SignificantTimeChange.h"
#include "schedule/calendar/VeskAdditions.h"
#include "schedule/calendar/VeskDate.h"
#include "schedule/calendar/VeskLogic.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTDateUtils.h"

namespace {

using kestroval::VeskAdditions;
using kestroval::VeskDate;
using kestroval::VeskLogic;

// The device in a zone and locale of the case's choosing, back to the defaults afterwards.
class VeskDateTest : public ::testing::Test {
 protected:
  ~VeskDateTest() override {
    platform::TimeZone::resetLocalTimeZone();
    platform::Locale::setCurrent("en_US");
    VeskDate::cacheTodaysDate();
  }
  static void device(const char* zone, const char* locale = "en_US") {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName(zone));
    platform::Locale::setCurrent(locale);
  }
  // Noon UTC of a day.
  static platform::Date noon(int year, int month, int day) {
    platform::Calendar utc(platform::TimeZone::gmt());
    return *utc.dateFromComponents({.year = year, .month = month, .day = day, .hour = 12});
  }
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
};

TEST_F(VeskDateTest, PartsAreMaskedToTheirWidthsAndTheYearWraps) {
  struct Case {
    unsigned day, month, year;
    unsigned wantDay, wantMonth, wantYear;
  };
  const Case cases[] = {{31, 12, 2026, 31, 12, 2026}, {1, 1, 0, 1, 1, 0}, {32, 16, 32768, 0, 0, 0},
                        {33, 17, 32769, 1, 1, 1},     {15, 6, 32767, 15, 6, 32767}};
  for (const auto& c : cases) {
    auto d = VeskDate::dateForDayMonthYear(c.day, c.month, c.year);
    EXPECT_EQ(d.day(), c.wantDay);
    EXPECT_EQ(d.month(), c.wantMonth);
    EXPECT_EQ(d.year(), c.wantYear);
  }
}

TEST_F(VeskDateTest, EqualityOrderHashAndText) {
  auto a = VeskDate(5, 3, 2027), b = VeskDate(5, 4, 2027), c = VeskDate(5, 3, 2027);
  EXPECT_TRUE(a.isEqual(c));
  EXPECT_FALSE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.compare(b), -1);
  EXPECT_EQ(b.compare(a), 1);
  EXPECT_EQ(a.compare(c), 0);
  EXPECT_EQ(VeskDate(31, 12, 2026).compare(VeskDate(1, 1, 2027)), -1);
  EXPECT_EQ(a.description(), "3/5/2027");
}

TEST_F(VeskDateTest, OneInstantGivesTheDeviceDayOrTheGuideDay) {
  support::GuideFixture guide;
  support::installedGuide("tokyo", 3, "Tokyo", "Asia/Tokyo").write();
  guide.openInstalledGuide("tokyo", 3);
  device("America/Los_Angeles");
  // 20:00 on 14 January in Los Angeles is 13:00 on 15 January in Tokyo.
  const platform::Date instant(noon(2027, 1, 15).timeIntervalSince1970() - 8 * 3600);
  const auto deviceDay = VeskDate::dateFromNSDate(instant);
  const auto guideDay = VeskDate::dateFromNSDateAdjustedForTimeZone(instant, true);
  EXPECT_EQ(deviceDay.description(), "1/14/2027");
  EXPECT_EQ(guideDay.description(), "1/15/2027");
  // Day boundaries are the guide's: 00:00:00 and 23:59:59 in Tokyo.
  const auto start = VeskAdditions::cc_dateByMovingToBeginningOfDay(instant);
  const auto end = VeskAdditions::cc_dateByMovingToEndOfDay(instant);
  EXPECT_DOUBLE_EQ(end.timeIntervalSince1970() - start.timeIntervalSince1970(), 86399);
  EXPECT_DOUBLE_EQ(guideDay.NSDate().timeIntervalSince1970(), start.timeIntervalSince1970());
}

TEST_F(VeskDateTest, TodayFollowsTheDevicesClockAndZoneAfterASignificantTimeChange) {
  device("UTC");
  time.clock().set(noon(2027, 1, 15).timeIntervalSince1970() + 11 * 3600);  // 23:00 UTC
  VeskDate::cacheTodaysDate();
  EXPECT_TRUE(VeskDate(15, 1, 2027).isToday());
  // Midnight passes: today stays cached until the platform says the time changed.
  time.clock().advance(2 * 3600);
  EXPECT_TRUE(VeskDate(15, 1, 2027).isToday());
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationSignificantTimeChangeNotification);
  EXPECT_TRUE(VeskDate(16, 1, 2027).isToday());
  // A new device zone far behind puts the device back on the 15th.
  device("Pacific/Honolulu");
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationSignificantTimeChangeNotification);
  EXPECT_TRUE(VeskDate(15, 1, 2027).isToday());
}

TEST_F(VeskDateTest, PartialWeeksFillWholeWeeksFromTheDevicesFirstWeekday) {
  struct Case {
    const char* locale;
    int year, month;
    size_t previous, days, following;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      // February 2026 starts on a Sunday: exactly four weeks with Sunday first.
      {"en_US", 2026, 2, 0, 28, 0, "2/1/2026", "2/28/2026"},
      // ... and six days of January in front of it with Monday first.
      {"de_DE", 2026, 2, 6, 28, 1, "1/26/2026", "3/1/2026"},
      // August 2026: 31 days from a Saturday, six weeks with Sunday first.
      {"en_US", 2026, 8, 6, 31, 5, "7/26/2026", "9/5/2026"},
      // May 2026 (31 days from a Friday) fills five weeks with Sunday first and Monday first alike.
      {"en_US", 2026, 5, 5, 31, 6, "4/26/2026", "6/6/2026"},
      {"de_DE", 2026, 5, 4, 31, 0, "4/27/2026", "5/31/2026"},
      // November 2026 (30 days from a Sunday) with Monday first: six weeks.
      {"de_DE", 2026, 11, 6, 30, 6, "10/26/2026", "12/6/2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.month));
    device("UTC", c.locale);
    auto logic = VeskLogic::initForDate(noon(c.year, c.month, 10));
    EXPECT_EQ(logic->daysInFinalWeekOfPreviousMonth().size(), c.previous);
    EXPECT_EQ(logic->daysInSelectedMonth().size(), c.days);
    EXPECT_EQ(logic->daysInFirstWeekOfFollowingMonth().size(), c.following);
    EXPECT_EQ((c.previous + c.days + c.following) % 7, 0u);
    auto first = c.previous ? logic->daysInFinalWeekOfPreviousMonth().front() : logic->daysInSelectedMonth().front();
    auto last = c.following ? logic->daysInFirstWeekOfFollowingMonth().back() : logic->daysInSelectedMonth().back();
    EXPECT_EQ(first.description(), c.first);
    EXPECT_EQ(last.description(), c.last);
    EXPECT_DOUBLE_EQ(logic->fromDate().timeIntervalSince1970(), first.NSDate().timeIntervalSince1970());
    EXPECT_DOUBLE_EQ(logic->toDate().timeIntervalSince1970(), last.NSDate().timeIntervalSince1970() + 86399);
  }
}

TEST_F(VeskDateTest, MovingMonthsRetitlesAndTellsTheObserver) {
  device("UTC");
  auto logic = VeskLogic::initForDate(noon(2026, 12, 20));
  EXPECT_EQ(logic->selectedMonthNameAndYear(), "December 2026");
  std::vector<std::string> titles;
  logic->setTitleObserver([&](const std::string& title) { titles.push_back(title); });
  logic->advanceToFollowingMonth();
  logic->retreatToPreviousMonth();
  logic->retreatToPreviousMonth();
  EXPECT_EQ(titles, (std::vector<std::string>{"January 2027", "December 2026", "November 2026"}));
}

}  // namespace
