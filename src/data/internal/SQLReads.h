#pragma once
// Reading rows into records with the end of the rows told apart from an error. Used by the data layer's
// own .cpp files only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Database.h"
#include "data/QueryResult.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"

namespace kestroval::internal {

// What a record type's row mapper makes of one row (the record, or a shared pointer to it).
template <class Record>
using RowModel = decltype(Record::modelFromResultSet(std::declval<const ResultSet&>()));

// Every row as a record; a failure (already logged by the connection) when the rows did not all arrive.
// Room for atMost records is made first when the caller knows a bound: long lists are then read into
// place rather than moved each time the list outgrows its memory.
template <class Record>
QueryResult<RowModel<Record>> readAll(Database& db, std::string_view sql, const SQLArguments& arguments = {},
                                      size_t atMost = 0) {
  std::vector<RowModel<Record>> records;
  records.reserve(atMost);
  if (!db.forEachRow(sql, arguments, [&](const ResultSet& rows) { records.push_back(Record::modelFromResultSet(rows)); }))
    return QueryResult<RowModel<Record>>::failure();
  return records;
}

// The first row's record; none for no row and for a failure (logged, and counted on the connection so
// that the frame around it reports it).
template <class Record>
std::optional<RowModel<Record>> readFirst(Database& db, std::string_view sql, const SQLArguments& arguments = {}) {
  std::optional<RowModel<Record>> record;
  (void)db.forFirstRow(sql, arguments, [&](const ResultSet& rows) { record = Record::modelFromResultSet(rows); });
  return record;
}

// A database file that is not there holds no rows: reading it is not a failure.
inline bool isMissingFile(const std::string& path) {
  std::error_code error;
  return path.empty() || !std::filesystem::exists(path, error);
}

// The reading frame around a fill of the result: the result fails when the frame reports a failure of
// the open or of any statement, except that a file which does not exist reads as empty.
template <class Record, class Fill>
QueryResult<Record> selectInto(SQLManager& manager, const std::string& path, Fill&& fill) {
  QueryResult<Record> records;
  bool ok = manager.openDBAndSelectStatements(path, [&](Database& db) { fill(db, records); });
  if (ok) return records;
  if (isMissingFile(path)) return {};
  return QueryResult<Record>::failure();
}

template <class Record>
QueryResult<RowModel<Record>> selectAll(SQLManager& manager, const std::string& path, std::string_view sql,
                                        const SQLArguments& arguments = {}) {
  return selectInto<RowModel<Record>>(manager, path, [&](Database& db, QueryResult<RowModel<Record>>& out) {
    out = readAll<Record>(db, sql, arguments);
  });
}

// The first record of a read in the frame. A failure has been logged where it happened and reads as none:
// callers of single-record reads treat a missing record and an unreadable one alike.
template <class Record>
auto selectFirst(SQLManager& manager, const std::string& path, std::string_view sql,
                 const SQLArguments& arguments = {}) {
  std::optional<RowModel<Record>> record;
  if (!manager.openDBAndSelectStatements(path, [&](Database& db) { record = readFirst<Record>(db, sql, arguments); }))
    record.reset();
  return record;
}

}  // namespace kestroval::internal
