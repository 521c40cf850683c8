// The notes list opened on a guide with 200, 2,000 and 20,000 notes (the newest 100 about events, the next
// 100 about POIs, the rest free notes): the screen made, shown, its rows on screen laid out with their
// event and POI names and its first frame drawn; beside the same SQL run bare on one connection (the
// guide's notes, the names of the linked objects of the rows on screen) and the rows on screen drawn in
// plain labels (name or text, stored time). Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "GuideSizes.h"
#include "InterleavedRatio.h"
#include "PlainRowsDrawn.h"
#include "SQLiteRows.h"
#include "data/AppDatabase.h"
#include "data/KTNote.h"
#include "data/SQLManager.h"
#include "notes/note/NoteListViewController.h"
#include "notes/note/NoteTableCell.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

constexpr int kGuideId = 3;
constexpr int kLinkedOfEachKind = 100;
const platform::Rect kPhone(0, 0, 320, 568);

struct NotesGuide {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  explicit NotesGuide(int notes) {
    auto b = support::installedGuide("bench", kGuideId, "Bench Expo");
    for (int i = 1; i <= kLinkedOfEachKind; ++i) {
      b.event({.id = i, .name = "Session " + std::to_string(i)});
      b.poi({.id = i, .name = "Booth " + std::to_string(i)});
    }
    b.write();
    guide.openInstalledGuide("bench", kGuideId);
    kestroval::AppDatabase::prepare();
    auto& store = kestroval::SQLManager::sharedSQLManager();
    for (int i = 0; i < notes; ++i) {
      const int type = i < kLinkedOfEachKind ? 1 : i < 2 * kLinkedOfEachKind ? 2 : 3;
      const std::string id = type == 3 ? "free-" + std::to_string(i) : std::to_string(i % kLinkedOfEachKind + 1);
      store.saveNote(kestroval::KTNote(platform::Value{{"guideID", kGuideId}, {"objectType", type}, {"objectID", id},
                                                       {"content", "A note of a few words, number " + std::to_string(i)},
                                                       {"lastUpdated", 1400000000000LL + notes - i}}));
    }
  }
};

void openList(size_t notes) {
  auto list = kestroval::NoteListViewController::create();
  list->view()->setFrame(kPhone);
  list->viewWillAppear(false);
  list->view()->layoutIfNeeded();
  benchmark::DoNotOptimize(list->view()->snapshot(1));
  if (list->notes().size() != notes) std::abort();  // the notes were not all read
}

// The notes, then each shown row's linked event or POI by its id, as the rows name them, all on one
// connection (the guide's file with the application database attached); the shown rows drawn.
void bareNotes(const std::string& appPath, const std::string& guidePath, size_t shownRows) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = bench::openAndPrepare(db, guidePath, "ATTACH DATABASE ? AS appDB");
  sqlite3_bind_text(statement, 1, appPath.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(statement);
  sqlite3_finalize(statement);
  sqlite3_prepare_v2(
      db,
      "SELECT ktn.guide_id AS ktn_guide_id, ktn.object_type AS ktn_object_type, ktn.object_id AS ktn_object_id, "
      "ktn.content AS ktn_content, ktn.last_updated AS ktn_last_updated FROM appDB.kestroval_note AS ktn "
      "WHERE ktn.guide_id = ? ORDER BY ktn.last_updated DESC",
      -1, &statement, nullptr);
  sqlite3_bind_int(statement, 1, kGuideId);
  size_t bytes = 0;
  std::vector<std::pair<int, int>> linked;  // type, id of the shown rows
  std::vector<bench::PlainRow> shown;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    bytes += bench::readRowAsText(statement);
    const int type = sqlite3_column_int(statement, 1);
    if (shown.size() < shownRows) {
      linked.emplace_back(type, std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))));
      shown.push_back({{reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)),
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 4))}});
    }
  }
  sqlite3_finalize(statement);
  for (size_t row = 0; row < linked.size(); ++row) {
    const auto [type, id] = linked[row];
    if (type != 1 && type != 2) continue;
    sqlite3_prepare_v2(db,
                       type == 1 ? "SELECT name FROM kestroval_event WHERE id = ?"
                                 : "SELECT * FROM kestroval_poi WHERE kestroval_poi.id = ?",
                       -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, id);
    if (sqlite3_step(statement) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(statement); ++c)
        if (std::string(sqlite3_column_name(statement, c)) == "name" && sqlite3_column_text(statement, c))
          shown[row].lines[0] = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
    bytes += bench::stepAllRowsReadingText(statement);
  }
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);
  bench::drawPlainRows(shown, kestroval::NoteTableCell::kRowHeight);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  const size_t shownRows = bench::rowsShown(kPhone.size.height - kestroval::NoteListViewController::kFooterHeight,
                                            kestroval::NoteTableCell::kRowHeight);
  for (int count : bench::guideSizes(argc, argv, {200, 2000, 20000})) {
    NotesGuide notes(count);
    const std::string appPath = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    const std::string guidePath = kestroval::SQLManager::sharedSQLManager().sqlPath();
    bench::printInterleavedRatio({"notes list first frame, " + std::to_string(count) + " notes / bare SQL and plain rows", "list",
                                  [count] { openList(static_cast<size_t>(count)); }, "bare SQL and rows",
                                  [&] { bareNotes(appPath, guidePath, shownRows); }},
                                 count >= 20000 ? 9 : 21, count >= 20000 ? 3 : 5);
  }
  return 0;
}
