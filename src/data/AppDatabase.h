#pragma once
// The launch step of the application database: Documents/"app.db" is extracted from the resource
// "appdb.zip" when missing (the prepared file carries the message table), then brought to the current
// schema. When the file is missing and cannot be extracted, nothing runs.
#include "data/AppDatabaseMigrations.h"

namespace kestroval {

class AppDatabase {
 public:
  // True when app.db exists afterwards and the migrations ran.
  static bool prepare(LegacyData legacy);
  // The same with the legacy managers kept in DataController's archive.
  static bool prepare();
  static bool extractSeedIfMissing();
};

}  // namespace kestroval
