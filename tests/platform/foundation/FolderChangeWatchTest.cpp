#include "platform/foundation/FolderChangeWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(FolderChangeWatchTest, EveryKindOfChangeInAWatchedFolderIsReportedOnce) {
  support::TempSandbox sandbox;
  const fs::path folder = sandbox.home() / "pictures";
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a file rewritten", [&] { write(folder / "a.png", "new"); }},
      {"a file added", [&] { write(folder / "b.png", "b"); }},
      {"a file removed", [&] { fs::remove(folder / "a.png"); }},
      {"a file renamed", [&] { fs::rename(folder / "a.png", folder / "c.png"); }},
      {"a file's time set", [&] { fs::last_write_time(folder / "a.png", fs::last_write_time(folder / "a.png") + std::chrono::seconds(1)); }},
      {"a folder added", [&] { fs::create_directory(folder / "more"); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    write(folder / "a.png", "old");
    platform::FolderChangeWatch watch;
    ASSERT_TRUE(watch.watch(folder)) << c.what;
    EXPECT_FALSE(watch.takeChanges()) << c.what << ": nothing changed yet";
    c.change();
    EXPECT_TRUE(watch.takeChanges()) << c.what;
    EXPECT_FALSE(watch.takeChanges()) << c.what << ": told once";
  }
}

TEST(FolderChangeWatchTest, AFolderRemovedAndMadeAgainIsWatchedWhenAskedAgain) {
  support::TempSandbox sandbox;
  const fs::path folder = sandbox.home() / "pictures";
  fs::create_directories(folder);
  platform::FolderChangeWatch watch;
  ASSERT_TRUE(watch.watch(folder));
  fs::remove_all(folder);
  EXPECT_TRUE(watch.takeChanges());
  EXPECT_FALSE(watch.watch(folder)) << "a folder that is not there cannot be watched";
  fs::create_directories(folder);
  ASSERT_TRUE(watch.watch(folder));
  write(folder / "a.png", "a");
  EXPECT_TRUE(watch.takeChanges());
}

TEST(FolderChangeWatchTest, ChangesOutsideTheWatchedFoldersAreNotReported) {
  support::TempSandbox sandbox;
  const fs::path folder = sandbox.home() / "pictures";
  fs::create_directories(folder / "inner");
  platform::FolderChangeWatch watch;
  ASSERT_TRUE(watch.watch(folder));
  write(sandbox.home() / "beside.png", "x");
  write(folder / "inner" / "deeper.png", "x");
  EXPECT_FALSE(watch.takeChanges());
}

}  // namespace
