// The to-do list screen opened on a guide's list of 500, 5,000 and 20,000 items: the screen made, shown,
// its rows on screen laid out and its first frame drawn; beside the same SQL run bare on a fresh
// connection (the list and its visible items in rank order) and the titles of the rows on screen drawn in
// plain labels. Interleaved, the ratio beside each side's time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "InterleavedRatio.h"
#include "PlainRowsDrawn.h"
#include "SQLiteRows.h"
#include "StoredTodoList.h"
#include "data/AppDatabase.h"
#include "data/SQLManager.h"
#include "notes/todo/TaskTableCell.h"
#include "notes/todo/TaskViewController.h"
#include "platform/kit/Screen.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

// Serves both as the guide's id and, turned into text, as the id of its to-do list, so the
// fixture, the stored rows and the id bound in the bare SQL all have to agree on it.
constexpr int kGuideId = 7;

// Members are built in declaration order and destroyed in reverse, so the sandbox exists before
// the other fixtures and before the constructor body prepares the database, and it goes away last.
struct GuideWithTodoList {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  explicit GuideWithTodoList(int items) {
    if (!kestroval::AppDatabase::prepare(kestroval::LegacyData{})) std::abort();
    support::installedGuide("bench", kGuideId, "Bench Expo").write();
    guide.openInstalledGuide("bench", kGuideId);
    bench::storeTodoList(std::to_string(kGuideId), items);
  }
};

void openList(size_t items) {
  auto screen = std::make_shared<kestroval::TaskViewController>();
  screen->view()->setFrame(platform::Rect(0, 0, 320, 568));
  screen->viewWillAppear(false);
  screen->view()->layoutIfNeeded();
  // The snapshot is what forces the drawing; handing it to DoNotOptimize stops the compiler from
  // dropping the result as unused.
  benchmark::DoNotOptimize(screen->view()->snapshot(1));
  if (screen->taskCache().size() != items) std::abort();  // the items were not all read
}

void bareList(const std::string& path) {
  const std::string id = std::to_string(kGuideId);
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = bench::openAndPrepare(
      db, path,
      "SELECT til.id, til.edited, til.received, til.hidden, tild.id, tild.edited, tild.received, tild.title "
      "FROM kestroval_todo_list AS til JOIN kestroval_todo_list_detail AS tild ON til.id = tild.id WHERE til.id = ?",
      SQLITE_OPEN_READWRITE);
  sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  size_t bytes = bench::stepAllRowsReadingText(statement);
  // Same filter and order as a list on screen: hidden items are left out and the rest come by
  // rank, so the first rows stepped are the ones to draw.
  sqlite3_prepare_v2(db,
                     "SELECT ti.id, ti.todo_list_id, ti.edited, ti.received, ti.hidden, tic.id, tic.edited, "
                     "tic.received, tic.title, tic.completed, tic.attachment_name, tic.attachment_url, tir.id, "
                     "tir.edited, tir.received, tir.rank FROM kestroval_todo_item AS ti JOIN "
                     "kestroval_todo_item_content AS tic ON ti.id = tic.id JOIN kestroval_todo_item_rank AS tir "
                     "ON ti.id = tir.id WHERE ti.todo_list_id = ? AND NOT ti.hidden ORDER BY tir.rank",
                     -1, &statement, nullptr);
  sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  // 568 is the height of the frame set in openList. The header bar and the add bar are taken off
  // before dividing into rows, so a change to that frame has to be made here too.
  const size_t wanted = bench::rowsShown(568 - kestroval::TaskViewController::kHeaderBarHeight -
                                             kestroval::TaskViewController::kAddBarHeight,
                                         kestroval::TaskTableCell::kMinimumHeight);
  std::vector<bench::PlainRow> shown;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Every row is read in full, although only the first `wanted` titles are kept, because
    // openList also loads the whole list and not just its visible part. Column 8 is tic.title,
    // counting from 0 at ti.id.
    bytes += bench::readRowAsText(statement);
    if (shown.size() < wanted) shown.push_back({{reinterpret_cast<const char*>(sqlite3_column_text(statement, 8))}});
  }
  // The statement is finalized first because sqlite3_close refuses to close a connection that
  // still has open statements.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  benchmark::DoNotOptimize(bytes);
  bench::drawPlainRows(shown, kestroval::TaskTableCell::kMinimumHeight);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  platform::Screen::usePhone();
  for (int items : {500, 5000, 20000}) {
    // Each size gets its own sandbox and database, torn down at the end of the loop pass before
    // the next size is stored.
    GuideWithTodoList list(items);
    const std::string path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
    // The lambdas run inside this call, so capturing path by reference is enough. The last two
    // arguments are 21 and 5 for 500 and 5,000 items, and 9 and 3 for 20,000.
    bench::printInterleavedRatio({"to-do list first frame, " + std::to_string(items) + " items / bare SQL and plain rows", "list",
                                  [items] { openList(static_cast<size_t>(items)); }, "bare SQL and rows",
                                  [&path] { bareList(path); }},
                                 items >= 20000 ? 9 : 21, items >= 20000 ? 3 : 5);
  }
  return 0;
}
