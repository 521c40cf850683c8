// Another program's lock met by a statement after the launch: waited for a quarter of a second at most,
// then the file is held for the rest of the run, told once, and never waited for again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/AppDatabaseHold.h"
#include "data/Database.h"
#include "data/HeldDatabaseFiles.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"
#include "support/ForeignSQLiteLock.h"
#include "support/HeldSQLiteWriter.h"
#include "support/ScratchFileSystem.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

using support::ScratchFileSystem;

// Each case on the temporary folder's file system and on btrfs, where the kernel lists locks under another
// device number than stat() gives.
class HeldFileFixture : public ::testing::Test {
 protected:
  explicit HeldFileFixture(ScratchFileSystem fileSystem) : onFileSystem(fileSystem) {
    platform::RunLoop::makeCurrentThreadMain();
    NeighbourServices::shared().tellDatabaseFileHeld = [this](const std::string& file) { told.push_back(file); };
  }
  ~HeldFileFixture() override { platform::resetSharedObjects(); }
  void SetUp() override {
    if (!onFileSystem.available()) GTEST_SKIP() << onFileSystem.whyNot();
  }

  std::string path(const char* name) const { return (sandbox.documents() / name).string(); }

  static void makeTable(const std::string& file, const char* table) {
    Database db(file);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate(std::string("CREATE TABLE ") + table + " (v INTEGER)"));
    ASSERT_TRUE(db.executeUpdate(std::string("INSERT INTO ") + table + " VALUES (7)"));
  }

  static bool reads(const std::string& file, const char* sql) {
    Database db(file);
    if (!db.open(Database::OpenMode::ReadWrite)) return false;
    return db.forFirstRow(sql, {}, [](const ResultSet&) {});
  }

  support::ScratchOnFileSystem onFileSystem;
  support::TempSandbox sandbox;
  std::vector<std::string> told;
};

class HeldDatabaseFileTest : public HeldFileFixture, public ::testing::WithParamInterface<ScratchFileSystem> {
 protected:
  HeldDatabaseFileTest() : HeldFileFixture(GetParam()) {}
};

std::string fileSystemName(const ::testing::TestParamInfo<ScratchFileSystem>& info) {
  return support::scratchFileSystemName(info.param);
}

// The main thread's statement gives up within the budget, the file is held and told once, and neither a
// second open nor a statement of another thread waits for it again.
TEST_P(HeldDatabaseFileTest, ALockHeldPastAQuarterSecondHoldsTheFileForTheRestOfTheRun) {
  const auto file = path("guide.db");
  makeTable(file, "t");
  support::ForeignSQLiteLock holder(file);
  ASSERT_TRUE(holder.held());
  const int waitsBefore = Database::lockWaitsBegun();
  const int waitsOnOthersBefore = Database::lockWaitsBegunOn(path("app.db"));
  const int waitsOnItBefore = Database::lockWaitsBegunOn(file);
  const auto waitedBefore = Database::mainThreadLockWaitMilliseconds();
  EXPECT_FALSE(reads(file, "SELECT v FROM t"));
  EXPECT_EQ(Database::lockWaitsBegun() - waitsBefore, 1);
  EXPECT_EQ(Database::lockWaitsBegunOn((sandbox.documents() / "." / "guide.db").string()) - waitsOnItBefore, 1) << "another spelling";
  EXPECT_EQ(Database::lockWaitsBegunOn(path("app.db")), waitsOnOthersBefore) << "counted on a file not waited for";
  EXPECT_LE(Database::mainThreadLockWaitMilliseconds() - waitedBefore, 250);
  EXPECT_TRUE(HeldDatabaseFiles::isHeld(file));
  EXPECT_TRUE(HeldDatabaseFiles::isHeld((sandbox.documents() / "." / "guide.db").string())) << "another spelling";
  EXPECT_EQ(told, std::vector<std::string>{file});

  Database again(file);
  EXPECT_FALSE(again.open(Database::OpenMode::ReadOnly));
  std::thread worker([&] { EXPECT_FALSE(reads(file, "SELECT v FROM t")); });
  worker.join();
  EXPECT_EQ(Database::lockWaitsBegun() - waitsBefore, 1) << "the held file was waited for again";
  EXPECT_EQ(told.size(), 1u) << "the person was told twice";
  EXPECT_FALSE(AppDatabaseHold::heldByAnotherProgram()) << "a guide's file is not app.db";
}

