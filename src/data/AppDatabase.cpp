#include "data/AppDatabase.h"

#include <filesystem>

#include "data/DataController.h"
#include "data/SQLManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"

namespace kestroval {

bool AppDatabase::extractSeedIfMissing() {
  const std::filesystem::path database = SQLManager::sharedSQLManager().appSQLPath();
  std::error_code error;
  if (std::filesystem::is_regular_file(database, error)) return true;
  auto seed = platform::Bundle::mainBundle().pathForResourceOfType("appdb", "zip");
  if (!seed) {
    KT_LOG("the appdb resource is missing");
    return false;
  }
  auto result = platform::Zip::extract(*seed, database.parent_path(), false);
  if (!result) KT_LOG("cannot extract the appdb resource: " + result.error);
  return std::filesystem::is_regular_file(database, error);
}

bool AppDatabase::prepare(LegacyData legacy) {
  if (!extractSeedIfMissing()) return false;
  return SchemaMigrationManager::executeForDatabasePathWithMigrations(SQLManager::sharedSQLManager().appSQLPath(),
                                                                      applicationMigrations(std::move(legacy))) != nullptr;
}

bool AppDatabase::prepare() {
  auto& controller = DataController::sharedDataController();
  LegacyData legacy;
  legacy.taskManager = controller.taskManager();
  legacy.attendanceManager = controller.attendanceManager();
  return prepare(std::move(legacy));
}

}  // namespace kestroval
