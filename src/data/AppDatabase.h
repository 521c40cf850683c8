#pragma once
// The launch step of the application database: Documents/"app.db" is extracted from the resource
// "appdb.zip" when missing (the prepared file carries the message table), then brought to the current
// schema. When the file is missing and cannot be extracted, nothing runs. What stands at app.db's place and
// cannot be used (not a database, a damaged one, a folder, a link, a file with other names) is kept aside
// under a new name and a fresh one is made; a table the file lost is made again, empty, with the rest of
// the file as it was.
#include <filesystem>

#include "data/AppDatabaseMigrations.h"

namespace kestroval {

class AppDatabase {
 public:
  // True when app.db exists afterwards and the migrations ran.
  static bool prepare(LegacyData legacy);
  // The same with the legacy managers kept in DataController's archive.
  static bool prepare();
  static bool extractSeedIfMissing();
  // Whether the last prepare() failed because another program holds app.db (its lock outlasted the wait).
  static bool lastFailureWasFileInUse();
  // Where the last prepare() kept what stood at app.db's place; empty when it kept nothing aside.
  static std::filesystem::path keptAsideFile();

 private:
  static bool prepareAt(const std::filesystem::path& path, LegacyData legacy);
};

}  // namespace kestroval
