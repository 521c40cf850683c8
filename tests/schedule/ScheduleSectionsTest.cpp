#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Event.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "schedule/ScheduleSections.h"

namespace {

using kestroval::Event;
using kestroval::ScheduleSections;

std::shared_ptr<Event> dayEvent(int id, int bits, double start) {
  auto e = std::make_shared<Event>();
  e->id = id;
  e->schedulingType = bits;
  e->startTime = platform::Date(start);
  return e;
}

// Keys as the screen's short time would give them: whole minutes.
std::string minuteKey(platform::Date start) {
  return std::to_string(static_cast<long long>(start.timeIntervalSince1970()) / 60);
}

std::vector<std::vector<int>> ids(const std::vector<kestroval::ScheduleSection>& sections) {
  std::vector<std::vector<int>> out;
  for (const auto& section : sections) {
    out.emplace_back();
    for (const auto& e : section) out.back().push_back(e->id);
  }
  return out;
}

TEST(ScheduleSectionsTest, DayBitsDecideTheGroupsAndTheirOrder) {
  constexpr double nine = 9 * 3600, half10 = 10.5 * 3600;
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<Event>> events;
    std::vector<std::vector<int>> expected;
  };
  const Case cases[] = {
      {"three all-day, then 09:00, 09:00, 10:30",
       {dayEvent(1, 0x05, 0), dayEvent(2, 0x05, 0), dayEvent(3, 0x05, 0), dayEvent(4, 0x09, nine),
        dayEvent(5, 0x09, nine), dayEvent(6, 0x09, half10)},
       {{1, 2, 3}, {4, 5}, {6}}},
      {"an all-day group first even when listed after timed events",
       {dayEvent(4, 0x09, nine), dayEvent(1, 0x05, 0)},
       {{1}, {4}}},
      {"a timed event spanning the day joins the all-day group",
       {dayEvent(7, 0x42, -86400), dayEvent(4, 0x09, nine)},
       {{7}, {4}}},
      {"events ending on the day share one Ending section when they follow each other",
       {dayEvent(8, 0x8A, -3600), dayEvent(9, 0x8A, -1800), dayEvent(4, 0x09, nine)},
       {{8, 9}, {4}}},
      {"an all-day event ending on the day is listed as Ending, not all day",
       {dayEvent(10, 0x86, -86400)},
       {{10}}},
      {"starts seconds apart in one minute share a section",
       {dayEvent(4, 0x09, nine), dayEvent(5, 0x09, nine + 20)},
       {{4, 5}}},
      {"the same start separated by another start gives two sections",
       {dayEvent(4, 0x09, nine), dayEvent(6, 0x09, half10), dayEvent(5, 0x09, nine)},
       {{4}, {6}, {5}}},
      {"no events, no sections", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids(ScheduleSections::sectionsForDay(c.events, minuteKey)), c.expected);
  }
}

TEST(ScheduleSectionsTest, AllDayStartsMoveATenthOfASecondLaterInMemoryOnly) {
  auto allDay = dayEvent(1, 0x05, 1000);
  auto timed = dayEvent(2, 0x09, 1000);
  ScheduleSections::sectionsForDay({allDay, timed}, minuteKey);
  EXPECT_DOUBLE_EQ(allDay->startTime->timeIntervalSince1970(), 1000.1);
  EXPECT_DOUBLE_EQ(timed->startTime->timeIntervalSince1970(), 1000);
}

// The keys are the start's hour and minute on the zone's clock, as a 24-hour formatter in that zone writes
// them: across clock changes, in zones a half hour off, before 1970 and a fraction of a second before the
// next minute; one start after another gives each its own key.
TEST(ScheduleSectionsTest, StartKeysAreTheHourAndMinuteOnTheZonesClock) {
  struct Case {
    const char* zone;
    double start;
  };
  const std::vector<Case> cases = {
      {"America/New_York", 1793424600},    // 2026-11-01 01:30 EDT
      {"America/New_York", 1793428200},    // 2026-11-01 01:30 EST, an hour later
      {"America/New_York", 1772953199},    // 2026-03-08 01:59:59 EST
      {"America/New_York", 1772953200},    // 2026-03-08 03:00 EDT
      {"Asia/Kolkata", 1790000000},        // half an hour off whole hours
      {"Australia/Lord_Howe", 1790000000}, // half an hour of daylight saving
      {"Asia/Tokyo", 1790000059.9},        // a tenth of a second before the next minute
      {"America/New_York", -100000.5},     // before 1970
      {"UTC", 1790000000 + 12 * 3600},     // the evening of the same clock minute
      {"UTC", 1790000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.start));
    auto zone = platform::TimeZone::timeZoneWithName(c.zone);
    ASSERT_TRUE(zone);
    platform::DateFormatter clock;
    clock.setDateFormat("HH:mm");
    clock.setLocale(platform::Locale("en_US"));
    clock.setTimeZone(*zone);
    kestroval::StartKeys keys(*zone);
    EXPECT_EQ(keys.keyFor(platform::Date(c.start)), clock.stringFromDate(platform::Date(c.start)));
  }
  auto tokyo = *platform::TimeZone::timeZoneWithName("Asia/Tokyo");
  kestroval::StartKeys keys(tokyo);
  EXPECT_EQ(keys.keyFor(platform::Date(1790000000)), "23:13");
  EXPECT_EQ(keys.keyFor(platform::Date(1790000000 + 600)), "23:23");
  EXPECT_EQ(keys.keyFor(platform::Date(1790000000)), "23:13");
}

}  // namespace
