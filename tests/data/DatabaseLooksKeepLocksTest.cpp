// Every look this run takes at a database file while one of its connections writes it leaves SQLite's locks
// in place: another program that tries to commit beside the open write is refused, and both the run's rows
// and the file survive. A descriptor of the file opened and closed outside SQLite would drop the run's locks
// (the kernel drops every lock of a process on a file when any of its descriptors of it closes), letting the
// other program commit and the run's commit then write over it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/internal/DatabaseFile.h"
#include "data/internal/LocksOfOtherPrograms.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"
#include "support/ForeignSQLiteCommit.h"
#include "support/ForeignSQLiteLock.h"
#include "support/ScratchFileSystem.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

using support::ForeignSQLiteCommit;
using support::ScratchFileSystem;

struct Look {
  const char* name;
  std::function<void(const std::string& file)> take;
};

const std::vector<Look>& looks() {
  static const std::vector<Look> all{
      {"ASecondConnectionOpened",
       [](const std::string& file) {
         Database second(file);
         EXPECT_TRUE(second.open(Database::OpenMode::ReadOnly));
       }},
      {"TheDoorPassed", [](const std::string& file) { (void)internal::passDatabaseDoor(file, "guide.db"); }},
      {"TheFileJudged",
       [](const std::string& file) {
         EXPECT_EQ(internal::judgeDatabaseFile(file).state, internal::DatabaseFileVerdict::State::Usable);
       }},
      {"ItsJournalPlacesLookedAt", [](const std::string& file) { internal::keepOddJournalPlacesAside(file); }},
      {"MadeTheUsersAlone", [](const std::string& file) { EXPECT_TRUE(internal::makeDatabaseFileTheUsersAlone(file)); }},
      {"AskedTwiceWhetherAnotherProgramHoldsIt",
       [](const std::string& file) {
         EXPECT_FALSE(internal::anotherProcessHoldsFile(file)) << "the run's own lock answered";
         EXPECT_FALSE(internal::anotherProcessHoldsFile(file, 3)) << "the run's own lock answered";
       }},
  };
  return all;
}

// A file of rollback journal, whose locks are on the file itself, and one of write-ahead log, whose writer's
// locks are on its index beside it ("-shm").
enum class JournalMode { Rollback, WriteAheadLog };

class DatabaseLooksKeepLocksTest
    : public ::testing::TestWithParam<std::tuple<size_t, ScratchFileSystem, JournalMode>> {
 protected:
  DatabaseLooksKeepLocksTest() { platform::RunLoop::makeCurrentThreadMain(); }
  ~DatabaseLooksKeepLocksTest() override { platform::resetSharedObjects(); }
  void SetUp() override {
    if (!onFileSystem.available()) GTEST_SKIP() << onFileSystem.whyNot();
  }

  static std::vector<int> values(const std::string& file) {
    std::vector<int> found;
    Database db(file);
    EXPECT_TRUE(db.open(Database::OpenMode::ReadOnly));
    EXPECT_TRUE(db.forEachRow("SELECT v FROM t ORDER BY v", {}, [&](const ResultSet& row) { found.push_back(row.intForColumnIndex(0)); }));
    return found;
  }

  support::ScratchOnFileSystem onFileSystem{std::get<1>(GetParam())};
  support::TempSandbox sandbox;
};

