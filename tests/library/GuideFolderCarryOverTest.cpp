// An install or an update that cannot link the installed files into the new folder (another file system)
// copies them: a guide's database is copied by SQLite, so the copy is whole and the locks of the run's
// connections to the installed file stay where they are.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "library/GuideFolderCarryOver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"
#include "support/ForeignSQLiteCommit.h"
#include "support/ScratchFileSystem.h"
#include "support/ScratchFolder.h"

namespace kestroval {
namespace {

// Sorted in the query, so the result does not depend on the order of insertion. The checks are
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<int> values(const std::filesystem::path& file) {
  std::vector<int> found;
  Database db(file.string());
  EXPECT_TRUE(db.open(Database::OpenMode::ReadOnly));
  EXPECT_TRUE(db.forEachRow("SELECT v FROM t ORDER BY v", {}, [&](const ResultSet& row) { found.push_back(row.intForColumnIndex(0)); }));
  return found;
}

TEST(GuideFolderCarryOverTest, ACopyToAnotherFileSystemKeepsTheDatabasesLocksAndCopiesItWhole) {
  platform::RunLoop::makeCurrentThreadMain();
  support::ScratchFolder installedHome;
  const auto installed = installedHome.path() / "103";
  std::filesystem::create_directories(installed);
  // The order of declarations matters: installedHome is made before this line and assembledHome
  // after it, so that the two folders end up on different file systems and the files cannot be
  // linked.
  support::ScratchOnFileSystem onBtrfs(support::ScratchFileSystem::Btrfs);
  if (!onBtrfs.available()) GTEST_SKIP() << "needs a second file system: " << onBtrfs.whyNot();
  support::ScratchFolder assembledHome;
  const auto assembled = assembledHome.path() / ".103.staging";
  std::filesystem::create_directories(assembled);

  const auto database = installed / "guide.db";
  {
    // Scoped so that this connection is closed and the 7 committed before the writer opens.
    Database setup(database.string());
    ASSERT_TRUE(setup.open());
    ASSERT_TRUE(setup.executeStatements("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7);"));
  }
  std::ofstream(installed / "summary.xml") << "<summary/>";
  Database writer(database.string());
  ASSERT_TRUE(writer.open(Database::OpenMode::ReadWrite));
  // BEGIN IMMEDIATE takes SQLite's write lock at once. The transaction stays open across the
  // carry-over, with the row 1 written but not committed.
  ASSERT_TRUE(writer.executeUpdate("BEGIN IMMEDIATE"));
  ASSERT_TRUE(writer.executeUpdate("INSERT INTO t VALUES (1)"));

  std::string error;
  ASSERT_TRUE(carryOverInstalledFiles(installed, assembled, error)) << error;

  // POSIX drops a process's locks on a file when it closes any descriptor of that file, so copying
  // the database by plain reads would release the writer's lock and let this commit through.
  const auto other = support::ForeignSQLiteCommit::run(database, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT;");
  EXPECT_EQ(other.outcome, support::ForeignSQLiteCommit::Outcome::RefusedByALock) << other.message;
  EXPECT_TRUE(writer.executeUpdate("COMMIT")) << writer.lastErrorMessage();
  writer.close();
  // The writer's 1 joined the 7, and the refused 2 is absent. The copy below has only the 7, since
  // the 1 was uncommitted when it was made.
  EXPECT_EQ(values(database), (std::vector<int>{1, 7}));
  EXPECT_EQ(values(assembled / "guide.db"), std::vector<int>{7}) << "the copy holds what was committed";
  std::ifstream copied(assembled / "summary.xml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), "<summary/>");
  platform::resetSharedObjects();
}

}  // namespace
}  // namespace kestroval
