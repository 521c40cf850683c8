#include "data/KTEasyDatabase.h"

#include "data/Database.h"
#include "data/ResultSet.h"

namespace kestroval {

std::unique_ptr<ResultSet> KTEasyDatabase::resultSetForQueryOfDatabaseAtPathWithArgumentsInArray(
    std::string_view sql, const std::string& path, const SQLArguments& arguments) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadOnly)) return nullptr;
  // The result set keeps the handle alive after db goes out of scope.
  return db.executeQuery(sql, arguments);
}

}  // namespace kestroval
