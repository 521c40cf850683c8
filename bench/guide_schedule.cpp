// The schedule screen's reads on guides of 1,000 and 10,000 events with an application database that has
// some connections recorded: the busiest day's list, the list of days, opening on the schedule screen
// (both), and one page of the full-text search. Each sits beside the same statements run bare on one SQLite
// connection (the application database attached where the layer reads it with the guide), and after the
// table each pair's ratio is printed for each size from interleaved rounds (the benchmark's argument is
// the number of events).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "RatioReport.h"
#include "data/AppDatabase.h"
#include "data/Event.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/StringFormat.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kDays = 10;
constexpr int kBusiestDay = 3;  // gets twice its share

struct LargeGuide {
  support::TempSandbox sandbox;
  int events;
  std::string path;
  std::string appPath;
  platform::Date busiestDay;

  void recordConnections();

  explicit LargeGuide(int eventCount) : events(eventCount) {
    auto builder = support::installedGuide("large", 1, "Large");
    for (int t = 1; t <= 20; ++t) builder.track({.id = t});
    for (int e = 1; e <= eventCount; ++e) {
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
    recordConnections();
    busiestDay = *kestroval::ScheduleDay(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"))
                      .parseDay(platform::stringWithFormat("2014-05-%02d", kBusiestDay + 1));
  }
};

// 40 people, each event of every 25th id attended by three of them (for 10,000 events: 400 events, 1,200 rows).
void LargeGuide::recordConnections() {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  if (!kestroval::AppDatabase::prepare()) std::abort();
  std::vector<kestroval::KTUserConnection> people;
  for (int p = 0; p < 40; ++p) {
    auto id = "person-" + std::to_string(p);
    people.emplace_back(platform::Value{{"user", {{"user_id", id}, {"firstName", id}, {"lastName", "Doe"}}}, {"state", 1}});
  }
  std::vector<kestroval::Event> events;
  for (int e = 25; e <= this->events; e += 25) {
    kestroval::Event event;
    event.id = e;
    for (int k = 0; k < 3; ++k) event.attendingConnections.emplace_back(platform::Value{{"user_id", "person-" + std::to_string((e + k) % 40)}});
    events.push_back(std::move(event));
  }
  if (!sql.updateOrCreateUserConnections(people) || !sql.updateEventConnectionsCacheForEvents(events)) std::abort();
  appPath = sql.appSQLPath();
}

// The guide of that many events, made when a benchmark first asks for it; the one before goes first.
LargeGuide& guide(int events) {
  static std::unique_ptr<LargeGuide> made;
  if (!made || made->events != events) {
    made.reset();
    made = std::make_unique<LargeGuide>(events);
  }
  return *made;
}

sqlite3* bareOpen(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  return db;
}

// Steps every row and touches every column, as a reader that copies the values out would.
int64_t bareStep(sqlite3* db, const char* sql, const std::vector<std::string>& texts,
                 const std::vector<int>& numbers = {}) {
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
  return bytes;
}

int64_t bareRows(const std::string& path, const char* sql, const std::vector<std::string>& texts,
                 const std::vector<int>& numbers = {}) {
  sqlite3* db = bareOpen(path);
  int64_t bytes = bareStep(db, sql, texts, numbers);
  sqlite3_close(db);
  return bytes;
}

constexpr const char* kDayQuery =
    "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
    "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
    "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e "
    "WHERE ((e.startTime >= ?1 AND e.startTime < ?2) OR (e.startTime <= ?3 AND e.endTime > ?1 AND "
    "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400)) "
    "ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC";

constexpr const char* kDaysQuery =
    "SELECT strftime('%Y-%m-%d', s), strftime('%Y-%m-%d', x), s, x FROM (SELECT DISTINCT e.startTime AS s, "
    "e.endTime AS x FROM kestroval_event e)";

// The busiest day's rows and its listed events' connections, on an open connection with app.db attached:
// what the layer's day list runs.
int64_t bareDayListOn(sqlite3* db, const LargeGuide& g) {
  std::string day = platform::stringWithFormat("2014-05-%02d", kBusiestDay + 1);
  std::string next = platform::stringWithFormat("2014-05-%02d", kBusiestDay + 2);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kDayQuery, -1, &stmt, nullptr);
  std::string bound[] = {day, next + " 04:00:00", next};
  for (int i = 0; i < 3; ++i) sqlite3_bind_text(stmt, i + 1, bound[i].c_str(), -1, SQLITE_TRANSIENT);
  int64_t bytes = 0;
  std::string ids = "[";
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (sqlite3_column_text(stmt, i)) bytes += sqlite3_column_bytes(stmt, i);
    }
    ids += (ids.size() > 1 ? "," : "") + std::to_string(sqlite3_column_int(stmt, 0));
  }
  ids += "]";
  sqlite3_finalize(stmt);
  bytes += bareStep(db, "ATTACH DATABASE ? AS appDB", {g.appPath});
  bytes += bareStep(db,
                    "SELECT ec.event_id, c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, "
                    "c.gender FROM appDB.kestroval_event_connection ec JOIN appDB.kestroval_connection c "
                    "ON c.user_id = ec.user_id WHERE ec.event_id IN (SELECT value FROM json_each(?)) ORDER BY ec.rowid",
                    {ids});
  bytes += bareStep(db, "DETACH DATABASE appDB", {});
  return bytes;
}

