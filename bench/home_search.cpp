// In-guide search on a guide of 10,000 events in 20 tracks, each with a schedule menu item: the first page
// of a search through the engine (query, menu-item lookups, grouping) beside the bare full-text query of
// that page on a plain SQLite connection, and scrolling through 10 pages of the same search.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

#include "RatioReport.h"
#include "SQLiteRows.h"
#include "data/GuideDataManager.h"
#include "data/SearchPatterns.h"
#include "home/search/GuideSearchDataSource.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace {

// Times a guide search two ways over one prepared database: through the data source that returns
// grouped pages, and as a plain SQL query on a connection of its own. Both sides take their data
// from guide(), which builds, writes and loads the guide the first time it is called. The engine
// benchmarks then search the current guide held by the shared manager, while the bare ones need
// just the path of the database. main() pairs the timings by benchmark name and prints each engine
// figure against its bare twin.
constexpr int kEvents = 10000;
constexpr int kTracks = 20;
constexpr int kPage = 20;
constexpr const char* kText = "topic";

struct LargeGuide {
  // Declared first, so it is set up before the constructor body writes the guide and torn down
  // after the other members.
  support::TempSandbox sandbox;
  std::string path;

  LargeGuide() {
    auto builder = support::installedGuide("large", 1, "Large");
    for (int t = 1; t <= kTracks; ++t) {
      builder.track({.id = t});
      builder.menuItem({.name = "Track " + std::to_string(t),
                        .url = "kestroval://guide/1/schedule/?track=" + std::to_string(t)});
    }
    for (int e = 1; e <= kEvents; ++e) {
      // The word searched for stands in each description, so the whole guide is a candidate.
      // Tracks are dealt round: event 19 goes to track 20 and event 20 to track 1, giving each
      // track 500 events.
      builder.event({.id = e,
                     .name = "Event " + std::to_string(e),
                     .description = "A talk about topic " + std::to_string(e % 97),
                     .tracks = {e % kTracks + 1}});
    }
    // The database has to be written before the manager loads it by the same name and edition
    // number.
    builder.write();
    path = builder.databasePath().string();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("large", 1);
  }
};

// Built on the first call and kept until the program ends, so the benchmarks share one guide and
// its set-up stays out of the timed loops.
LargeGuide& guide() {
  static LargeGuide g;
  return g;
}

void BM_FirstPage_Engine(benchmark::State& state) {
  guide();
  auto current = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
  for (auto _ : state) {
    auto page = kestroval::GuideSearchDataSource::performSearchWithStringOffsetLimitTypeWithGuide(kText, 0, kPage, 0,
                                                                                                   current);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_FirstPage_Engine)->Unit(benchmark::kMillisecond);

// The same statement the data store runs, on a fresh connection as the store opens one, rows stepped
// and their texts read.
size_t barePage(const std::string& path, int offset) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  // The rowid ends the sort order and breaks ties, so successive offsets neither repeat nor skip a
  // row.
  sqlite3_prepare_v2(db,
                     "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id, "
                     "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, "
                     "search.title, search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
                     "FROM search JOIN search_meta ON search.rowid = search_meta.rowid WHERE search MATCH ? "
                     "ORDER BY search_meta.type, search_meta.catOrTrack, search_meta.rowid LIMIT ? OFFSET ?",
                     -1, &statement, nullptr);
  std::string pattern = kestroval::fullTextPattern(kText);
  sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(statement, 2, kPage);
  sqlite3_bind_int(statement, 3, offset);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  sqlite3_close(db);
  return bytes;
}

void BM_FirstPage_BareQuery(benchmark::State& state) {
  auto& g = guide();
  for (auto _ : state) benchmark::DoNotOptimize(barePage(g.path, 0));
}
BENCHMARK(BM_FirstPage_BareQuery)->Unit(benchmark::kMillisecond);

void BM_TenPages_Engine(benchmark::State& state) {
  guide();
  auto current = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
  for (auto _ : state) {
    int offset = 0;
    for (int page = 0; page < 10; ++page) {
      auto result = kestroval::GuideSearchDataSource::performSearchWithStringOffsetLimitTypeWithGuide(
          kText, offset, kPage, 0, current);
      // The next page starts where the result says it ended, so the pages have to be fetched in
      // order; the bare twin computes its offsets as 0, 20, up to 180.
      offset = result.currentOffset;
      benchmark::DoNotOptimize(result);
    }
  }
}
BENCHMARK(BM_TenPages_Engine)->Unit(benchmark::kMillisecond);

void BM_TenPages_BareQuery(benchmark::State& state) {
  auto& g = guide();
  for (auto _ : state) {
    for (int page = 0; page < 10; ++page) benchmark::DoNotOptimize(barePage(g.path, page * kPage));
  }
}
BENCHMARK(BM_TenPages_BareQuery)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must equal those of the registered functions; renaming a benchmark means changing it
// here too.
int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"first page: engine / bare query", "BM_FirstPage_Engine", "BM_FirstPage_BareQuery"},
                               {"ten pages: engine / bare query", "BM_TenPages_Engine", "BM_TenPages_BareQuery"}});
}
