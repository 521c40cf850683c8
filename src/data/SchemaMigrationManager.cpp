#include "data/SchemaMigrationManager.h"

#include "data/ResultSet.h"
#include "platform/foundation/Log.h"

namespace kestroval {

std::unique_ptr<SchemaMigrationManager> SchemaMigrationManager::executeForDatabasePathWithMigrations(
    const std::string& path, SchemaMigrations migrations) {
  auto runner = createWithDatabasePath(path);
  if (!runner) return nullptr;
  runner->setMigrations(std::move(migrations));
  runner->executeMigrations();
  return runner;
}

std::unique_ptr<SchemaMigrationManager> SchemaMigrationManager::createWithDatabasePath(const std::string& path) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadWriteCreate)) {
    KT_LOG("error opening the database for migration");
    return nullptr;
  }
  std::unique_ptr<SchemaMigrationManager> runner(new SchemaMigrationManager(std::move(db)));
  runner->prepareVersionTable();
  return runner;
}

void SchemaMigrationManager::prepareVersionTable() {
  db_.executeUpdate("CREATE TABLE IF NOT EXISTS schema_info (version INTEGER unique default 0)");
  if (currentVersion() == 0) {
    auto rows = db_.executeQuery("SELECT count(version) FROM schema_info");
    int count = rows && rows->next() ? rows->intForColumnIndex(0) : 0;
    rows.reset();
    if (count == 0) db_.executeUpdate("INSERT INTO schema_info (version) VALUES (0)");
  }
}

void SchemaMigrationManager::executeMigrations() { performMigrations(); }

int SchemaMigrationManager::currentVersion() {
  auto rows = db_.executeQuery("SELECT version FROM schema_info");
  currentVersion_ = rows && rows->next() ? rows->intForColumnIndex(0) : 0;
  return currentVersion_;
}

void SchemaMigrationManager::recordVersionStateAfterMigrating(int version) {
  db_.executeUpdate("UPDATE schema_info SET version = ?", {version});
  currentVersion_ = version;
}

void SchemaMigrationManager::performMigrations() {
  int version = currentVersion();
  while (version >= 0 && version < static_cast<int>(migrations_.size())) {
    // The step and its version mark commit together, so an interrupted run never repeats a step whose
    // effects (such as resetting the attendance columns) are already in the file.
    bool inTransaction = db_.beginTransaction();
    migrations_[static_cast<size_t>(version)]->upWithDatabase(db_);
    recordVersionStateAfterMigrating(version + 1);
    if (inTransaction) db_.commit();
    version = currentVersion_;
  }
}

}  // namespace kestroval