int64_t bareDayList(const LargeGuide& g) {
  sqlite3* db = bareOpen(g.path);
  const int64_t bytes = bareDayListOn(db, g);
  sqlite3_close(db);
  return bytes;
}

void BM_DayList_Layer(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  size_t listed = 0, connections = 0;
  for (auto _ : state) {
    auto events = kestroval::SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(
        g.busiestDay, std::nullopt, false);
    listed = events.size();
    connections = 0;
    for (const auto& event : events) connections += event.attendingConnections.size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events"] = static_cast<double>(listed);
  state.counters["connections"] = static_cast<double>(connections);
}

void BM_DayList_BareSQLite(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bareDayList(g));
}

void BM_ListOfDays_Layer(benchmark::State& state) {
  guide(int(state.range(0)));
  size_t days = 0;
  for (auto _ : state) {
    auto list = kestroval::SQLManager::sharedSQLManager().getDatesWithTrackId(std::nullopt);
    days = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["days"] = static_cast<double>(days);
}

void BM_ListOfDays_BareSQLite(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(bareRows(g.path, kDaysQuery, {}));
}

// The statement the list of days ran before, for the record of what changing it saved.
void BM_ListOfDays_EarlierStatementBareSQLite(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bareRows(g.path,
                                      "SELECT DISTINCT strftime('%Y-%m-%d', e.startTime), strftime('%Y-%m-%d', "
                                      "e.endTime), e.startTime, e.endTime FROM kestroval_event e",
                                      {}));
  }
}

// Opening on the schedule screen: the list of days, then the busiest day's list.
void BM_ScheduleOpening_Layer(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) {
    auto days = sql.getDatesWithTrackId(std::nullopt);
    auto events = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(g.busiestDay, std::nullopt, false);
    benchmark::DoNotOptimize(days);
    benchmark::DoNotOptimize(events);
  }
}

// The days and the day's list on one connection: the least that gives what the screen opens with.
void BM_ScheduleOpening_BareSQLite(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  for (auto _ : state) {
    sqlite3* db = bareOpen(g.path);
    benchmark::DoNotOptimize(bareStep(db, kDaysQuery, {}));
    benchmark::DoNotOptimize(bareDayListOn(db, g));
    sqlite3_close(db);
  }
}

void BM_FullTextPage_Layer(benchmark::State& state) {
  guide(int(state.range(0)));
  for (auto _ : state) {
    auto page = kestroval::SQLManager::sharedSQLManager().ftsSearchWithLimitWithOffset("topic", 20, 40);
    benchmark::DoNotOptimize(page);
  }
}

void BM_FullTextPage_BareSQLite(benchmark::State& state) {
  auto& g = guide(int(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bareRows(
        g.path,
        "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id, "
        "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, search.title, "
        "search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
        "FROM search JOIN search_meta ON search.rowid = search_meta.rowid WHERE search MATCH ? "
        "ORDER BY search_meta.type, search_meta.catOrTrack, search_meta.rowid LIMIT ? OFFSET ?",
        {"\"topic*\""}, {20, 40}));  // the pattern the layer makes of the text "topic"
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Size after size, so that each guide is made once.
  for (int events : {1000, 10000}) {
    benchmark::RegisterBenchmark("BM_DayList_Layer", BM_DayList_Layer)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DayList_BareSQLite", BM_DayList_BareSQLite)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListOfDays_Layer", BM_ListOfDays_Layer)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListOfDays_BareSQLite", BM_ListOfDays_BareSQLite)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListOfDays_EarlierStatementBareSQLite", BM_ListOfDays_EarlierStatementBareSQLite)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScheduleOpening_Layer", BM_ScheduleOpening_Layer)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScheduleOpening_BareSQLite", BM_ScheduleOpening_BareSQLite)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FullTextPage_Layer", BM_FullTextPage_Layer)->Arg(events)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FullTextPage_BareSQLite", BM_FullTextPage_BareSQLite)->Arg(events)->Unit(benchmark::kMillisecond);
  }
  // Each pair interleaved, size after size, so that each guide is made once more for the ratios.
  std::vector<bench::Ratio> ratios;
  for (int events : {1000, 10000}) {
    const std::string size = "/" + std::to_string(events);
    const std::string of = ", " + std::to_string(events) + " events";
    ratios.push_back({"busiest day's list" + of + " / bare SQLite", "BM_DayList_Layer" + size, "BM_DayList_BareSQLite" + size});
    ratios.push_back({"list of days" + of + " / bare SQLite", "BM_ListOfDays_Layer" + size, "BM_ListOfDays_BareSQLite" + size});
    ratios.push_back({"schedule opening" + of + " / bare SQLite", "BM_ScheduleOpening_Layer" + size,
                      "BM_ScheduleOpening_BareSQLite" + size});
    ratios.push_back({"full-text page" + of + " / bare SQLite", "BM_FullTextPage_Layer" + size,
                      "BM_FullTextPage_BareSQLite" + size});
  }
  return bench::runWithRatios(argc, argv, ratios);
}