// app.db found held by a statement is what the rest of the application reads as app.db held.
TEST_P(HeldDatabaseFileTest, AppDatabaseFoundHeldByAStatementIsHeldByAnotherProgram) {
  const auto file = path("app.db");
  makeTable(file, "t");
  support::ForeignSQLiteLock holder(file);
  ASSERT_TRUE(holder.held());
  EXPECT_FALSE(reads(file, "SELECT v FROM t"));
  EXPECT_TRUE(AppDatabaseHold::heldByAnotherProgram());
  EXPECT_FALSE(AppDatabaseHold::mayAttach(file));
  EXPECT_FALSE(AppDatabaseHold::mayOpen(file));
  EXPECT_TRUE(AppDatabaseHold::mayOpen(path("guide.db")));
}

// Of a connection with a file attached, the file another program holds is the one held, whether the
// attach itself or a later statement meets the lock; the connection's own file stays open to the run.
class HeldAttachedFileTest : public HeldFileFixture,
                             public ::testing::WithParamInterface<std::tuple<bool, ScratchFileSystem>> {
 protected:
  HeldAttachedFileTest() : HeldFileFixture(std::get<1>(GetParam())) {}
};

TEST_P(HeldAttachedFileTest, TheAttachedFileAnotherProgramLocksIsHeldNotTheConnectionsOwn) {
  const bool lockedBeforeTheAttach = std::get<0>(GetParam());
  const auto guide = path("guide.db");
  const auto app = path("app.db");
  makeTable(guide, "g");
  makeTable(app, "a");
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  {
    Database db(guide);
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
    if (lockedBeforeTheAttach) holder = std::make_unique<support::ForeignSQLiteLock>(app);
    const bool attached = db.executeUpdate("ATTACH DATABASE ? AS appDB", {app});
    EXPECT_NE(attached, lockedBeforeTheAttach);
    if (!holder) holder = std::make_unique<support::ForeignSQLiteLock>(app);
    ASSERT_TRUE(holder->held());
    if (attached) {
      EXPECT_FALSE(db.forFirstRow("SELECT v FROM appDB.a", {}, [](const ResultSet&) {}));
    }
  }
  EXPECT_TRUE(HeldDatabaseFiles::isHeld(app));
  EXPECT_FALSE(HeldDatabaseFiles::isHeld(guide));
  EXPECT_EQ(told, std::vector<std::string>{app});
  EXPECT_TRUE(reads(guide, "SELECT v FROM g"));
}

INSTANTIATE_TEST_SUITE_P(WhenLocked, HeldAttachedFileTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(ScratchFileSystem::TemporaryFolder, ScratchFileSystem::Btrfs)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "BeforeTheAttach" : "AfterTheAttach") + "On" +
                                  support::scratchFileSystemName(std::get<1>(info.param));
                         });

// A writer of this run that is done within the wait is waited for: the reader reads the file whole and
// nothing is held.
TEST_P(HeldDatabaseFileTest, AHoldShorterThanTheWaitIsWaitedFor) {
  const auto file = path("guide.db");
  makeTable(file, "t");
  support::HeldSQLiteWriter writer(file);
  ASSERT_TRUE(writer.startAndHold("BEGIN; UPDATE t SET v = 8; COMMIT;", 1));
  writer.releaseWhenAReaderWaitsForItsLock();
  int value = 0;
  {
    Database db(file);
    ASSERT_TRUE(db.open(Database::OpenMode::ReadOnly));
    EXPECT_TRUE(db.forFirstRow("SELECT v FROM t", {}, [&](const ResultSet& row) { value = row.intForColumnIndex(0); }));
  }
  EXPECT_TRUE(writer.releasedByAReaderWaitingForItsLock());
  EXPECT_TRUE(writer.releaseAndFinish());
  EXPECT_EQ(value, 8);
  EXPECT_FALSE(HeldDatabaseFiles::isHeld(file));
  EXPECT_TRUE(told.empty());
}

// A fresh launch finds every file free again.
TEST_P(HeldDatabaseFileTest, ANewLaunchFindsHeldFilesFreeAgain) {
  const auto file = path("guide.db");
  makeTable(file, "t");
  {
    support::ForeignSQLiteLock holder(file);
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(reads(file, "SELECT v FROM t"));
  }
  EXPECT_FALSE(reads(file, "SELECT v FROM t")) << "held for the rest of the run, even once let go";
  HeldDatabaseFiles::releaseAll();
  EXPECT_TRUE(reads(file, "SELECT v FROM t"));
}

INSTANTIATE_TEST_SUITE_P(OnEachFileSystem, HeldDatabaseFileTest,
                         ::testing::Values(ScratchFileSystem::TemporaryFolder, ScratchFileSystem::Btrfs), fileSystemName);

}  // namespace
}  // namespace kestroval
