// One keystroke of the POI list's live search on a guide of 5,000 POIs in one category: the text handed
// to the list as the search bar reports it, the search on the list's width-one queue, and its results
// back on the main queue and in the results table, beside the bare full-text query of the same text on a
// plain SQLite connection. The store's cache of answers is emptied before each keystroke, so every one
// reaches the database as a new text does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/PoiStoreManager.h"
#include "data/SearchPatterns.h"
#include "details/DetailsInstaller.h"
#include "details/pois/PoisViewController.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kPois = 5000;
constexpr const char* kCategory = "1";
// A word in the names of one POI in twenty and the descriptions of as many (500 results), and the name
// of one POI (1 result).
constexpr const char* kText = "lantern";
constexpr const char* kNarrowText = "Lantern Works 1221";

const std::vector<std::string> kWords = {"Harbour", "Lantern", "Copper", "Juniper", "Orchard", "Bluefin", "Northwind",
                                         "Granite", "Willow", "Falcon", "Meadow", "Cobalt", "Saffron", "Tidal",
                                         "Summit", "Ember", "Quarry", "Maple", "Sparrow", "Aurora"};

struct CrowdedExpo {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  CrowdedExpo() {
    auto b = support::installedGuide("poibench", 4, "POI Bench Expo", "UTC");
    b.poiCategory({.id = 1, .name = "Exhibitors"});
    for (int i = 1; i <= kPois; ++i) {
      b.poi({.id = i, .name = kWords[size_t(i) % kWords.size()] + " Works " + std::to_string(i),
             .description = "A stand about " + kWords[size_t(i * 7) % kWords.size()] + " tools, number " + std::to_string(i),
             .label = "Booth " + std::to_string(i), .categories = {1}, .addToDo = "1", .rank = std::to_string(i)});
    }
    b.write();
    kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    kestroval::installDetails();
    guide.openInstalledGuide("poibench", 4);
  }
};

void keystroke(benchmark::State& state, const char* text) {
  CrowdedExpo expo;
  auto screen = kestroval::PoisViewController::create();
  screen->setupWithParameters({{"category", kCategory}});
  screen->view()->layoutIfNeeded();
  auto& wrapper = *screen->searchController();
  screen->tableOrCollectionViewSearchDisplayControllerWillBeginSearch(wrapper);
  size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kestroval::PoiStoreManager::sharedManager().cleanSearchCache();
    state.ResumeTiming();
    screen->tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(wrapper, text);
    screen->waitForSearches();
    support::pumpMainLoop();
    found = screen->searchResults() ? screen->searchResults()->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["results"] = double(found);
}
void PoiListKeystroke(benchmark::State& state) { keystroke(state, kText); }
BENCHMARK(PoiListKeystroke)->Unit(benchmark::kMillisecond);
void PoiListKeystrokeOneResult(benchmark::State& state) { keystroke(state, kNarrowText); }
BENCHMARK(PoiListKeystrokeOneResult)->Unit(benchmark::kMillisecond);

// The statement the data store runs for the list's search, on a fresh connection, every row's texts read.
size_t bareSearch(const std::string& path, const char* text) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id AS id, "
                     "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, "
                     "search.title AS name, search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
                     "FROM search JOIN search_meta ON search.rowid = search_meta.rowid "
                     "WHERE search MATCH ? AND search_meta.type = 'poi' "
                     "AND (? = '' OR instr('|' || search_meta.catOrTrack || '|', '|' || ? || '|') > 0)",
                     -1, &statement, nullptr);
  const std::string pattern = kestroval::fullTextPattern(text);
  sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, kCategory, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 3, kCategory, -1, SQLITE_STATIC);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  sqlite3_close(db);
  return bytes;
}

void bare(benchmark::State& state, const char* text) {
  CrowdedExpo expo;
  const std::string path = (expo.sandbox.documents() / "poibench" / "guide.db").string();
  for (auto _ : state) benchmark::DoNotOptimize(bareSearch(path, text));
}
void BareFullTextQuery(benchmark::State& state) { bare(state, kText); }
BENCHMARK(BareFullTextQuery)->Unit(benchmark::kMillisecond);
void BareFullTextQueryOneResult(benchmark::State& state) { bare(state, kNarrowText); }
BENCHMARK(BareFullTextQueryOneResult)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"POI list keystroke / bare full-text query (500 results)", "PoiListKeystroke",
                                "BareFullTextQuery"},
                               {"POI list keystroke / bare full-text query (1 result)", "PoiListKeystrokeOneResult",
                                "BareFullTextQueryOneResult"}});
}
