#include "data/KTDatabaseSchemaDataSource.h"

#include "data/Database.h"
#include "data/ResultSet.h"

namespace kestroval {

bool KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase(std::string_view column, std::string_view table,
                                                               Database& db) {
  // The table-valued form of the pragma takes the table name as a bound value, never as statement text.
  auto rows = db.executeQuery("SELECT name FROM pragma_table_info(?)", {table});
  if (!rows) return false;
  while (rows->next()) {
    if (rows->stringForColumnIndex(0) == column) return true;
  }
  return false;
}

}  // namespace kestroval
