// Storing 1,000 messages of an inbox as the poller does (one transaction each) and reading the inbox's
// unread count, beside the same work in bare SQL on one connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include <nlohmann/json.hpp>

#include "RatioReport.h"
#include "data/AppDatabase.h"
#include "data/KTMessage.h"
#include "data/SQLManager.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

// Times batches of inserts, each followed by one unread count, once through SQLManager and once
// with a prepared statement. Each benchmark function makes its own home and starts its ids at 1,
// and the ids run on from one pass to the next, so every insert adds a new row. The table
// therefore grows during a run, and later counts cover more messages.
constexpr int kMessages = 1000;

// Every third id is marked read, so ids 1 to 1,000 leave 667 unread. The bare twin binds these
// same values by hand, so a change here has to be made there as well.
kestroval::KTMessage benchMessage(int64_t id) {
  return kestroval::KTMessage(platform::Value{{"id", id},
                                              {"title", "Message " + std::to_string(id)},
                                              {"text", "A few words from the organisers."},
                                              {"has_read", id % 3 == 0 ? 1 : 0},
                                              {"guide_id", 7},
                                              {"inbox_id", 4},
                                              {"post_date", "2026-06-01 09:30:00"},
                                              {"author_name", "The Organisers"}});
}

// The sandbox and clock are members, so both exist before the constructor body prepares the
// application database.
struct BenchMessagesHome {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  BenchMessagesHome() { kestroval::AppDatabase::prepare(); }
};

void BM_InsertMessagesAndCountUnread(benchmark::State& state) {
  BenchMessagesHome home;
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  int64_t next = 1;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) sql.insertMessage(benchMessage(next++));
    benchmark::DoNotOptimize(sql.getUnreadMessageCountForInbox("4"));
  }
}
BENCHMARK(BM_InsertMessagesAndCountUnread)->Unit(benchmark::kMillisecond);

void BM_BareInsertMessagesAndCountUnread(benchmark::State& state) {
  BenchMessagesHome home;
  const std::string path = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  int64_t next = 1;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* insert = nullptr;
    // OR IGNORE skips an id that is already stored without an error, so a repeated id would time a
    // skipped row instead of an insert.
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO kestroval_message (title, text, has_read, guide_id, inbox_id, post_date, "
                       "author_name, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < kMessages; ++i, ++next) {
      // The transaction stays inside the loop so that the cost of a commit is paid for each
      // message, as on the other side.
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      const std::string title = "Message " + std::to_string(next);
      // The title's buffer is gone at the end of this pass, so SQLite has to copy it; the literals
      // below outlive the statement and need no copy.
      sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, "A few words from the organisers.", -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, next % 3 == 0 ? 1 : 0);
      sqlite3_bind_int(insert, 4, 7);
      sqlite3_bind_int(insert, 5, 4);
      sqlite3_bind_text(insert, 6, "2026-06-01 09:30:00", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 7, "The Organisers", -1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 8, next);
      sqlite3_step(insert);
      // A statement that has been stepped refuses new bindings until it is reset.
      sqlite3_reset(insert);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(id) FROM kestroval_message WHERE inbox_id = ? AND has_read = 0", -1, &count, nullptr);
    sqlite3_bind_text(count, 1, "4", -1, SQLITE_STATIC);
    sqlite3_step(count);
    benchmark::DoNotOptimize(sqlite3_column_int(count, 0));
    // Both statements are finalized before the close, since sqlite3_close refuses a connection
    // that still has open ones.
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_BareInsertMessagesAndCountUnread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithRatios(argc, argv,
                              {{"1,000 messages stored and counted / bare SQL", "BM_InsertMessagesAndCountUnread",
                                "BM_BareInsertMessagesAndCountUnread"}});
}
