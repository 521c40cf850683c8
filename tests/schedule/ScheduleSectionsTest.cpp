#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Event.h"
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

}  // namespace
