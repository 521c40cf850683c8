// One keystroke of the POI list's live search on a guide of 5,000 POIs in one category, the list shown on
// a phone: the text handed to the list as the search bar reports it, the search on the list's width-one
// queue, and its results back on the main queue and laid out in the results table on screen, beside the
// bare full-text query of the same text on a plain SQLite connection opened as the store opens one.
// Between two keystrokes a moment passes and the store's cache of answers is emptied, so every keystroke
// reaches the database as a new text does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "ShownScreen.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/PoiStoreManager.h"
#include "data/PoiSQLStore.h"
#include "data/SearchPatterns.h"
#include "details/DetailsInstaller.h"
#include "details/pois/PoisViewController.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/MainStackRoot.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kPois = 5000;
constexpr const char* kCategory = "1";
// A word in the names of one POI in twenty and the descriptions of as many (500 results), and the name
// of one POI (1 result).
constexpr const char* kText = "lantern";
constexpr const char* kNarrowText = "Lantern Works 1221";
constexpr double kPauseBetweenKeystrokes = 0.5;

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

// The list as the person has it while searching: shown on a phone, open on the crowded category, the
// search begun and its results table on screen.
class SearchingList {
 public:
  SearchingList() : screen_(kestroval::PoisViewController::create()) {
    screen_->setupWithParameters({{"category", kCategory}});
    support::showAsMainStackRoot(shown_.window, screen_);
    screen_->searchController()->setActive(true);
    screen_->searchBar()->typeText(kText);
    type(kText);
  }
  // What happens between two keystrokes: a moment passes (the last one's progress overlay fades out and
  // goes, as it does while the person types), and the store forgets its answers, so that every text
  // reaches the database as a new text does.
  static void pauseBetweenKeystrokes() {
    support::runMainLoopFor(kPauseBetweenKeystrokes);
    kestroval::PoiStoreManager::sharedManager().cleanSearchCache();
  }
  size_t viewsOnScreen() const { return screen_->view()->subviews().size(); }
  // One keystroke as the search bar reports it, up to its results laid out in the results table.
  size_t type(const char* text) {
    auto wrapper = screen_->searchController();
    screen_->tableOrCollectionViewSearchDisplayControllerShouldReloadViewForSearchString(*wrapper, text);
    screen_->waitForSearches();
    support::pumpMainLoop();
    wrapper->searchResultsTableView()->layoutIfNeeded();
    return screen_->searchResults() ? screen_->searchResults()->size() : 0;
  }
  size_t rowsShown() const { return screen_->searchController()->searchResultsTableView()->visibleCells().size(); }

 private:
  bench::ShownScreen shown_;
  std::shared_ptr<kestroval::PoisViewController> screen_;
};

void keystroke(benchmark::State& state, const char* text) {
  CrowdedExpo expo;
  SearchingList list;
  size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SearchingList::pauseBetweenKeystrokes();
    state.ResumeTiming();
    found = list.type(text);
    benchmark::DoNotOptimize(found);
  }
  state.counters["results"] = double(found);
  state.counters["rows shown"] = double(list.rowsShown());
  state.counters["views"] = double(list.viewsOnScreen());
}
void PoiListKeystroke(benchmark::State& state) { keystroke(state, kText); }
BENCHMARK(PoiListKeystroke)->Unit(benchmark::kMillisecond);
void PoiListKeystrokeOneResult(benchmark::State& state) { keystroke(state, kNarrowText); }
BENCHMARK(PoiListKeystrokeOneResult)->Unit(benchmark::kMillisecond);

// The statement the data store runs for the list's search, on a fresh connection opened as the store opens
// one (read-write, its busy wait, foreign keys on), every row's texts read.
size_t bareSearch(const std::string& path, const char* text) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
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
  const int status = bench::runWithRatios(
      argc, argv,
      {{"POI list keystroke / bare full-text query (500 results)", "PoiListKeystroke", "BareFullTextQuery"},
       {"POI list keystroke / bare full-text query (1 result)", "PoiListKeystrokeOneResult", "BareFullTextQueryOneResult"}});
  if (status != 0) return status;
  // The search runs on the list's own queue: the wall time is the figure; the cpu one counts the main
  // thread only.
  std::printf("\nInterleaved (the figures to quote, wall time):\n");
  CrowdedExpo expo;
  SearchingList list;
  const std::string path = (expo.sandbox.documents() / "poibench" / "guide.db").string();
  for (const char* text : {kText, kNarrowText}) {
    bench::printInterleavedRatio({std::string("POI list keystroke / bare full-text query (\"") + text + "\")",
                                  "keystroke", [&list, text] { benchmark::DoNotOptimize(list.type(text)); },
                                  "bare query", [&path, text] { benchmark::DoNotOptimize(bareSearch(path, text)); },
                                  SearchingList::pauseBetweenKeystrokes});
  }
  // What is left of the difference lies mostly here: the store's rows are dictionaries.
  bench::printInterleavedRatio({"the store's search alone / bare full-text query (\"lantern\")", "store's search",
                                [] {
                                  benchmark::DoNotOptimize(
                                      kestroval::PoiSQLStore(std::string("poibench")).poiSearchForStringWithCategory(kText, kCategory));
                                },
                                "bare query", [&path] { benchmark::DoNotOptimize(bareSearch(path, kText)); }});
  return 0;
}
