// The schedule-day helper kept per zone: each zone's stored times read in that zone, whichever zones were
// asked for before, and a text read twice reads alike (a remembered failure included).
#include <gtest/gtest.h>

#include <string>

#include "data/ScheduleDay.h"
#include "platform/foundation/TimeZone.h"

namespace {

using kestroval::ScheduleDay;

struct ZoneCase {
  const char* zone;
  double tenOClockOnMayFourth;  // "2014-05-04 10:00:00" in the zone, seconds since 1970
};

const ZoneCase kZones[] = {
    {"America/Los_Angeles", 1399222800}, {"Europe/Berlin", 1399190400}, {"Asia/Tokyo", 1399165200},
    {"UTC", 1399197600},                 {"Australia/Sydney", 1399161600},
};

platform::TimeZone zoneNamed(const char* name) { return *platform::TimeZone::timeZoneWithName(name); }

TEST(ScheduleDayCache, EachZoneReadsItsOwnTimesWhicheverZonesCameBefore) {
  // Twice round more zones than are kept, so that zones are dropped and made again on the way.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : kZones) {
      const ScheduleDay& schedule = ScheduleDay::forZone(zoneNamed(c.zone));
      auto read = schedule.parseSQLText("2014-05-04 10:00:00");
      ASSERT_TRUE(read) << c.zone;
      EXPECT_DOUBLE_EQ(read->timeIntervalSince1970(), c.tenOClockOnMayFourth) << c.zone << " round " << round;
      EXPECT_EQ(schedule.sqlText(*read), "2014-05-04 10:00:00") << c.zone;
    }
  }
}

TEST(ScheduleDayCache, TheSameZoneGivesTheKeptHelper) {
  const ScheduleDay& first = ScheduleDay::forZone(zoneNamed("Europe/Berlin"));
  ScheduleDay::forZone(zoneNamed("Asia/Tokyo"));
  EXPECT_EQ(&ScheduleDay::forZone(zoneNamed("Europe/Berlin")), &first);
  EXPECT_NE(&ScheduleDay::forZone(zoneNamed("Asia/Tokyo")), &first);
}

TEST(ScheduleDayCache, ATextReadTwiceReadsAlike) {
  const ScheduleDay& schedule = ScheduleDay::forZone(zoneNamed("America/Los_Angeles"));
  for (const std::string text : {"2014-05-04 10:00:00", "not a time", "", "2014-05-04"}) {
    auto first = schedule.parseSQLText(text);
    auto again = schedule.parseSQLText(text);
    EXPECT_EQ(first.has_value(), again.has_value()) << text;
    if (first && again) {
      EXPECT_EQ(first->timeIntervalSince1970(), again->timeIntervalSince1970()) << text;
    }
  }
  EXPECT_FALSE(schedule.parseSQLText("not a time"));
}

}  // namespace
