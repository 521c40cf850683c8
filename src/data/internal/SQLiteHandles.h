#pragma once
// The SQLite handles behind Database and ResultSet; included by the data layer's own .cpp files only.
#include <sqlite3.h>

#include <memory>

namespace kestroval::internal {

struct SQLiteConnection {
  sqlite3* db = nullptr;
  // Statements of this connection that failed (prepare, bind or step), counted so that a frame or a
  // transaction can tell that some of its work did not happen even where a caller read no result.
  int failures = 0;
  ~SQLiteConnection() {
    // close_v2 defers the close until every statement of the handle is finalized.
    if (db) sqlite3_close_v2(db);
  }
};

struct SQLiteStatement {
  std::shared_ptr<SQLiteConnection> connection;  // keeps the handle open while rows are read
  sqlite3_stmt* stmt = nullptr;
  ~SQLiteStatement() {
    if (stmt) sqlite3_finalize(stmt);
  }
};

}  // namespace kestroval::internal
