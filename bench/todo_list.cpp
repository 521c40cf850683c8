// A to-do list of 2,000 items: opening it, adding one item, moving one and collecting the upload, each
// beside the bare SQL of the same rows, so the ratio is the records' overhead. The add is also measured
// on lists of 10 and 5,000 items: it must cost the same whatever the list's length.
#include <benchmark/benchmark.h>

#include "RatioReport.h"
#include "StoredTodoList.h"
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "data/AppDatabase.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "platform/foundation/Sandbox.h"
#include "service/KTTodoListLocalStore.h"
#include "support/TempSandbox.h"

namespace {

// Also an argument of the add benchmarks, and halved to pick the item that is reordered, so
// changing it moves all of these together.
constexpr int kItems = 2000;

// One application database per list size, each list "7" of that many items.
struct StoredList {
  // Declared first so that the sandbox is in place before the constructor body prepares a database
  // and fills it.
  support::TempSandbox sandbox;
  // Read once the database is prepared; the bare benchmarks open this file directly instead of
  // going through SQLManager.
  std::string path;
  // Counts the adds of both the record and the bare benchmark on this list. It is never reset, so
  // ids and ranks built from it do not repeat when a benchmark function is run again.
  int added = 0;

  explicit StoredList(int items) {
    (void)kestroval::AppDatabase::prepare(kestroval::LegacyData{});
    bench::storeTodoList("7", items);
    path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  }
};

// Builds the list of a size on first request and returns the same one afterwards, still holding
// whatever earlier benchmarks added to it. Callers do this ahead of their timing loop, so storing
// the items is not measured.
StoredList& listOf(int items) {
  static std::map<int, std::unique_ptr<StoredList>> lists;
  auto& list = lists[items];
  if (!list) list = std::make_unique<StoredList>(items);
  // Done on every call, not just the first: another size may have set the home last, and the
  // record benchmarks give SQLManager no path of their own.
  platform::Sandbox::setHome(list->sandbox.home());
  return *list;
}

sqlite3* openBare(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  return db;
}

void exec(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

void BM_OpenList_Records(benchmark::State& state) {
  listOf(kItems);
  for (auto _ : state) benchmark::DoNotOptimize(kestroval::SQLManager::sharedSQLManager().getTodoListWithID("7"));
}
// Registered ahead of the adds, which lengthen the same 2,000-item list.
BENCHMARK(BM_OpenList_Records)->Unit(benchmark::kMillisecond);

void BM_OpenList_Bare(benchmark::State& state) {
  const auto& path = listOf(kItems).path;
  for (auto _ : state) {
    sqlite3* db = openBare(path);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ti.id, ti.edited, ti.received, ti.hidden, tic.title, tic.completed, tic.attachment_name, "
                       "tic.attachment_url, tic.edited, tic.received, tir.rank, tir.edited, tir.received "
                       "FROM kestroval_todo_item AS ti JOIN kestroval_todo_item_content AS tic ON ti.id = tic.id "
                       "JOIN kestroval_todo_item_rank AS tir ON ti.id = tir.id "
                       "WHERE ti.todo_list_id = '7' AND NOT ti.hidden ORDER BY tir.rank",
                       -1, &stmt, nullptr);
    // Column 4 is the title. Adding up its lengths makes SQLite fetch the text of each row and
    // leaves a result that the compiler can't discard.
    int64_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) bytes += sqlite3_column_bytes(stmt, 4);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_OpenList_Bare)->Unit(benchmark::kMillisecond);

// Adds one item per iteration to a list of the given length, as the sheet's delegate does.
void BM_AddItem_Records(benchmark::State& state) {
  // The argument is only the starting length: the list grows by one with each iteration, and the
  // bare benchmark goes on with the same list.
  auto& list = listOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The rank is 100000 plus the counter, so the first item added to a list gets 100001 and the
    // next 100002, each behind the one before.
    auto item = kestroval::KTTodo::initWithInfo(
        {{"todo_list_id", "7"}, {"rank", {{"rank", 100000 + ++list.added}}}, {"content", {{"title", "New"}}}});
    benchmark::DoNotOptimize(item->saveFromClientNewObject());
  }
}
BENCHMARK(BM_AddItem_Records)->Arg(10)->Arg(kItems)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_AddItem_Bare(benchmark::State& state) {
  auto& list = listOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Gives "bare-1", "bare-2" and so on; the prefix sets these rows apart from those the records
    // create.
    const std::string id = "bare-" + std::to_string(++list.added);
    sqlite3* db = openBare(list.path);
    // One transaction around the four writes means a single commit, and so a single wait for the
    // disk, per added item.
    exec(db, "BEGIN EXCLUSIVE TRANSACTION");
    // The new stamp is one above the highest of all lists in the table: if that is 5, the list
    // gets 6.
    exec(db, "UPDATE kestroval_todo_list SET edited = 1, received = (SELECT MAX(received) + 1 FROM kestroval_todo_list) WHERE id = '7'");
    // The item row goes in first; the rank and content rows below repeat its id, the key on which
    // the opening query joins the three tables.
    exec(db, "INSERT INTO kestroval_todo_item (id, todo_list_id, edited, received, hidden) VALUES ('" + id + "', '7', 1, 1, 0)");
    exec(db, "INSERT INTO kestroval_todo_item_rank (id, edited, received, rank) VALUES ('" + id + "', 1, 1, 1)");
    exec(db, "INSERT INTO kestroval_todo_item_content (id, edited, received, title, completed) VALUES ('" + id + "', 1, 1, 'New', 0)");
    exec(db, "COMMIT TRANSACTION");
    sqlite3_close(db);
  }
}
BENCHMARK(BM_AddItem_Bare)->Arg(10)->Arg(kItems)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One rank changed from the client: the rank, its item and its list stamped and written.
void BM_ReorderOne_Records(benchmark::State& state) {
  listOf(kItems);
  auto list = kestroval::SQLManager::sharedSQLManager().getTodoListWithID("7");
  // With 2,000 items this is index 1000, the middle of the list. It is looked up once, outside the
  // loop, so only the change and the save are timed.
  auto rank = list->todoItems()[kItems / 2]->rankObject();
  for (auto _ : state) {
    // Moves the value on each pass, so that no save is handed a rank equal to the one already
    // stored.
    rank->rank += 1;
    benchmark::DoNotOptimize(rank->saveFromClient());
  }
}
BENCHMARK(BM_ReorderOne_Records)->Unit(benchmark::kMicrosecond);

