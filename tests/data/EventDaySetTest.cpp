// The days of the list of days, taken from stored texts with calendar-day arithmetic, against the same
// rows read the long way (every text parsed by the formatter, every event's days from the calendar).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/EventDaySet.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"

namespace {

using kestroval::EventDaySet;
using kestroval::ScheduleDay;

struct Row {
  std::optional<std::string> startDay, endDay, start, end;
};

std::vector<platform::Date> daysTheLongWay(const ScheduleDay& schedule, const std::vector<Row>& rows) {
  std::set<platform::Date> days;
  for (const auto& row : rows) {
    if (!row.startDay || row.startDay->empty()) continue;
    auto startDay = schedule.parseDay(*row.startDay);
    auto endDay = schedule.parseDay(row.endDay.value_or(""));
    auto start = schedule.parseSQLText(row.start.value_or(""));
    auto end = schedule.parseSQLText(row.end.value_or(""));
    if (startDay && endDay && start && end) {
      for (auto day : schedule.daysOfEvent(*start, *end)) days.insert(day);
    } else if (startDay) {
      days.insert(*startDay);
    }
  }
  return {days.begin(), days.end()};
}

Row row(const std::string& start, const std::string& end) {
  return {start.substr(0, 10), end.substr(0, 10), start, end};
}

std::string dayAfter(const ScheduleDay& schedule, const std::string& day, int days) {
  return schedule.dayText(schedule.addDays(*schedule.parseDay(day), days));
}

// Around the clock changes of each zone (including one at midnight and a half-hour one) and on plain days.
TEST(EventDaySetTest, DaysMatchTheCalendarInEveryZoneAndAroundClockChanges) {
  const struct {
    const char* zone;
    std::vector<const char*> days;
  } zones[] = {
      {"America/Los_Angeles", {"2014-03-08", "2014-03-09", "2014-03-10", "2014-11-01", "2014-11-02", "2014-05-01"}},
      {"Europe/Berlin", {"2014-03-29", "2014-03-30", "2014-10-25", "2014-10-26", "2014-07-01"}},
      {"America/Sao_Paulo", {"2014-10-18", "2014-10-19", "2015-02-21", "2015-02-22"}},
      {"Australia/Lord_Howe", {"2014-04-05", "2014-04-06", "2014-10-05"}},
      {"Asia/Kathmandu", {"2014-05-01", "2016-02-29"}},
  };
  const char* clocks[] = {"00:00:00", "00:30:00", "01:59:59", "02:30:00", "03:59:59", "04:00:00", "12:00:00", "23:30:00"};
  for (const auto& z : zones) {
    ScheduleDay schedule(*platform::TimeZone::timeZoneWithName(z.zone));
    std::vector<Row> rows;
    for (const char* day : z.days) {
      for (const char* from : clocks) {
        for (int span : {0, 1, 2, 9, -1}) {
          for (const char* to : {"00:30:00", "03:30:00", "04:00:00", "13:00:00"}) {
            rows.push_back(row(std::string(day) + " " + from, dayAfter(schedule, day, span) + " " + to));
          }
        }
      }
    }
    // Every row alone, so that one row's days cannot hide another's.
    for (const auto& r : rows) {
      EventDaySet fast(schedule);
      fast.addRow(r.startDay, r.endDay, r.start, r.end);
      ASSERT_EQ(fast.days(), daysTheLongWay(schedule, {r})) << z.zone << ": " << *r.start << " to " << *r.end;
    }
    EventDaySet all(schedule);
    for (const auto& r : rows) all.addRow(r.startDay, r.endDay, r.start, r.end);
    EXPECT_EQ(all.days(), daysTheLongWay(schedule, rows)) << z.zone;
  }
}

// Texts that are not exactly "yyyy-MM-dd HH:mm:ss" take the formatter's path and answer as it does.
TEST(EventDaySetTest, OtherTextsAnswerAsTheFormatterDoes) {
  ScheduleDay schedule(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"));
  const std::vector<Row> rows = {
      {"2014-05-01", "2014-05-01", "2014-05-01 09:00", "2014-05-01 10:00"},
      {"2014-05-01", "2014-05-02", "2014-05-01T09:00:00", "2014-05-02 10:00:00"},
      {"2014-02-30", "2014-02-30", "2014-02-30 09:00:00", "2014-02-30 10:00:00"},
      {"2014-05-03", "2014-05-03", "2014-05-03 24:00:00", "2014-05-03 25:00:00"},
      {"2014-05-04", std::nullopt, "2014-05-04 09:00:00", std::nullopt},
      {"2014-05-05", "2014-05-05", "2014-05-05 09:00:00", "garbage"},
      {"", "2014-05-06", "2014-05-06 09:00:00", "2014-05-06 10:00:00"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"2014-05-07", "2014-05-08", "2014-05-07 09:00:00", "2014-05-08 10:00:00"},
      {"1899-12-31", "1899-12-31", "1899-12-31 09:00:00", "1899-12-31 10:00:00"},
      // A day text that does not belong to its time (SQLite moved a zone-suffixed text): the long way.
      {"2014-05-09", "2014-05-09", "2014-05-10 01:00:00", "2014-05-10 02:00:00"},
  };
  for (const auto& r : rows) {
    EventDaySet fast(schedule);
    fast.addRow(r.startDay, r.endDay, r.start, r.end);
    EXPECT_EQ(fast.days(), daysTheLongWay(schedule, {r})) << r.start.value_or("(none)");
  }
}

}  // namespace
