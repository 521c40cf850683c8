#pragma once
// Brings a database up to date by running, in order, every step of a fixed list that the file has not
// seen yet. The "schema_info" table keeps how many steps have been applied; it only grows.
#include <memory>
#include <string>
#include <vector>

#include "data/Database.h"
#include "data/SchemaMigration.h"

namespace kestroval {

using SchemaMigrations = std::vector<std::unique_ptr<SchemaMigration>>;

class SchemaMigrationManager {
 public:
  // Runs the list on the file and returns the runner (releasing it closes the connection); none when the
  // file cannot be opened, in which case nothing runs.
  static std::unique_ptr<SchemaMigrationManager> executeForDatabasePathWithMigrations(const std::string& path,
                                                                                      SchemaMigrations migrations);
  // Opens the connection (creating a missing file) and prepares the version table; none on failure.
  static std::unique_ptr<SchemaMigrationManager> createWithDatabasePath(const std::string& path);

  void setMigrations(SchemaMigrations migrations) { migrations_ = std::move(migrations); }
  void executeMigrations();

  static const char* schemaMigrationsTableName() { return "schema_info"; }
  // -1 when the version cannot be read.
  int currentVersion();
  [[nodiscard]] bool recordVersionStateAfterMigrating(int version);

 private:
  explicit SchemaMigrationManager(Database db) : db_(std::move(db)) {}
  [[nodiscard]] bool prepareVersionTable();
  void performMigrations();

  Database db_;
  SchemaMigrations migrations_;
  int currentVersion_ = 0;
};

}  // namespace kestroval
