#include "data/AppDatabase.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataController.h"
#include "data/Database.h"
#include "data/OVTaskManager.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "data/internal/ResourceZip.h"
#include "platform/foundation/Log.h"

namespace kestroval {

namespace {

std::filesystem::path& keptAside() {
  static std::filesystem::path path;
  return path;
}

// A database file starts with these sixteen bytes; an empty file is an empty database to SQLite.
bool isNoDatabase(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size == 0) return false;
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[sizeof kHeader] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() != static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kHeader, sizeof head) != 0;
}

// Moves the file (and a journal beside it, which must never be played into the fresh file) to the first
// free name "<name>.not-a-database", "<name>.not-a-database-2", ...; empty when it could not be moved.
std::filesystem::path keepAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path aside;
  for (int n = 1; n < 1000; ++n) {
    aside = file;
    aside += n == 1 ? std::string(".not-a-database") : ".not-a-database-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(aside, ec))) break;
  }
  fs::rename(file, aside, ec);
  if (ec) return {};
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fs::path beside = file, besideAside = aside;
    beside += suffix;
    besideAside += suffix;
    if (fs::exists(fs::symlink_status(beside, ec))) fs::rename(beside, besideAside, ec);
  }
  return aside;
}

}  // namespace

std::filesystem::path AppDatabase::keptAsideFile() { return keptAside(); }

bool AppDatabase::extractSeedIfMissing() {
  return internal::extractResourceZipIfMissing(SQLManager::sharedSQLManager().appSQLPath(), "appdb", false);
}

bool AppDatabase::prepare(LegacyData legacy) {
  const std::filesystem::path path = SQLManager::sharedSQLManager().appSQLPath();
  keptAside().clear();
  if (isNoDatabase(path)) {
    keptAside() = keepAside(path);
    KT_LOG(keptAside().empty() ? std::string("app.db is not a database and cannot be moved aside")
                               : "app.db is not a database: kept aside as " + keptAside().filename().string());
  }
  if (!extractSeedIfMissing()) return false;
  // Notes, to-dos, connections, messages and accounts: the user's alone, also in a file an earlier run
  // left open to others. SQLite gives its journals the database's mode.
  std::error_code ec;
  std::filesystem::permissions(SQLManager::sharedSQLManager().appSQLPath(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  auto migrations = applicationMigrations(std::move(legacy));
  const int current = static_cast<int>(migrations.size());
  auto runner = SchemaMigrationManager::executeForDatabasePathWithMigrations(path.string(), std::move(migrations));
  if (!runner) return false;
  // Only a file the steps have brought to the current schema is given the tables it lacks: an earlier
  // one gets them from its steps at the next launch.
  if (runner->currentVersion() == current) {
    Database db(path.string());
    if (db.open(Database::OpenMode::ReadWrite)) {
      for (const auto& table : restoreMissingApplicationTables(db)) KT_LOG("app.db lacked " + table + "; made again");
    }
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
