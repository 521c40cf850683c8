// Opening the notes list of a guide with 2,000 notes (the read, the rows on screen with their event and
// POI names, laid out), beside the bare query of the same rows on a fresh connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "RatioReport.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/KTNote.h"
#include "data/SQLManager.h"
#include "notes/note/NoteListViewController.h"
#include "platform/kit/TableView.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kNotes = 2000;

// A guide with 100 events and 100 POIs, each with a note; the other 1,800 notes are free notes.
struct NotesGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  NotesGuide() {
    auto b = support::installedGuide("bench", 3, "Bench Expo");
    for (int i = 1; i <= 100; ++i) {
      b.event({.id = i, .name = "Session " + std::to_string(i)});
      b.poi({.id = i, .name = "Booth " + std::to_string(i)});
    }
    b.write();
    guide.openInstalledGuide("bench", 3);
    kestroval::AppDatabase::prepare();
    auto& store = kestroval::SQLManager::sharedSQLManager();
    for (int i = 0; i < kNotes; ++i) {
      const int type = i < 100 ? 1 : i < 200 ? 2 : 3;
      const std::string id = type == 3 ? "free-" + std::to_string(i) : std::to_string(i % 100 + 1);
      store.saveNote(kestroval::KTNote(platform::Value{{"guideID", 3}, {"objectType", type}, {"objectID", id},
                                                       {"content", "A note of a few words, number " + std::to_string(i)},
                                                       {"lastUpdated", 1400000000000 + i}}));
    }
  }
};

void BM_OpenNotesList(benchmark::State& state) {
  NotesGuide notes;
  for (auto _ : state) {
    auto list = kestroval::NoteListViewController::create();
    list->view()->setFrame(platform::Rect(0, 0, 320, 568));
    list->viewWillAppear(false);
    list->view()->layoutIfNeeded();
    list->notesTableView()->layoutIfNeeded();
    if (list->notes().size() != kNotes) state.SkipWithError("the notes were not all read");
    benchmark::DoNotOptimize(list->notes().size());
  }
}
BENCHMARK(BM_OpenNotesList)->Unit(benchmark::kMillisecond);

size_t bareNotes(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT guide_id, object_type, object_id, content, last_updated FROM kestroval_note "
                     "WHERE guide_id = ? ORDER BY last_updated DESC",
                     -1, &statement, nullptr);
  sqlite3_bind_int(statement, 1, 3);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  sqlite3_close(db);
  return bytes;
}

void BM_NotesBareQuery(benchmark::State& state) {
  NotesGuide notes;
  const std::string path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  for (auto _ : state) benchmark::DoNotOptimize(bareNotes(path));
}
BENCHMARK(BM_NotesBareQuery)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv, {{"notes list: open / bare query", "BM_OpenNotesList", "BM_NotesBareQuery"}});
}
