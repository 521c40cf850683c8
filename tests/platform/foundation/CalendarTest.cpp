#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TimeZone zone(const char* name) { return *TimeZone::timeZoneWithName(name); }

TEST(TimeZoneTest, KnownAndUnknownNames) {
  EXPECT_TRUE(TimeZone::timeZoneWithName("America/New_York"));
  EXPECT_TRUE(TimeZone::timeZoneWithName("UTC"));
  EXPECT_FALSE(TimeZone::timeZoneWithName("Mars/Olympus_Mons"));
  EXPECT_FALSE(TimeZone::timeZoneWithName(""));
  EXPECT_EQ(zone("Europe/Berlin").name(), "Europe/Berlin");
}

TEST(TimeZoneTest, OffsetsAndDaylightSaving) {
  TimeZone ny = zone("America/New_York");
  EXPECT_EQ(ny.secondsFromGMT(Date(1710053999)), -5 * 3600);
  EXPECT_EQ(ny.secondsFromGMT(Date(1710054000)), -4 * 3600);
  EXPECT_FALSE(ny.isDaylightSavingTime(Date(1710053999)));
  EXPECT_TRUE(ny.isDaylightSavingTime(Date(1710054000)));
  EXPECT_DOUBLE_EQ(ny.daylightSavingTimeOffset(Date(1710054000)), 3600);
  EXPECT_EQ(ny.abbreviation(Date(1710053999)), "EST");
  EXPECT_EQ(ny.abbreviation(Date(1710054000)), "EDT");
  EXPECT_EQ(zone("Europe/Berlin").secondsFromGMT(Date(1729990799)), 7200);
  EXPECT_EQ(zone("Europe/Berlin").secondsFromGMT(Date(1729990800)), 3600);
}

TEST(TimeZoneTest, FixedOffsets) {
  TimeZone plusOne = TimeZone::timeZoneForSecondsFromGMT(3600);
  EXPECT_EQ(plusOne.secondsFromGMT(Date(1710054000)), 3600);
  EXPECT_EQ(plusOne.name(), "GMT+0100");
  EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(-5 * 3600 - 1800).name(), "GMT-0530");
  EXPECT_EQ(TimeZone::gmt().secondsFromGMT(Date(0)), 0);
  EXPECT_FALSE(TimeZone::gmt().isDaylightSavingTime(Date(1710054000)));
}

TEST(TimeZoneTest, LocalZoneCanBeChosenAndReset) {
  TimeZone device = TimeZone::localTimeZone();
  TimeZone::setLocalTimeZone(zone("Asia/Tokyo"));
  EXPECT_EQ(TimeZone::localTimeZone().name(), "Asia/Tokyo");
  TimeZone::resetLocalTimeZone();
  EXPECT_EQ(TimeZone::localTimeZone(), device);
}

TEST(CalendarTest, ComponentsInTheCalendarsZone) {
  Calendar ny(zone("America/New_York"));
  DateComponents c = ny.components(Date(1710054000));
  EXPECT_EQ(c, (DateComponents{2024, 3, 10, 3, 0, 0, 1}));  // Sunday
  Calendar berlin(zone("Europe/Berlin"));
  EXPECT_EQ(berlin.components(Date(1710054000)).hour, 8);
  berlin.setTimeZone(zone("Asia/Tokyo"));
  EXPECT_EQ(berlin.components(Date(1710054000)).hour, 16);
}

TEST(CalendarTest, DateFromComponents) {
  Calendar ny(zone("America/New_York"));
  EXPECT_EQ(ny.dateFromComponents({2024, 3, 9, 12, 0, 0, {}}), Date(1710003600));
  EXPECT_EQ(ny.dateFromComponents({2024, 3, 10, 3, {}, {}, {}}), Date(1710054000));
  // The skipped hour moves forward by the change.
  EXPECT_EQ(ny.dateFromComponents({2024, 3, 10, 2, 30, 0, {}}), Date(1710054000 + 1800));
  EXPECT_EQ(ny.dateFromComponents({2024, 2, 30, {}, {}, {}, {}}), std::nullopt);
  EXPECT_EQ(ny.dateFromComponents({2024, 13, 1, {}, {}, {}, {}}), std::nullopt);
  EXPECT_EQ(ny.dateFromComponents({2024, 1, 1, 24, {}, {}, {}}), std::nullopt);
  EXPECT_EQ(ny.dateFromComponents({2024, 2, 29, {}, {}, {}, {}}).has_value(), true);
}

TEST(CalendarTest, StartOfDayOnADaylightSavingDay) {
  Calendar ny(zone("America/New_York"));
  EXPECT_EQ(ny.startOfDay(Date(1710054000)), Date(1710046800));  // 2024-03-10 00:00 EST
  EXPECT_EQ(ny.startOfDay(Date(1710046800)), Date(1710046800));
}

TEST(CalendarTest, AddingUnits) {
  Calendar ny(zone("America/New_York"));
  Date noonBefore(1710003600);  // 2024-03-09 12:00 EST
  Date noonAfter = ny.dateByAdding(CalendarUnit::day, 1, noonBefore);
  EXPECT_DOUBLE_EQ(noonAfter.timeIntervalSinceDate(noonBefore), 23 * 3600);
  EXPECT_EQ(ny.components(noonAfter).hour, 12);
  EXPECT_DOUBLE_EQ(ny.dateByAdding(CalendarUnit::hour, 24, noonBefore).timeIntervalSinceDate(noonBefore), 24 * 3600);
  EXPECT_EQ(ny.dateByAdding(CalendarUnit::day, -1, noonAfter), noonBefore);

  Calendar gmt(TimeZone::gmt());
  Date jan31(1706713200);  // 2024-01-31 15:00 UTC
  EXPECT_EQ(gmt.components(gmt.dateByAdding(CalendarUnit::month, 1, jan31)), (DateComponents{2024, 2, 29, 15, 0, 0, 5}));
  EXPECT_EQ(gmt.components(gmt.dateByAdding(CalendarUnit::year, 1, jan31)).year, 2025);
  EXPECT_DOUBLE_EQ(gmt.dateByAdding(CalendarUnit::minute, 90, Date(0.25)).timeIntervalSince1970(), 5400.25);
}

TEST(CalendarTest, DaysBetweenAndSameDay) {
  Calendar ny(zone("America/New_York"));
  Date sat(1710003600), sunEarly(1710046800), sunLate(1710046800 + 23 * 3600 - 1);
  EXPECT_EQ(ny.daysBetween(sat, sunEarly), 1);
  EXPECT_EQ(ny.daysBetween(sunLate, sat), -1);
  EXPECT_TRUE(ny.isSameDay(sunEarly, sunLate));
  EXPECT_FALSE(ny.isSameDay(sat, sunEarly));
  // The same two instants fall on one day in Berlin.
  Calendar berlin(zone("Europe/Berlin"));
  EXPECT_TRUE(berlin.isSameDay(Date(1710003600), Date(1710003600 + 3 * 3600)));
  EXPECT_EQ(berlin.daysBetween(Date(0), Date(86400 * 365)), 365);
}

}  // namespace

#include "support/ManualClockFixture.h"

namespace {

TEST(DateTest, NowReadsThePlatformClock) {
  support::ManualClockFixture time(1710054000);
  EXPECT_EQ(platform::Date::now(), platform::Date(1710054000));
  time.clock().advance(90.5);
  EXPECT_DOUBLE_EQ(platform::Date::now().timeIntervalSinceDate(platform::Date(1710054000)), 90.5);
}

}  // namespace
