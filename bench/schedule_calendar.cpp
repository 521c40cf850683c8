// The month calendar opened on a guide of 1,000, 10,000 and 50,000 events (every track, ten minutes
// apart, so a day holds 144): the screen made, its month marked, the selected day's list loaded and its
// first frame drawn; beside the same SQL run bare on a fresh connection (the days that hold events, the
// selected day's events). Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "CrowdedScheduleGuide.h"
#include "InterleavedRatio.h"
#include "SQLiteRows.h"
#include "data/SQLManager.h"
#include "platform/kit/Screen.h"
#include "schedule/calendar/CalendarViewController.h"
#include "support/UTCText.h"

namespace {

size_t bareCalendarSQL(const std::string& path, const std::string& day, const std::string& nextDay) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT strftime('%Y-%m-%d', s), strftime('%Y-%m-%d', x), s, x FROM (SELECT DISTINCT "
                     "e.startTime AS s, e.endTime AS x FROM kestroval_event e)",
                     -1, &statement, nullptr);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  sqlite3_prepare_v2(db,
                     "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
                     "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
                     "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e "
                     "WHERE ((e.startTime >= ? AND e.startTime < ?) OR (e.startTime <= ? AND e.endTime > ? AND "
                     "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400)) "
                     "ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC",
                     -1, &statement, nullptr);
  const std::string nextDayFour = nextDay + " 04:00:00";
  sqlite3_bind_text(statement, 1, day.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, nextDayFour.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 3, nextDay.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 4, day.c_str(), -1, SQLITE_TRANSIENT);
  bytes += bench::stepAllRowsReadingText(statement);
  sqlite3_close(db);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int events : {1000, 10000, 50000}) {
    bench::CrowdedScheduleGuide guide(events);
    // The second day: a whole day of events.
    const platform::Date selected(guide.time.now() + 86400 + 3600 * 12);
    const std::string path = kestroval::SQLManager::sharedSQLManager().sqlPath();
    const std::string day = support::utcText(selected.timeIntervalSince1970()).substr(0, 10);
    const std::string nextDay = support::utcText(selected.timeIntervalSince1970() + 86400).substr(0, 10);
    bench::printInterleavedRatio(
        {"calendar month first frame, " + std::to_string(events) + " events / bare SQL", "calendar",
         [selected] {
           auto calendar = kestroval::CalendarViewController::initWithSelectedDate(selected);
           calendar->setupWithParameters({});
           calendar->view()->setFrame(platform::Rect(0, 0, 320, 568));
           calendar->view()->layoutIfNeeded();
           benchmark::DoNotOptimize(calendar->view()->snapshot(1));
         },
         "bare SQL", [&] { benchmark::DoNotOptimize(bareCalendarSQL(path, day, nextDay)); }},
        events >= 50000 ? 9 : 21, 3);
  }
  return 0;
}
