#pragma once
// A fresh home with app.db extracted from the resource and migrated, the manual clock installed, and a
// list of installed guides that the test fills (none by default).
#include <map>
#include <optional>
#include <string>

#include "data/AppDatabase.h"
#include "data/Database.h"
#include "data/InstalledGuides.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace kestroval::testing {

class AppDatabaseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstalledGuides::setLookup([this](int id) -> std::optional<InstalledGuide> {
      auto it = guides.find(id);
      if (it == guides.end()) return std::nullopt;
      return it->second;
    });
  }
  void TearDown() override { InstalledGuides::setLookup(nullptr); }

  void prepare(LegacyData legacy = {}) { ASSERT_TRUE(AppDatabase::prepare(std::move(legacy))); }
  SQLManager& sql() { return SQLManager::sharedSQLManager(); }

  // One number from the application database (0 without a row).
  int64_t scalar(const std::string& query, const SQLArguments& arguments = {}) {
    Database db(sql().appSQLPath());
    if (!db.open(Database::OpenMode::ReadWrite)) return -1;
    auto rows = db.executeQuery(query, arguments);
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : 0;
  }
  bool execute(const std::string& statement, const SQLArguments& arguments = {}) {
    Database db(sql().appSQLPath());
    return db.open(Database::OpenMode::ReadWrite) && db.executeUpdate(statement, arguments);
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture clock{1.8e9};
  std::map<int, InstalledGuide> guides;
};

}  // namespace kestroval::testing
