// The data layer beside bare SQLite on a large generated guide: each layer benchmark has a twin that runs
// the same SELECTs on one bare connection, so the ratio of the two (printed at the end from interleaved
// rounds) is the layer's overhead.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RatioReport.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "support/GuideBuilder.h"
#include "support/TempSandbox.h"

namespace {

// Generates one guide, opens it in the shared SQLManager and times operations on it, through the
// manager and through plain sqlite3 calls on the same database file. guide() builds the guide on
// its first call and the benchmarks share that one instance, so each calls it ahead of its timing
// loop, where the cost of building is not counted. The bare side takes only the path from it,
// while the manager's side relies on the constructor having opened the guide. main pairs the
// benchmarks by their registered names.
constexpr int kEvents = 10000;
constexpr int kPois = 5000;
constexpr int kCategories = 50;
constexpr int kMenuItems = 200;

// The sandbox is the first member, so it is set up before the constructor body writes the guide
// and is destroyed last.
struct LargeGuide {
  support::TempSandbox sandbox;
  std::string path;

  LargeGuide() {
    auto builder = support::GuideBuilder::inDocuments("large");
    for (int t = 1; t <= 20; ++t) builder.track({.id = t, .name = "Track " + std::to_string(t)});
    for (int c = 1; c <= kCategories; ++c) builder.poiCategory({.id = c, .name = "Category " + std::to_string(c)});
    for (int e = 1; e <= kEvents; ++e) {
      // The two track ids stay within 1 to 20 and always differ, since 7 is not a multiple of 20:
      // event 15 gets tracks 16 and 3.
      builder.event({.id = e,
                     .name = "Event " + std::to_string(e),
                     .description = "A talk about topic " + std::to_string(e % 97),
                     .tracks = {e % 20 + 1, (e + 7) % 20 + 1}});
    }
    for (int p = 1; p <= kPois; ++p) {
      // Both categories stay within 1 to 50. They coincide when p is a multiple of 25 (25 gives 26
      // twice) and differ otherwise (6 gives 7 and 43).
      builder.poi({.id = p,
                   .name = "Exhibitor " + std::to_string(p),
                   .label = "Booth " + std::to_string(p),
                   .categories = {p % kCategories + 1, (p * 7) % kCategories + 1}});
    }
    for (int m = 1; m <= kMenuItems; ++m) {
      // Four of the 200 items link to each category: category 50 is in items 49, 99, 149 and 199.
      builder.menuItem({.id = m,
                        .name = "Item " + std::to_string(m),
                        .url = "kestroval://guide/1/pois/?category=" + std::to_string(m % kCategories + 1)});
    }
    builder.write();
    path = builder.databasePath().string();
    // Opening comes after write(), and leaves the shared manager on this guide for the benchmarks
    // that do not open it themselves.
    kestroval::SQLManager::sharedSQLManager().initWithGuidePid("large");
  }
};

LargeGuide& guide() {
  static LargeGuide g;
  return g;
}

// The file opened the way the layer opens a connection (read-write, used by this thread alone).
sqlite3* bareOpen(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  return db;
}

// Runs the statement on an open connection and reads every column of every row as the layer's record
// reads it: the named integer columns as integers, every other column as text.
int64_t bareSelectOn(sqlite3* db, const char* sql, std::initializer_list<std::string_view> integerColumns,
                     const char* boundText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (boundText) sqlite3_bind_text(stmt, 1, boundText, -1, SQLITE_TRANSIENT);
  const int columns = sqlite3_column_count(stmt);
  // Column names are matched once per statement, before the first step, so the row loop only tests
  // a flag by index.
  std::vector<bool> integer(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    integer[static_cast<size_t>(i)] = std::find(integerColumns.begin(), integerColumns.end(),
                                                std::string_view(sqlite3_column_name(stmt, i))) != integerColumns.end();
  }
  int64_t bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i) {
      if (integer[static_cast<size_t>(i)]) {
        // An integer adds its value and a text its length, so the total is no true size; it makes
        // the result depend on every column read.
        bytes += sqlite3_column_int(stmt, i);
        continue;
      }
      // The text is fetched before its length, because sqlite3_column_bytes then gives the length
      // of the converted UTF-8. A NULL column yields a null pointer and adds nothing.
      const unsigned char* text = sqlite3_column_text(stmt, i);
      if (text) bytes += sqlite3_column_bytes(stmt, i);
    }
  }
  sqlite3_finalize(stmt);
  return bytes;
}

