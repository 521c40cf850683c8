#pragma once
// The SQLite handles behind Database and ResultSet; included by the data layer's own .cpp files only.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace kestroval::internal {

struct SQLiteConnection;

// Every open connection of the process is known with the thread that opened it, so that a statement meeting
// a lock can tell one its own thread holds (which no wait ever ends) from another thread's.
void rememberConnection(SQLiteConnection* connection);
void forgetConnection(SQLiteConnection* connection);

struct SQLiteConnection {
  sqlite3* db = nullptr;
  std::thread::id owner = std::this_thread::get_id();
  // The file it was opened on, for its wait for another program's lock.
  std::string path;
  // Statements of this connection that failed (prepare, bind or step), counted so that a frame or a
  // transaction can tell that some of its work did not happen even where a caller read no result.
  int failures = 0;
  // Whether a statement that can change the file (its rows or its schema) has run on the connection.
  bool wrote = false;
  // Prepared statements not in use, by their text: a batch running the same statements for every row
  // prepares each once. A statement in use is out of the cache, so the same text run inside its own
  // rows gets a statement of its own.
  std::unordered_map<std::string, sqlite3_stmt*> idleStatements;
  static constexpr size_t kMaximumIdleStatements = 64;

  // A kept statement for the text, ready to bind, or null.
  sqlite3_stmt* takeIdleStatement(std::string_view sql) {
    // A connection opened for one read has none: no need to make a key to look for one.
    if (idleStatements.empty()) return nullptr;
    auto it = idleStatements.find(std::string(sql));
    if (it == idleStatements.end()) return nullptr;
    sqlite3_stmt* stmt = it->second;
    idleStatements.erase(it);
    return stmt;
  }
  // Keeps a statement that is done with for the next run of its text (or finalizes it).
  void giveBack(std::string sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (idleStatements.size() < kMaximumIdleStatements && idleStatements.emplace(std::move(sql), stmt).second) return;
    sqlite3_finalize(stmt);
  }

  ~SQLiteConnection() {
    forgetConnection(this);
    for (auto& [sql, stmt] : idleStatements) sqlite3_finalize(stmt);
    // close_v2 defers the close until every statement of the handle is finalized.
    if (db) sqlite3_close_v2(db);
  }
};

struct SQLiteStatement {
  std::shared_ptr<SQLiteConnection> connection;  // keeps the handle open while rows are read
  sqlite3_stmt* stmt = nullptr;
  std::string sql;  // the text it was prepared from, to be kept under
  ~SQLiteStatement() {
    if (!stmt) return;
    if (connection) {
      connection->giveBack(std::move(sql), stmt);
    } else {
      sqlite3_finalize(stmt);
    }
  }
};

}  // namespace kestroval::internal
