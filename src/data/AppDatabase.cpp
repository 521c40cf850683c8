#include "data/AppDatabase.h"

#include <filesystem>
#include <string>

#include "data/AppDatabaseHold.h"
#include "data/DataController.h"
#include "data/Database.h"
#include "data/HeldDatabaseFiles.h"
#include "data/LaunchLockWait.h"
#include "data/OVTaskManager.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "data/internal/DatabaseFile.h"
#include "data/internal/LocksOfOtherPrograms.h"
#include "data/internal/ResourceZip.h"
#include "platform/foundation/Log.h"

namespace kestroval {

namespace {

// A writer that commits without pause lets go between its commits: looked at over a fifth of a second.
constexpr int kLaunchLooksForAHolder = 20;

std::filesystem::path& keptAside() {
  static std::filesystem::path path;
  return path;
}

}  // namespace

std::filesystem::path AppDatabase::keptAsideFile() { return keptAside(); }

bool AppDatabase::lastFailureWasFileInUse() { return AppDatabaseHold::heldByAnotherProgram(); }

bool AppDatabase::extractSeedIfMissing() {
  return internal::extractResourceZipIfMissing(SQLManager::sharedSQLManager().appSQLPath(), "appdb", false);
}

bool AppDatabase::prepare(LegacyData legacy) {
  const std::filesystem::path path = SQLManager::sharedSQLManager().appSQLPath();
  keptAside().clear();
  // A new launch finds every file free until it has looked.
  HeldDatabaseFiles::releaseAll();
  bool prepared = false;
  {
    // The launch's one long wait: another launch of the application may be finishing with the file.
    LaunchLockWait launchWait;
    prepared = prepareAt(path, std::move(legacy));
  }
  // Held past this one wait, the file is left alone for the rest of the launch.
  if (!prepared) AppDatabaseHold::setHeldByAnotherProgram(internal::anotherProcessHoldsFile(path.string(), kLaunchLooksForAHolder));
  return prepared;
}

bool AppDatabase::prepareAt(const std::filesystem::path& path, LegacyData legacy) {
  // What SQLite cannot read would leave the launch without notes, schedule and messages for good, and a
  // link or a file with other names would have them written outside the home: such a place is kept
  // aside, never deleted and never followed, and a fresh file is started (the shell tells the person).
  const auto passage = internal::passDatabaseDoor(path, "app.db");
  keptAside() = passage.keptAside;
  if (passage.unusable() && passage.keptAside.empty()) return false;
  if (!extractSeedIfMissing()) return false;
  // Notes, to-dos, connections, messages and accounts: the user's alone, also in a file an earlier run
  // left open to others. SQLite gives its journals the database's mode.
  if (!internal::makeDatabaseFileTheUsersAlone(path)) return false;
  auto migrations = applicationMigrations(std::move(legacy));
  auto runner = SchemaMigrationManager::executeForDatabasePathWithMigrations(path.string(), std::move(migrations));
  if (!runner) return false;
  // A table the file lost is made again in its current form whatever version the file is at: a file held
  // at an earlier version by a step that cannot complete would otherwise never get it back. The steps
  // still to run take a table already in its current form as they find it.
  Database db(path.string());
  if (db.open(Database::OpenMode::ReadWrite)) {
    for (const auto& table : restoreMissingApplicationTables(db)) KT_LOG("app.db lacked " + table + "; made again");
  }
  return true;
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
