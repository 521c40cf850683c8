// What a run does to the folder --home names and to the files already in it: a folder made for the run is
// the user's alone, an existing one (a shared folder, say) keeps its own mode while the application's
// folders inside are closed to others, and a symbolic link placed at the log's name is not followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A guide downloaded on a fresh home, under the usual umask that leaves made folders open to others: every
// folder the run made in the home is the user's alone, and no log line writes the home's own path: a line
// names a file by its place in the home.
TEST(HomeFiles, EveryFolderARunMakesIsTheUsersAloneAndTheLogNamesPlacesWithinTheHome) {
  support::TempSandbox scratch;
  const fs::path home = scratch.home() / "kestroval";
  const mode_t before = ::umask(022);
  auto result = exetest::runTour("download.tour", home, scratch.home() / "out");
  ::umask(before);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // The folders each launch or this tour makes, named so that a folder no longer made is noticed.
  for (const char* made : {"", "Documents", "Documents/summit-kyoto", "Library", "Library/Caches", "Library/Preferences",
                           "Library/Logs", "Library/Caches/demo-camera", "Library/Caches/demo-pictures",
                           "Library/Caches/demo-service", "tmp"}) {
    SCOPED_TRACE(made);
    ASSERT_TRUE(fs::is_directory(fs::symlink_status(home / made)));
    EXPECT_EQ(homeModeOf(home / made), fs::perms(0700));
  }
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      EXPECT_EQ(homeModeOf(it->path()), fs::perms(0700)) << fs::relative(it->path(), home);
    }
  }

  const std::string log = homeFileText(home / "Library" / "Logs" / "kestroval.log");
  EXPECT_NE(log.find("download path: tmp/"), std::string::npos) << log;
  EXPECT_NE(log.find("Unzipping file to: Documents/"), std::string::npos);
  EXPECT_EQ(log.find(home.string()), std::string::npos) << "a log line writes the home's own path";
  EXPECT_EQ((result.out + result.err).find(home.string()), std::string::npos);
}

}  // namespace