// One statement on a connection of its own.
int64_t bareSelect(const std::string& path, const char* sql, std::initializer_list<std::string_view> integerColumns,
                   const char* boundText = nullptr) {
  // Opening and closing happen inside the call, so a benchmark that loops over it times a fresh
  // connection on every pass.
  sqlite3* db = bareOpen(path);
  const int64_t bytes = bareSelectOn(db, sql, integerColumns, boundText);
  sqlite3_close(db);
  return bytes;
}

void BM_OpenGuide_Layer(benchmark::State& state) {
  guide();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) {
    sql.initWithGuidePid("large");
    benchmark::DoNotOptimize(sql.tracksCache());
  }
}
BENCHMARK(BM_OpenGuide_Layer);

// The three reads on one connection: the least that gives what opening a guide keeps.
void BM_OpenGuide_Bare(benchmark::State& state) {
  const auto& path = guide().path;
  for (auto _ : state) {
    sqlite3* db = bareOpen(path);
    benchmark::DoNotOptimize(bareSelectOn(db, "SELECT version FROM schema_info", {"version"}));
    benchmark::DoNotOptimize(bareSelectOn(db, "SELECT * FROM kestroval_schedule", {"id", "guide_id"}));
    benchmark::DoNotOptimize(bareSelectOn(db, "SELECT * FROM kestroval_menuitem ORDER BY rank", {"id"}));
    sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenGuide_Bare);

void BM_PoisFromCategory_Layer(benchmark::State& state) {
  guide();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) benchmark::DoNotOptimize(sql.getPoisFromCategoryId(7));
}
BENCHMARK(BM_PoisFromCategory_Layer);

void BM_PoisFromCategory_Bare(benchmark::State& state) {
  const auto& path = guide().path;
  for (auto _ : state) {
    // Bars around both the list and the id make the match a whole id: 7|43 becomes |7|43| and
    // contains |7|, while 17|20 does not. Category 7 belongs to the POIs whose id leaves 6 or 8
    // when divided by 50, so 200 of the 5,000 rows match.
    benchmark::DoNotOptimize(bareSelect(
        path, "SELECT * FROM kestroval_poi WHERE instr('|' || categories || '|', '|' || ? || '|') > 0", {"id"}, "7"));
  }
}
BENCHMARK(BM_PoisFromCategory_Bare);

void BM_MenuItemsQuery_Layer(benchmark::State& state) {
  guide();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (auto _ : state) {
    sql.storeMenuItems();
    benchmark::DoNotOptimize(sql.getMenuItems());
  }
}
BENCHMARK(BM_MenuItemsQuery_Layer);

void BM_MenuItemsQuery_Bare(benchmark::State& state) {
  const auto& path = guide().path;
  for (auto _ : state) benchmark::DoNotOptimize(bareSelect(path, "SELECT * FROM kestroval_menuitem ORDER BY rank", {"id"}));
}
BENCHMARK(BM_MenuItemsQuery_Bare);

// Served from the cache: no SQL at all.
void BM_MenuItemForCategory_Cache(benchmark::State& state) {
  guide();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  sql.initWithGuidePid("large");
  // Categories 49 and 50 are the highest ones, linked from items 48, 98, 148 and 198 and from
  // items 49, 99, 149 and 199.
  for (auto _ : state) benchmark::DoNotOptimize(sql.menuItemForPOICategoryWithIDs({"49", "50"}));
}
BENCHMARK(BM_MenuItemForCategory_Cache);

}  // namespace

int main(int argc, char** argv) {
  std::printf("MenuItemForCategory_Cache has no bare twin: it runs no SQL, it reads what opening the guide kept\n");
  // Each entry holds a title, the layer's benchmark and its bare twin, in the order of the
  // division. The names are plain strings, so renaming a benchmark function means changing its
  // entry here too.
  return bench::runWithRatios(argc, argv,
                              {{"opening a guide / bare selects", "BM_OpenGuide_Layer", "BM_OpenGuide_Bare"},
                               {"points of a category / bare select", "BM_PoisFromCategory_Layer",
                                "BM_PoisFromCategory_Bare"},
                               {"menu items stored and read / bare select", "BM_MenuItemsQuery_Layer",
                                "BM_MenuItemsQuery_Bare"}});
}
