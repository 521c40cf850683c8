/*
 * Runs the schema migration manager on database files in a sandbox, then checks which steps ran,
 * in what order, and which version the file records. One group of tests passes in recording steps
 * that push their number into a vector owned by the test, so the vector can be compared with the
 * schema_info table. The other group runs the guide migrations on files written by a builder and
 * looks at columns and attendance figures. Results are read back through separate connections
 * after the manager call has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Database.h"
#include "data/GuideMigrations.h"
#include "data/KTDatabaseSchemaDataSource.h"
#include "data/ResultSet.h"
#include "data/SchemaMigrationManager.h"
#include "support/GuideBuilder.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

// A step that records that it ran and creates a table named after it.
class RecordingMigration : public SchemaMigration {
 public:
  // The log is borrowed, so the test's vector must outlive the list of steps. Several steps, and
  // both runs of a test, may share one vector.
  RecordingMigration(std::vector<int>* log, int number) : log_(log), number_(number) {}
  void up() override {
    // The number is logged before the table is created, so a step whose work is later rolled back
    // still shows up as having run.
    log_->push_back(number_);
    // A failed ASSERT only returns from up() and marks the test as failed; it does not call
    // markFailed(), so the manager is not told.
    ASSERT_TRUE(db->executeUpdate("CREATE TABLE step_" + std::to_string(number_) + " (v INTEGER)"));
  }

 private:
  std::vector<int>* log_;
  int number_;
};

// Steps are numbered from 1, so a step's number equals the version the file should record once it
// has run. Each run gets newly built steps.
SchemaMigrations recordingList(std::vector<int>* log, int steps) {
  SchemaMigrations list;
  for (int i = 1; i <= steps; ++i) list.push_back(std::make_unique<RecordingMigration>(log, i));
  return list;
}

// Yields -100 when the file can't be opened and -99 when the query fails or has no row. Both stay
// clear of the values the tests expect, including the -1 used for unknown attendance, so a failed
// read can't pass for a result.
int scalar(const std::string& file, const std::string& sql) {
  Database db(file);
  if (!db.open(Database::OpenMode::ReadOnly)) return -100;
  auto rows = db.executeQuery(sql);
  return rows && rows->next() ? rows->intForColumnIndex(0) : -99;
}

class SchemaMigrationTest : public ::testing::Test {
 protected:
  std::string file() const { return (sandbox.documents() / "test.db").string(); }
  support::TempSandbox sandbox;
};

TEST_F(SchemaMigrationTest, FreshFileRunsEveryStepOnceInOrder) {
  std::vector<int> ran;
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), recordingList(&ran, 3));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 3);
  // The version is kept in a single row that is replaced: three steps must not leave three rows.
  EXPECT_EQ(scalar(file(), "SELECT count(*) FROM schema_info"), 1);

  // Second run on the same file: the recorded version 3 already equals the length of the list, so
  // no step is left.
  ran.clear();
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), recordingList(&ran, 3));
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 3);
}

// The version counts the steps already done. With four steps, a recorded 2 leaves 3 and 4 to run;
// a schema_info table without a row counts as 0, so all four run; a recorded 6 is beyond the list,
// so nothing runs and the version is not lowered to 4.
TEST_F(SchemaMigrationTest, StartsFromTheRecordedVersion) {
  struct Case {
    const char* setup;
    std::vector<int> expectedSteps;
    int expectedVersion;
  } cases[] = {
      {"CREATE TABLE schema_info (version INTEGER unique default 0); INSERT INTO schema_info VALUES (2);", {3, 4}, 4},
      {"CREATE TABLE schema_info (version INTEGER unique default 0);", {1, 2, 3, 4}, 4},
      {"CREATE TABLE schema_info (version INTEGER unique default 0); INSERT INTO schema_info VALUES (6);", {}, 6},
  };
  for (const auto& c : cases) {
    // All cases use the same path, and a leftover schema_info would make the CREATE TABLE of the
    // next setup fail.
    std::filesystem::remove(file());
    {
      // The inner scope ends this connection's life before the manager opens the same file.
      Database db(file());
      ASSERT_TRUE(db.open());
      ASSERT_TRUE(db.executeStatements(c.setup));
    }
    std::vector<int> ran;
    SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), recordingList(&ran, 4));
    EXPECT_EQ(ran, c.expectedSteps) << c.setup;
    EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), c.expectedVersion) << c.setup;
  }
}

// A step that gives up on its work is undone whole and stops the run at its version; the steps after it
// wait, and the next run starts again from it.
TEST_F(SchemaMigrationTest, AStepThatGivesUpIsUndoneAndRunsAgainNextTime) {
  class GivingUp : public RecordingMigration {
   public:
    GivingUp(std::vector<int>* log, bool* giveUp) : RecordingMigration(log, 2), giveUp_(giveUp) {}
    // The base step runs first, so step_2 has already been created when the step gives up and
    // there is something to undo. The flag is read through a pointer at this moment, which lets
    // the test change the outcome between runs.
    void up() override {
      RecordingMigration::up();
      if (*giveUp_) markFailed();
    }

   private:
    bool* giveUp_;
  };
  auto list = [](std::vector<int>* ran, bool* giveUp) {
    SchemaMigrations steps;
    steps.push_back(std::make_unique<RecordingMigration>(ran, 1));
    steps.push_back(std::make_unique<GivingUp>(ran, giveUp));
    steps.push_back(std::make_unique<RecordingMigration>(ran, 3));
    return steps;
  };
  std::vector<int> ran;
  bool giveUp = true;
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), list(&ran, &giveUp));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 1);
  // The log shows that step 2 ran, so a missing table means its work was rolled back, not that it
  // was never done.
  EXPECT_EQ(scalar(file(), "SELECT count(*) FROM sqlite_master WHERE name = 'step_2'"), 0);

  ran.clear();
  giveUp = false;
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), list(&ran, &giveUp));
  // Step 1 is not repeated, because its version was kept. Had step_2 survived the first run, its
  // CREATE TABLE would fail here.
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 3);
}

TEST_F(SchemaMigrationTest, UnopenableFileRunsNothing) {
  std::vector<int> ran;
  // The parent folder doesn't exist and SQLite creates files but not folders, so opening fails.
  // The caller gets a null runner, and no step is touched.
  auto runner = SchemaMigrationManager::executeForDatabasePathWithMigrations(
      (sandbox.documents() / "no-folder" / "x.db").string(), recordingList(&ran, 2));
  EXPECT_EQ(runner, nullptr);
  EXPECT_TRUE(ran.empty());
}

class GuideMigrationTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  // Members are built in declaration order, so the sandbox is in place before the builder picks
  // its path in the documents folder.
  support::GuideBuilder builder = support::GuideBuilder::inDocuments("demo");
  std::string file() const { return builder.databasePath().string(); }
};

TEST_F(GuideMigrationTest, OldFileGainsColumnsAndAttendanceIsMarkedUnknown) {
  builder.withoutMigratedColumns().event({.id = 1}).event({.id = 2}).map({.id = 3}).poi({.id = 4});
  builder.write();
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), guideMigrations());
  Database db(file());
  ASSERT_TRUE(db.open());
  for (auto [table, column] : {std::pair{"kestroval_map", "levels_of_details"}, {"kestroval_map", "tile_size"},
                               {"kestroval_map", "width"}, {"kestroval_map", "height"},
                               {"kestroval_poi", "link_image"}, {"kestroval_poi", "subimage"},
                               {"kestroval_event", "max_capacity"}, {"kestroval_event", "registered_attendees"},
                               {"kestroval_event", "waitlist"}, {"kestroval_event", "require_login"}}) {
    EXPECT_TRUE(KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase(column, table, db)) << table << "." << column;
  }
  // Both events written above must carry -1 in both columns. Unknown has to differ from 0, which
  // would read as no seats or nobody registered.
  EXPECT_EQ(scalar(file(), "SELECT count(*) FROM kestroval_event WHERE max_capacity = -1 AND registered_attendees = -1"), 2);
  // 4 is the version the guide list ends at; a step added to that list changes this number here
  // and in the next test.
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 4);
}

TEST_F(GuideMigrationTest, ServiceBuiltFileWithEveryColumnEndsAtCurrentVersion) {
  builder.event({.id = 1, .max_capacity = 50, .registered_attendees = 10});
  builder.write();
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), guideMigrations());
  // An ALTER that fails on an existing column must not count as a step giving up, or the version
  // would stop short of 4.
  EXPECT_EQ(scalar(file(), "SELECT version FROM schema_info"), 4);
  // The ALTERs fail on the existing columns, and the bundle's seat limit and count stay.
  EXPECT_EQ(scalar(file(), "SELECT max_capacity FROM kestroval_event"), 50);
  EXPECT_EQ(scalar(file(), "SELECT registered_attendees FROM kestroval_event"), 10);

  // A second opening runs nothing, so cached attendance figures survive it.
  {
    Database db(file());
    ASSERT_TRUE(db.open());
    // 80 and 12 differ both from the 50 and 10 the file was built with and from -1, so a step that
    // ran again and reset them would be noticed.
    ASSERT_TRUE(db.executeUpdate("UPDATE kestroval_event SET max_capacity = ?, registered_attendees = ?", {80, 12}));
  }
  SchemaMigrationManager::executeForDatabasePathWithMigrations(file(), guideMigrations());
  EXPECT_EQ(scalar(file(), "SELECT max_capacity FROM kestroval_event"), 80);
  EXPECT_EQ(scalar(file(), "SELECT registered_attendees FROM kestroval_event"), 12);
}

}  // namespace
}  // namespace kestroval
