#include "platform/foundation/InterruptedWrites.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/KilledChild.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using platform::InterruptedWrites;

namespace {

class InterruptedWritesTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  platform::FileManager& files = platform::FileManager::defaultManager();
  fs::path guide = platform::Sandbox::documents() / "expo2026";

  std::vector<std::string> list(const fs::path& path) {
    return files.contentsOfDirectoryAtPath(path).value_or(std::vector<std::string>{"<none>"});
  }
  // An atomic write of target killed after its bytes went out, before it was committed.
  void killWriteOf(const fs::path& target, const std::string& contents) {
    ASSERT_TRUE(support::runKilledChild([&] {
      platform::AtomicFile file(target);
      if (file.write(contents)) support::killThisProcess();
    }));
  }
};

TEST_F(InterruptedWritesTest, TemporariesOfKilledWritesAreRemovedAtTheNextStart) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(guide / "images", true));
  ASSERT_TRUE(files.writeToFileAtomically(guide / "guide.db", "kept"));
  killWriteOf(guide / "guide.db", "half of the new one");
  killWriteOf(guide / "images" / "logo.png", "png");
  killWriteOf(platform::Sandbox::library() / "defaults.plist", "plist");
  ASSERT_EQ(list(guide).size(), 3u);  // guide.db, images and one temporary
  ASSERT_EQ(list(guide / "images").size(), 1u);

  platform::Sandbox::setHome(sandbox.home());

  EXPECT_EQ(list(guide), (std::vector<std::string>{"guide.db", "images"}));
  EXPECT_EQ(files.contentsAtPath(guide / "guide.db"), "kept");
  EXPECT_EQ(list(guide / "images"), std::vector<std::string>{});
  EXPECT_EQ(list(platform::Sandbox::library()), std::vector<std::string>{"Caches"});
}

TEST_F(InterruptedWritesTest, AWriteStillInProgressIsLeftAlone) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(guide, true));
  platform::AtomicFile live(guide / "notes.txt");
  ASSERT_TRUE(live.write("being written"));

  auto recovery = InterruptedWrites::recover(sandbox.home());

  EXPECT_EQ(recovery.removed, 0);
  ASSERT_TRUE(live.commit()) << live.error();
  EXPECT_EQ(files.contentsAtPath(guide / "notes.txt"), "being written");
  EXPECT_EQ(list(guide), std::vector<std::string>{"notes.txt"});
}

TEST_F(InterruptedWritesTest, OnlyNamesOfLeftoversAreTakenForLeftovers) {
  struct Case {
    const char* name;
    std::optional<InterruptedWrites::Kind> kind;
  };
  using Kind = InterruptedWrites::Kind;
  const Case cases[] = {
      {".guide.db.tmp-a1B2c3", Kind::Temporary},
      {".expo2026.staging-Zz09aa", Kind::Staging},
      {".expo2026.ready-000000", Kind::Ready},
      {"guide.db.tmp-a1B2c3", std::nullopt},     // no leading dot: not one of ours
      {".guide.db.tmp-a1B2c", std::nullopt},     // five random characters
      {".guide.db.tmp-a1B2c34", std::nullopt},   // seven
      {".guide.db.tmp-a1B-c3", std::nullopt},    // not what mkstemp writes
      {"..tmp-a1B2c3", std::nullopt},            // no target name
      {".tmp-a1B2c3", std::nullopt},
      {".notes.tmp", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(InterruptedWrites::kindOf(c.name), c.kind) << c.name;

  // A file of the user's whose name only looks alike stays.
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(guide, true));
  for (const char* name : {"guide.db.tmp-a1B2c3", ".notes.tmp", ".guide.db.tmp-a1B2c34"}) {
    ASSERT_TRUE(files.writeToFileAtomically(guide / name, "mine"));
  }
  platform::Sandbox::setHome(sandbox.home());
  EXPECT_EQ(list(guide).size(), 3u);
}

// A folder assembled beside its target may hold links to files of the target (files it kept): finishing
// the swap leaves one name for each, and no ready folder behind.
TEST_F(InterruptedWritesTest, FinishingASwapWhoseFilesAreLinksOfTheTargetsOwn) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(guide, true));
  ASSERT_TRUE(files.writeToFileAtomically(guide / "guidecache.db", "cache"));
  fs::path ready = platform::Sandbox::documents() / ".expo2026.ready-a1B2c3";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(ready, true));
  fs::create_hard_link(guide / "guidecache.db", ready / "guidecache.db");
  ASSERT_TRUE(files.writeToFileAtomically(ready / "guide.db", "new"));

  auto recovery = InterruptedWrites::recover(sandbox.home());

  EXPECT_EQ(recovery.finished, 1);
  EXPECT_FALSE(fs::exists(ready));
  EXPECT_EQ(list(guide), (std::vector<std::string>{"guide.db", "guidecache.db"}));
  EXPECT_EQ(files.contentsAtPath(guide / "guidecache.db"), "cache");
  EXPECT_EQ(fs::hard_link_count(guide / "guidecache.db"), 1u);
}

TEST_F(InterruptedWritesTest, AFolderOfTheRightNameIsNotTakenForATemporaryFile) {
  fs::path folder = guide / ".guide.db.tmp-a1B2c3";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(folder, true));
  ASSERT_TRUE(files.writeToFileAtomically(folder / "inside", "x"));
  fs::path file = guide / ".expo.staging-a1B2c3";
  ASSERT_TRUE(files.writeToFileAtomically(file, "y"));

  auto recovery = InterruptedWrites::recover(sandbox.home());

  EXPECT_EQ(recovery.removed, 0);
  EXPECT_TRUE(files.fileExistsAtPath(folder / "inside"));
  EXPECT_TRUE(files.fileExistsAtPath(file));
}

}  // namespace
