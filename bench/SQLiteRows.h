#pragma once
// The bare side of the data benchmarks: a prepared statement stepped to its end with every column read
// as text, as the data store reads its rows; answers the bytes read, and finalizes the statement.
#include <sqlite3.h>

#include <cstddef>
#include <string>

namespace bench {

// A fresh connection to the file (kept in `db`, closed by the caller) and one statement prepared on it.
inline sqlite3_stmt* openAndPrepare(sqlite3*& db, const std::string& path, const std::string& sql,
                                    int flags = SQLITE_OPEN_READONLY) {
  sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  return statement;
}

// Every column of the statement's current row read as text; answers the bytes read.
inline size_t readRowAsText(sqlite3_stmt* statement) {
  size_t bytes = 0;
  for (int c = 0; c < sqlite3_column_count(statement); ++c) {
    const unsigned char* text = sqlite3_column_text(statement, c);
    if (text) bytes += std::char_traits<char>::length(reinterpret_cast<const char*>(text));
  }
  return bytes;
}

inline size_t stepAllRowsReadingText(sqlite3_stmt* statement) {
  size_t bytes = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) bytes += readRowAsText(statement);
  sqlite3_finalize(statement);
  return bytes;
}

}  // namespace bench
