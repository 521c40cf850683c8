#include "data/AppDatabase.h"

#include <filesystem>

#include "data/DataController.h"
#include "data/OVTaskManager.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "data/internal/ResourceZip.h"

namespace kestroval {

bool AppDatabase::extractSeedIfMissing() {
  return internal::extractResourceZipIfMissing(SQLManager::sharedSQLManager().appSQLPath(), "appdb", false);
}

bool AppDatabase::prepare(LegacyData legacy) {
  if (!extractSeedIfMissing()) return false;
  // Notes, to-dos, connections, messages and accounts: the user's alone, also in a file an earlier run
  // left open to others. SQLite gives its journals the database's mode.
  std::error_code ec;
  std::filesystem::permissions(SQLManager::sharedSQLManager().appSQLPath(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  return SchemaMigrationManager::executeForDatabasePathWithMigrations(SQLManager::sharedSQLManager().appSQLPath(),
                                                                      applicationMigrations(std::move(legacy))) != nullptr;
}

bool AppDatabase::prepare() {
  auto& controller = DataController::sharedDataController();
  LegacyData legacy;
  legacy.taskManager = controller.taskManager()->encodeWithCoder();
  legacy.attendanceManager = controller.attendanceManager();
  // The sync managers belong to the application shell, which fills these slots before the launch runs.
  legacy.afterTodoCopy = [] {
    if (auto& syncUp = NeighbourServices::shared().syncUpTodos) syncUp();
  };
  legacy.afterMyScheduleCopy = [] {
    if (auto& syncUp = NeighbourServices::shared().syncUpMyScheduleItems) syncUp();
  };
  return prepare(std::move(legacy));
}

}  // namespace kestroval