TEST_P(DatabaseLooksKeepLocksTest, AnotherProgramIsRefusedBesideTheOpenWriteAndNoRowIsLost) {
  const auto& look = looks()[std::get<0>(GetParam())];
  const std::string file = (sandbox.documents() / "guide.db").string();
  {
    Database setup(file);
    ASSERT_TRUE(setup.open());
    if (std::get<2>(GetParam()) == JournalMode::WriteAheadLog) {
      ASSERT_TRUE(setup.executeStatements("PRAGMA journal_mode=WAL;"));
    }
    ASSERT_TRUE(setup.executeStatements("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7);"));
  }
  Database writer(file);
  ASSERT_TRUE(writer.open(Database::OpenMode::ReadWrite));
  ASSERT_TRUE(writer.executeUpdate("BEGIN IMMEDIATE"));
  ASSERT_TRUE(writer.executeUpdate("INSERT INTO t VALUES (1)"));

  look.take(file);

  const auto other = ForeignSQLiteCommit::run(file, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT;");
  EXPECT_EQ(other.outcome, ForeignSQLiteCommit::Outcome::RefusedByALock)
      << "after " << look.name << ", the other program: " << other.message;
  EXPECT_TRUE(writer.executeUpdate("COMMIT")) << writer.lastErrorMessage();
  writer.close();
  EXPECT_EQ(values(file), (std::vector<int>{1, 7}));
  EXPECT_EQ(internal::judgeDatabaseFile(file).state, internal::DatabaseFileVerdict::State::Usable);
}

INSTANTIATE_TEST_SUITE_P(EveryLook, DatabaseLooksKeepLocksTest,
                         ::testing::Combine(::testing::Range<size_t>(0, looks().size()),
                                            ::testing::Values(ScratchFileSystem::TemporaryFolder, ScratchFileSystem::Btrfs),
                                            ::testing::Values(JournalMode::Rollback, JournalMode::WriteAheadLog)),
                         [](const auto& info) {
                           return std::string(looks()[std::get<0>(info.param)].name) + "On" +
                                  support::scratchFileSystemName(std::get<1>(info.param)) +
                                  (std::get<2>(info.param) == JournalMode::Rollback ? "" : "WithAWriteAheadLog");
                         });

// The kernel's answer about the file, on every file system: another program's lock is seen, and the run's
// own connections' locks are not.
class AnotherProcessHoldsFileTest : public ::testing::TestWithParam<ScratchFileSystem> {
 protected:
  AnotherProcessHoldsFileTest() { platform::RunLoop::makeCurrentThreadMain(); }
  ~AnotherProcessHoldsFileTest() override { platform::resetSharedObjects(); }
  void SetUp() override {
    if (!onFileSystem.available()) GTEST_SKIP() << onFileSystem.whyNot();
  }
  support::ScratchOnFileSystem onFileSystem{GetParam()};
  support::TempSandbox sandbox;
};

TEST_P(AnotherProcessHoldsFileTest, OnlyAnotherProgramsLockAnswers) {
  const std::string file = (sandbox.documents() / "app.db").string();
  Database db(file);
  ASSERT_TRUE(db.open());
  ASSERT_TRUE(db.executeStatements("CREATE TABLE t (v INTEGER);"));
  EXPECT_FALSE(internal::anotherProcessHoldsFile(file)) << "nobody holds it";
  ASSERT_TRUE(db.executeUpdate("BEGIN EXCLUSIVE"));
  EXPECT_FALSE(internal::anotherProcessHoldsFile(file)) << "the run's own lock";
  ASSERT_TRUE(db.executeUpdate("COMMIT"));
  {
    support::ForeignSQLiteLock holder(file);
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(internal::anotherProcessHoldsFile(file)) << "another program's lock";
    EXPECT_TRUE(internal::anotherProcessHoldsFile((sandbox.documents() / "." / "app.db").string())) << "another spelling";
  }
  EXPECT_FALSE(internal::anotherProcessHoldsFile(file)) << "let go";
  EXPECT_FALSE(internal::anotherProcessHoldsFile((sandbox.documents() / "missing.db").string()));
}

INSTANTIATE_TEST_SUITE_P(OnEachFileSystem, AnotherProcessHoldsFileTest,
                         ::testing::Values(ScratchFileSystem::TemporaryFolder, ScratchFileSystem::Btrfs),
                         [](const auto& info) { return support::scratchFileSystemName(info.param); });

}  // namespace
}  // namespace kestroval
