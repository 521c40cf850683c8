#include "data/ResultSet.h"

#include <nlohmann/json.hpp>

#include "data/internal/SQLiteHandles.h"
#include "platform/foundation/Log.h"

namespace kestroval {

ResultSet::ResultSet(std::unique_ptr<internal::SQLiteStatement> statement) : statement_(std::move(statement)) {}
ResultSet::~ResultSet() = default;

bool ResultSet::next() {
  if (finished_ || !statement_ || !statement_->stmt) return false;
  int rc = sqlite3_step(statement_->stmt);
  if (rc == SQLITE_ROW) return true;
  finished_ = true;
  succeeded_ = rc == SQLITE_DONE;
  if (!succeeded_) {
    errorMessage_ = sqlite3_errmsg(statement_->connection->db);
    ++statement_->connection->failures;
    KT_LOG("statement failed while reading rows: " + errorMessage_);
  }
  // A finished statement gives its locks back at once, even while the result set is still held.
  sqlite3_reset(statement_->stmt);
  return false;
}

int ResultSet::columnCount() const { return sqlite3_column_count(statement_->stmt); }

std::string ResultSet::columnNameForIndex(int index) const {
  const char* name = sqlite3_column_name(statement_->stmt, index);
  return name ? name : "";
}

int ResultSet::columnIndexForName(std::string_view name) const {
  if (!indexesBuilt_) {
    int count = columnCount();
    firstNames_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::string column = columnNameForIndex(i);
      if (columnIndexes_.emplace(column, i).second) firstNames_[static_cast<size_t>(i)] = std::move(column);  // first one wins
    }
    indexesBuilt_ = true;
  }
  const size_t next = static_cast<size_t>(lastFound_ + 1);
  if (next < firstNames_.size() && !name.empty() && firstNames_[next] == name) return lastFound_ = static_cast<int>(next);
  auto it = columnIndexes_.find(name);
  if (it == columnIndexes_.end()) return -1;
  return lastFound_ = it->second;
}

std::span<const int> ResultSet::columnIndexesForNames(std::span<const std::string_view> names) const {
  if (names.data() != indexedNames_ || names.size() != namedIndexes_.size()) {
    namedIndexes_.clear();
    for (auto name : names) namedIndexes_.push_back(columnIndexForName(name));
    indexedNames_ = names.data();
  }
  return namedIndexes_;
}

bool ResultSet::columnIndexIsNull(int index) const {
  if (index < 0 || index >= columnCount()) return true;
  return sqlite3_column_type(statement_->stmt, index) == SQLITE_NULL;
}

bool ResultSet::columnIsNull(std::string_view name) const { return columnIndexIsNull(columnIndexForName(name)); }

std::optional<std::string> ResultSet::stringForColumnIndex(int index) const {
  if (index < 0 || index >= columnCount()) return std::nullopt;
  // A NULL value reads as no text.
  const unsigned char* text = sqlite3_column_text(statement_->stmt, index);
  if (!text) return std::nullopt;
  int bytes = sqlite3_column_bytes(statement_->stmt, index);
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

std::optional<std::string> ResultSet::stringForColumn(std::string_view name) const {
  return stringForColumnIndex(columnIndexForName(name));
}

int32_t ResultSet::intForColumnIndex(int index) const {
  if (columnIndexIsNull(index)) return 0;
  return sqlite3_column_int(statement_->stmt, index);
}

int32_t ResultSet::intForColumn(std::string_view name) const { return intForColumnIndex(columnIndexForName(name)); }

int64_t ResultSet::longLongIntForColumnIndex(int index) const {
  if (columnIndexIsNull(index)) return 0;
  return sqlite3_column_int64(statement_->stmt, index);
}

int64_t ResultSet::longLongIntForColumn(std::string_view name) const {
  return longLongIntForColumnIndex(columnIndexForName(name));
}

double ResultSet::doubleForColumnIndex(int index) const {
  if (columnIndexIsNull(index)) return 0.0;
  return sqlite3_column_double(statement_->stmt, index);
}

double ResultSet::doubleForColumn(std::string_view name) const {
  return doubleForColumnIndex(columnIndexForName(name));
}

bool ResultSet::boolForColumnIndex(int index) const { return intForColumnIndex(index) != 0; }

bool ResultSet::boolForColumn(std::string_view name) const { return boolForColumnIndex(columnIndexForName(name)); }

platform::Value ResultSet::objectForColumnIndex(int index) const {
  if (columnIndexIsNull(index)) return nullptr;
  switch (sqlite3_column_type(statement_->stmt, index)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(statement_->stmt, index);
    case SQLITE_FLOAT: return sqlite3_column_double(statement_->stmt, index);
    default: return *stringForColumnIndex(index);
  }
}

platform::Value ResultSet::resultDictionaryNoNull() const {
  int count = columnCount();
  if (count <= 0) {
    KT_LOG("Warning: There seem to be no columns in this set.");
    return nullptr;
  }
  // Read once per column, straight into the object: a search reads hundreds of rows this way.
  platform::Value dict = platform::Value::object();
  auto& members = dict.get_ref<platform::Value::object_t&>();
  sqlite3_stmt* stmt = statement_->stmt;
  for (int i = 0; i < count; ++i) {
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL) continue;
    const char* name = sqlite3_column_name(stmt, i);
    platform::Value value;
    if (type == SQLITE_INTEGER) {
      value = sqlite3_column_int64(stmt, i);
    } else if (type == SQLITE_FLOAT) {
      value = sqlite3_column_double(stmt, i);
    } else {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      value = std::string(text ? reinterpret_cast<const char*>(text) : "", text ? sqlite3_column_bytes(stmt, i) : 0);
    }
    members.insert_or_assign(name ? name : "", std::move(value));
  }
  return dict;
}

}  // namespace kestroval
