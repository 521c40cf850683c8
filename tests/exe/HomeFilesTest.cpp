// What a run does to the folder --home names and to the files already in it: a folder made for the run is
// the user's alone, an existing one (a shared folder, say) keeps its own mode while the application's
// folders inside are closed to others, and a symbolic link placed at the log's name is not followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ExecutableRun.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

std::string homeFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::perms homeModeOf(const fs::path& path) { return fs::status(path).permissions() & (fs::perms::all | fs::perms::sticky_bit); }

exetest::ExecutableResult runFirstSnapshotOn(const fs::path& home, const fs::path& scratch) {
  return exetest::firstSnapshotRun(home, scratch).run();
}

TEST(HomeFiles, AnExistingHomeKeepsItsModeAndTheLogDoesNotFollowALink) {
  support::TempSandbox scratch;
  const fs::path shared = scratch.home() / "shared";
  fs::create_directories(shared / "Library" / "Logs");
  fs::permissions(shared, fs::perms(01777));
  // A file of the user's, and a link to it where the application writes its log.
  const fs::path mine = scratch.home() / "mine.txt";
  std::ofstream(mine) << "mine";
  fs::permissions(mine, fs::perms(0644));
  fs::create_symlink(mine, shared / "Library" / "Logs" / "kestroval.log");

  auto result = runFirstSnapshotOn(shared, scratch.home());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(homeModeOf(shared), fs::perms(01777));
  for (const char* inside : {"Documents", "Library", "Library/Caches", "tmp"}) EXPECT_EQ(homeModeOf(shared / inside), fs::perms(0700)) << inside;
  EXPECT_EQ(homeFileText(mine), "mine");
  EXPECT_EQ(homeModeOf(mine), fs::perms(0644));
  EXPECT_TRUE(fs::is_symlink(shared / "Library" / "Logs" / "kestroval.log"));
}

TEST(HomeFiles, AHomeMadeForTheRunIsTheUsersAlone) {
  support::TempSandbox scratch;
  fs::permissions(scratch.home(), fs::perms(0755));
  const fs::path home = scratch.home() / "made" / "home";
  auto result = runFirstSnapshotOn(home, scratch.home());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(homeModeOf(home), fs::perms(0700));
  EXPECT_TRUE(fs::exists(home / "Library" / "Logs" / "kestroval.log"));
}

}  // namespace
