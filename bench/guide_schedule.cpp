// The day query of the busiest day and one page of the full-text search on a guide of 10,000 events, each
// beside the same statement run on a bare SQLite connection, so the ratio shows what the layer adds
// (parsing times, classifying, building records and dictionaries).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "data/Event.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/StringFormat.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kDays = 10;
constexpr int kBusiestDay = 3;  // gets twice its share

struct LargeGuide {
  support::TempSandbox sandbox;
  std::string path;
  platform::Date busiestDay;

  LargeGuide() {
    auto builder = support::installedGuide("large", 1, "Large");
    for (int t = 1; t <= 20; ++t) builder.track({.id = t});
    for (int e = 1; e <= kEvents; ++e) {
      int day = e % (kDays + 1);
      if (day == kDays) day = kBusiestDay;
      int hour = 6 + e % 16;
      auto start = platform::stringWithFormat("2014-05-%02d %02d:%02d:00", day + 1, hour, e % 4 * 15);
      auto end = platform::stringWithFormat("2014-05-%02d %02d:%02d:00", day + 1, hour + 1, e % 4 * 15);
      builder.event({.id = e,
                     .name = "Event " + std::to_string(e),
                     .description = "A talk about topic " + std::to_string(e % 97),
                     .startTime = start,
                     .endTime = end,
                     .tracks = {e % 20 + 1}});
    }
    for (int e = 0; e < 50; ++e) {
      builder.event({.name = "Exhibition " + std::to_string(e), .startTime = "2014-05-01 09:00:00",
                     .endTime = "2014-05-10 18:00:00"});
    }
    builder.write();
    path = builder.databasePath().string();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("large", 1);
    busiestDay = *kestroval::ScheduleDay(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"))
                      .parseDay(platform::stringWithFormat("2014-05-%02d", kBusiestDay + 1));
  }
};

LargeGuide& guide() {
  static LargeGuide g;
  return g;
}

int64_t bareRows(const std::string& path, const char* sql, const std::vector<std::string>& texts,
                 const std::vector<int>& numbers = {}) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  int index = 1;
  for (const auto& text : texts) sqlite3_bind_text(stmt, index++, text.c_str(), -1, SQLITE_TRANSIENT);
  for (int number : numbers) sqlite3_bind_int(stmt, index++, number);
  int64_t bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (sqlite3_column_text(stmt, i)) bytes += sqlite3_column_bytes(stmt, i);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return bytes;
}

void BM_DayQuery_Layer(benchmark::State& state) {
  auto& g = guide();
  size_t listed = 0;
  for (auto _ : state) {
    auto events = kestroval::SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(
        g.busiestDay, std::nullopt, false);
    listed = events.size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(listed);
}
BENCHMARK(BM_DayQuery_Layer)->Unit(benchmark::kMillisecond);

void BM_DayQuery_BareSQLite(benchmark::State& state) {
  auto& g = guide();
  std::string day = platform::stringWithFormat("2014-05-%02d", kBusiestDay + 1);
  std::string next = platform::stringWithFormat("2014-05-%02d", kBusiestDay + 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bareRows(
        g.path,
        "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
        "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
        "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e "
        "WHERE ((e.startTime >= ?1 AND e.startTime < ?2) OR (e.startTime <= ?3 AND e.endTime > ?1 AND "
        "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400)) "
        "ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC",
        {day, next + " 04:00:00", next}));
  }
}
BENCHMARK(BM_DayQuery_BareSQLite)->Unit(benchmark::kMillisecond);

void BM_FullTextPage_Layer(benchmark::State& state) {
  guide();
  for (auto _ : state) {
    auto page = kestroval::SQLManager::sharedSQLManager().ftsSearchWithLimitWithOffset("topic", 20, 40);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_FullTextPage_Layer)->Unit(benchmark::kMillisecond);

void BM_FullTextPage_BareSQLite(benchmark::State& state) {
  auto& g = guide();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bareRows(
        g.path,
        "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id, "
        "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, search.title, "
        "search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
        "FROM search JOIN search_meta ON search.rowid = search_meta.rowid WHERE search MATCH ? "
        "ORDER BY search_meta.type, search_meta.catOrTrack, search_meta.rowid LIMIT ? OFFSET ?",
        {"*topic*"}, {20, 40}));
  }
}
BENCHMARK(BM_FullTextPage_BareSQLite)->Unit(benchmark::kMillisecond);

}  // namespace
