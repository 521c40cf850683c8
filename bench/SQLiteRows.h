#pragma once
// The bare side of the data benchmarks: a prepared statement stepped to its end with every column read
// as text, as the data store reads its rows; answers the bytes read, and finalizes the statement.
#include <sqlite3.h>

#include <cstddef>
#include <string>

namespace bench {

inline size_t stepAllRowsReadingText(sqlite3_stmt* statement) {
  size_t bytes = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const unsigned char* text = sqlite3_column_text(statement, c);
      if (text) bytes += std::char_traits<char>::length(reinterpret_cast<const char*>(text));
    }
  }
  sqlite3_finalize(statement);
  return bytes;
}

}  // namespace bench
