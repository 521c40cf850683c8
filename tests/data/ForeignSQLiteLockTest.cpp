// The tests' stand-in for another program holding an SQLite file: it waits for a statement of this process
// to end before it holds the file, as another program's SQLite would, and says why when it cannot.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "support/ForeignSQLiteLock.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// SQLite's pending byte, which a writer takes first.
constexpr long long kPendingByte = 0x40000000;

// Whether another process holds a write lock on the pending byte of `file`, as the kernel lists its locks.
// Read from /proc/locks: opening the file here and closing it would drop this process's own locks on it.
bool pendingByteHeldByAnotherProcess(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, type, device, end;
    long long pid = 0, start = 0;
    if (!(fields >> number >> kind >> advisory >> type >> pid >> device >> start >> end)) continue;
    const auto inode = device.substr(device.rfind(':') + 1);
    const long long last = end == "EOF" ? -1 : std::stoll(end);
    if (kind == "POSIX" && type == "WRITE" && pid != ::getpid() && inode == std::to_string(info.st_ino) &&
        start <= kPendingByte && (last < 0 || last >= kPendingByte))
      return true;
  }
  return false;
}

class ForeignSQLiteLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(run("CREATE TABLE kept (what TEXT); INSERT INTO kept VALUES ('a');"), SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(reader); }
  int run(const char* sql) { return sqlite3_exec(reader, sql, nullptr, nullptr, nullptr); }

  support::ScratchFolder scratch;
  fs::path file = scratch.path() / "held.db";
  sqlite3* reader = nullptr;
};

// A statement of this process is inside a read when the holder comes: the holder takes the pending byte,
// so that no new reader starts, waits for the read to end, then holds the file.
TEST_F(ForeignSQLiteLockTest, WaitsForAStatementOfThisProcessToEndThenHoldsTheFile) {
  ASSERT_EQ(run("BEGIN; SELECT COUNT(*) FROM kept;"), SQLITE_OK);  // a shared lock, kept until the commit
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  std::atomic<bool> returned{false};
  std::thread taking([&] {
    holder = std::make_unique<support::ForeignSQLiteLock>(file);
    returned = true;
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(support::ForeignSQLiteLock::kLongestWaitSeconds);
  while (!returned && !pendingByteHeldByAnotherProcess(file) && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  EXPECT_FALSE(returned) << "the holder gave up while this process's statement was open";
  EXPECT_TRUE(pendingByteHeldByAnotherProcess(file)) << "the holder took nothing";
  EXPECT_EQ(run("COMMIT;"), SQLITE_OK);
  taking.join();
  ASSERT_TRUE(holder->held()) << holder->whyNotHeld();
  EXPECT_TRUE(holder->whyNotHeld().empty());
  EXPECT_EQ(run("SELECT COUNT(*) FROM kept;"), SQLITE_BUSY) << "SQLite here meets the file as busy";
  holder.reset();
  EXPECT_EQ(run("SELECT COUNT(*) FROM kept;"), SQLITE_OK) << "let go with the holder";
}

// A statement that outlasts the holder's wait leaves it holding nothing, and it says why.
TEST_F(ForeignSQLiteLockTest, SaysWhyWhenAStatementOutlastsItsWaitAndHoldsNothing) {
  ASSERT_EQ(run("BEGIN; SELECT COUNT(*) FROM kept;"), SQLITE_OK);
  support::ForeignSQLiteLock holder(file, 1);
  EXPECT_FALSE(holder.held());
  EXPECT_NE(holder.whyNotHeld().find("still held its lock after 1 s"), std::string::npos) << holder.whyNotHeld();
  EXPECT_FALSE(pendingByteHeldByAnotherProcess(file)) << "the bytes it took are let go";
  EXPECT_EQ(run("INSERT INTO kept VALUES ('b'); COMMIT;"), SQLITE_OK);
}

TEST_F(ForeignSQLiteLockTest, SaysWhyWhenThereIsNoFileToHold) {
  support::ForeignSQLiteLock holder(scratch.path() / "none.db");
  EXPECT_FALSE(holder.held());
  EXPECT_NE(holder.whyNotHeld().find("could not open the file"), std::string::npos) << holder.whyNotHeld();
}

}  // namespace
