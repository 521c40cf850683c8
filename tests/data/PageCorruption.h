#pragma once
// Damages one leaf page of a table in a closed database file, so that a scan of the table reads the rows
// before that page and then fails with "database disk image is malformed", as a file broken on disk does.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline void corruptMiddleLeafPage(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<int> leaves;
  int pageSize = 0;
  sqlite3_stmt* stmt = nullptr;
  // In tree order, so that the rows before the middle leaf come back before the damage is met.
  sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path", -1, &stmt,
                     nullptr);
  sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) leaves.push_back(sqlite3_column_int(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  ASSERT_GE(leaves.size(), 3u) << "the table needs rows on several pages";
  ASSERT_GT(pageSize, 0);

  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(file);
  file.seekp(static_cast<std::streamoff>(leaves[leaves.size() / 2] - 1) * pageSize);
  const std::string garbage(static_cast<size_t>(pageSize), '\xff');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  ASSERT_TRUE(file);
}

}  // namespace testing_support
