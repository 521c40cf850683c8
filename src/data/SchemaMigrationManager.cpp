#include "data/SchemaMigrationManager.h"

#include "data/ResultSet.h"
#include "data/Transaction.h"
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
  // Without a readable version the steps could run twice over the same data.
  if (!runner->prepareVersionTable()) {
    KT_LOG("error preparing the migration version table");
    return nullptr;
  }
  return runner;
}

bool SchemaMigrationManager::prepareVersionTable() {
  if (!db_.executeUpdate("CREATE TABLE IF NOT EXISTS schema_info (version INTEGER unique default 0)")) return false;
  if (currentVersion() != 0) return true;
  int count = 0;
  if (!db_.forFirstRow("SELECT count(version) FROM schema_info", {},
                       [&](const ResultSet& rows) { count = rows.intForColumnIndex(0); }))
    return false;
  return count != 0 || db_.executeUpdate("INSERT INTO schema_info (version) VALUES (0)");
}

void SchemaMigrationManager::executeMigrations() { performMigrations(); }

int SchemaMigrationManager::currentVersion() {
  int version = 0;
  // A version that cannot be read stops the run (-1): guessing 0 would run every step again.
  if (!db_.forFirstRow("SELECT version FROM schema_info", {},
                       [&](const ResultSet& rows) { version = rows.intForColumnIndex(0); }))
    version = -1;
  currentVersion_ = version;
  return currentVersion_;
}

bool SchemaMigrationManager::recordVersionStateAfterMigrating(int version) {
  if (!db_.executeUpdate("UPDATE schema_info SET version = ?", {version})) return false;
  currentVersion_ = version;
  return true;
}

void SchemaMigrationManager::performMigrations() {
  int version = currentVersion();
  while (version >= 0 && version < static_cast<int>(migrations_.size())) {
    // The step and its version mark commit together, so an interrupted run never repeats a step whose
    // effects (such as resetting the attendance columns) are already in the file. A statement of the step
    // may fail (a column a guide already has) and the step still counts as done; a step that gave up on its
    // work, or a version mark or commit that fails, stops the run, and the step is undone so that it runs
    // again next time.
    Transaction step(db_);
    auto& migration = *migrations_[static_cast<size_t>(version)];
    migration.upWithDatabase(db_);
    if (migration.failed()) {
      step.rollback();
      KT_LOG(migration.name() + " did not complete; it is undone and runs again next time");
      return;
    }
    if (!recordVersionStateAfterMigrating(version + 1) || (step.began() && !step.commit())) {
      step.rollback();
      KT_LOG("a migration step could not be recorded; stopping");
      return;
    }
    version = currentVersion_;
  }
}

}  // namespace kestroval
