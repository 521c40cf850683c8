#pragma once
// A one-shot read of a database file: opened read-only, so a missing file is never created.
#include <memory>
#include <string>
#include <string_view>

#include "data/SQLArgument.h"

namespace kestroval {

class ResultSet;

class KTEasyDatabase {
 public:
  // The rows of the query, readable until the result is released; none when the file cannot be opened
  // or the statement fails to prepare.
  static std::unique_ptr<ResultSet> resultSetForQueryOfDatabaseAtPathWithArgumentsInArray(
      std::string_view sql, const std::string& path, const SQLArguments& arguments);
};

}  // namespace kestroval
