#pragma once
#include <string_view>

namespace kestroval {

class Database;

class KTDatabaseSchemaDataSource {
 public:
  // True when the table has a column of exactly that name (letter case counts); false for a missing table.
  static bool existsColumnInTableOfDatabase(std::string_view column, std::string_view table, Database& db);
};

}  // namespace kestroval