void BM_ReorderOne_Bare(benchmark::State& state) {
  const auto& path = listOf(kItems).path;
  for (auto _ : state) {
    sqlite3* db = openBare(path);
    exec(db, "BEGIN EXCLUSIVE TRANSACTION");
    exec(db, "UPDATE kestroval_todo_list SET edited = 2, received = (SELECT MAX(received) + 1 FROM kestroval_todo_list) WHERE id = '7'");
    // No particular item is meant: the subquery takes whichever id SQLite yields first, and the
    // rank update below repeats it to reach the same item.
    exec(db, "UPDATE kestroval_todo_item SET edited = 2 WHERE id = (SELECT id FROM kestroval_todo_item LIMIT 1)");
    exec(db, "UPDATE kestroval_todo_item_rank SET edited = 2, rank = rank + 1 WHERE id = (SELECT id FROM kestroval_todo_item LIMIT 1)");
    exec(db, "COMMIT TRANSACTION");
    sqlite3_close(db);
  }
}
BENCHMARK(BM_ReorderOne_Bare)->Unit(benchmark::kMicrosecond);

// What an upload sends after one change: the changed parts of the list, as the wire's dictionaries.
void BM_SyncUpChanges_Records(benchmark::State& state) {
  listOf(kItems);
  auto list = kestroval::SQLManager::sharedSQLManager().getTodoListWithID("7");
  // Taken before the save below, so that the change lies after the mark. Read later, the mark
  // could already cover the change and the upload would have nothing to collect.
  const int64_t mark = list->received;
  (void)list->todoItems()[3]->contentObject()->saveFromClient();
  kestroval::KTTodoListLocalStore store;
  // Nothing is modified inside the loop and the mark stays fixed, so each pass collects the same
  // single change.
  for (auto _ : state) benchmark::DoNotOptimize(store.changesSince(mark));
}
BENCHMARK(BM_SyncUpChanges_Records)->Unit(benchmark::kMicrosecond);

void BM_SyncUpChanges_Bare(benchmark::State& state) {
  const auto& path = listOf(kItems).path;
  for (auto _ : state) {
    sqlite3* db = openBare(path);
    sqlite3_stmt* stmt = nullptr;
    // The tests on tic.received and tir.received sit in the ON clauses so that an item with an
    // unchanged part still yields a row. An item at received 2 whose content is at 1 comes back
    // with a NULL title; in the WHERE clause the same test would drop it.
    sqlite3_prepare_v2(db,
                       "SELECT ti.id, tic.title, tir.rank FROM kestroval_todo_item AS ti "
                       "LEFT JOIN kestroval_todo_item_content AS tic ON ti.id = tic.id AND tic.received > 1 "
                       "LEFT JOIN kestroval_todo_item_rank AS tir ON ti.id = tir.id AND tir.received > 1 "
                       "WHERE ti.todo_list_id = '7' AND ti.received > 1",
                       -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SyncUpChanges_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The second and third strings of each entry repeat the names of the benchmark functions above,
  // so renaming a function means changing its entry as well.
  return bench::runWithRatios(
      argc, argv,
      {{"open the list: records / bare SQL", "BM_OpenList_Records", "BM_OpenList_Bare"},
       {"add one item to a 5,000-item list: records / bare SQL", "BM_AddItem_Records", "BM_AddItem_Bare"},
       {"reorder one: records / bare SQL", "BM_ReorderOne_Records", "BM_ReorderOne_Bare"},
       {"collect the upload: records / bare SQL", "BM_SyncUpChanges_Records", "BM_SyncUpChanges_Bare"}});
}
