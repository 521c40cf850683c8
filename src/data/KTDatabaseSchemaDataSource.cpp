#include "data/KTDatabaseSchemaDataSource.h"

#include "data/Database.h"
#include "data/ResultSet.h"

namespace kestroval {

bool KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase(std::string_view column, std::string_view table,
                                                               Database& db) {
  // The table-valued form of the pragma takes the table name as a bound value, never as statement text.
  // A read that fails (logged) finds no column.
  bool found = false;
  bool read = db.forEachRow("SELECT name FROM pragma_table_info(?)", {table},
                            [&](const ResultSet& rows) { found = found || rows.stringForColumnIndex(0) == column; });
  return read && found;
}

}  // namespace kestroval
