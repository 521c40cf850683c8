#pragma once
// The rows of one query. It keeps its connection alive until it is released. Columns are read by name
// (the first column of that exact name) or by index; a NULL text reads as none, a NULL number as 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

namespace internal {
struct SQLiteStatement;
}

class ResultSet {
 public:
  explicit ResultSet(std::unique_ptr<internal::SQLiteStatement> statement);
  ~ResultSet();
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;

  // Moves to the next row; false at the end of the rows or on an error (logged), which succeeded() tells
  // apart.
  [[nodiscard]] bool next();
  // After next() gave false: true when the rows simply ended, false when stepping failed.
  bool succeeded() const { return succeeded_; }
  const std::string& errorMessage() const { return errorMessage_; }

  int columnCount() const;
  std::string columnNameForIndex(int index) const;
  // -1 when no column has that exact name.
  int columnIndexForName(std::string_view name) const;
  bool hasColumn(std::string_view name) const { return columnIndexForName(name) >= 0; }
  // columnIndexForName of each name of a list that stays in place and unchanged while the rows are read,
  // such as a record type's columns: worked out for the first row and kept for the next ones.
  std::span<const int> columnIndexesForNames(std::span<const std::string_view> names) const;

  bool columnIndexIsNull(int index) const;
  bool columnIsNull(std::string_view name) const;

  std::optional<std::string> stringForColumnIndex(int index) const;
  std::optional<std::string> stringForColumn(std::string_view name) const;
  int32_t intForColumnIndex(int index) const;
  int32_t intForColumn(std::string_view name) const;
  int64_t longLongIntForColumnIndex(int index) const;
  int64_t longLongIntForColumn(std::string_view name) const;
  double doubleForColumnIndex(int index) const;
  double doubleForColumn(std::string_view name) const;
  bool boolForColumnIndex(int index) const;
  bool boolForColumn(std::string_view name) const;
  // The value as SQLite holds it: integer, double, text, or null (blobs read as text).
  platform::Value objectForColumnIndex(int index) const;

  // Column name -> value for every non-NULL column of the current row (numbers stay numbers). A null
  // Value, with a logged warning, when the row has no columns.
  platform::Value resultDictionaryNoNull() const;

 private:
  std::unique_ptr<internal::SQLiteStatement> statement_;
  // Looked up by the caller's view of a name, without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> columnIndexes_;
  // Each column's name when it is the first column of that name, else empty: a record is read field
  // after field, mostly in the order of its columns, so the column after the last one found is tried first.
  mutable std::vector<std::string> firstNames_;
  mutable int lastFound_ = -1;
  mutable bool indexesBuilt_ = false;
  mutable const std::string_view* indexedNames_ = nullptr;
  mutable std::vector<int> namedIndexes_;
  bool finished_ = false;
  bool succeeded_ = true;
  std::string errorMessage_;
};

}  // namespace kestroval
