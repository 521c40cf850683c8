#include "data/AppDatabase.h"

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
