#include "platform/foundation/InterruptedWrites.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/KilledChild.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"
#include "support/TreeDigest.h"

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
  fs::path archive = platform::Sandbox::documents() / "DataController.archive";
  fs::path preferences = platform::Sandbox::library() / "Preferences";
  fs::path pdfs = platform::Sandbox::caches() / "myTempFiles";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(preferences, true));
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(pdfs, true));
  ASSERT_TRUE(files.writeToFileAtomically(archive, "kept"));
  killWriteOf(archive, "half of the new one");
  killWriteOf(preferences / "defaults.plist", "plist");
  killWriteOf(pdfs / "floor.pdf", "pdf");
  ASSERT_EQ(list(platform::Sandbox::documents()).size(), 2u);  // the archive and one temporary
  ASSERT_EQ(list(pdfs).size(), 1u);

  platform::Sandbox::setHome(sandbox.home());

  EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"DataController.archive"});
  EXPECT_EQ(files.contentsAtPath(archive), "kept");
  EXPECT_EQ(list(preferences), std::vector<std::string>{});
  EXPECT_EQ(list(pdfs), std::vector<std::string>{});
}

// A guide's folder (and an update's download folder) holds content from outside: whatever it holds, its
// names included, stays as it is through any number of starts, and nothing beside the home changes.
TEST_F(InterruptedWritesTest, GuideContentIsNeverTakenForLeftovers) {
  fs::path home = sandbox.home() / "app";
  platform::Sandbox::setHome(home);
  fs::path expo = platform::Sandbox::documents() / "expo";
  fs::path run = platform::Sandbox::tmp() / "expo";
  for (const fs::path& content : {expo, run}) {
    // "....ready-XXXXXX" names ".." as its target: finishing it would move its files up one folder, and
    // a copy nested inside it one more at each start.
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(content / "....ready-a1B2c3" / "....ready-d4E5f6", true));
    ASSERT_TRUE(files.writeToFileAtomically(content / "....ready-a1B2c3" / "other-guide.png", "climbs"));
    ASSERT_TRUE(files.writeToFileAtomically(content / "....ready-a1B2c3" / "....ready-d4E5f6" / "x.png", "climbs"));
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(content / "...ready-a1B2c3", true));
    ASSERT_TRUE(files.writeToFileAtomically(content / "...ready-a1B2c3" / "itself.png", "stays"));
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(content / ".images.replace-a1B2c3", true));
    ASSERT_TRUE(files.writeToFileAtomically(content / ".images.replace-a1B2c3" / "y.png", "stays"));
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(content / ".images.staging-a1B2c3", true));
    ASSERT_TRUE(files.writeToFileAtomically(content / ".guide.db.tmp-a1B2c3", "stays"));
  }
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(platform::Sandbox::documents() / "images", true));
  ASSERT_TRUE(files.writeToFileAtomically(platform::Sandbox::documents() / "images" / "z.png", "another guide"));
  ASSERT_TRUE(files.writeToFileAtomically(sandbox.home() / "other-guide.png", "beside the home"));
  auto before = support::digestOfTree(sandbox.home());

  for (int launch = 0; launch < 3; ++launch) platform::Sandbox::setHome(home);

  EXPECT_EQ(support::digestOfTree(sandbox.home()), before);
}

// Finishing a swap by hand (not only from the sweep) never reaches beside the leftover's own folder.
TEST_F(InterruptedWritesTest, FinishingRefusesTargetsThatAreNotANameBesideIt) {
  fs::path folder = platform::Sandbox::documents() / "expo";
  for (const char* name : {"....ready-a1B2c3", "...ready-a1B2c3", "....replace-a1B2c3", "...replace-a1B2c3"}) {
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(folder / name, true));
    ASSERT_TRUE(files.writeToFileAtomically(folder / name / "x.png", "x"));
  }
  auto before = support::digestOfTree(sandbox.home());
  EXPECT_FALSE(InterruptedWrites::finishSwap(folder / "....ready-a1B2c3"));
  EXPECT_FALSE(InterruptedWrites::finishSwap(folder / "...ready-a1B2c3"));
  EXPECT_FALSE(InterruptedWrites::finishReplacement(folder / "....replace-a1B2c3"));
  EXPECT_FALSE(InterruptedWrites::finishReplacement(folder / "...replace-a1B2c3"));
  EXPECT_EQ(support::digestOfTree(sandbox.home()), before);
}

// A replacement folder found at start takes its target's place whole, as the uninterrupted replacement
// does: what it dropped stays dropped, and where a folder became a file the file is there.
TEST_F(InterruptedWritesTest, AReplacementIsFinishedAsAWholeSwap) {
  fs::path replacement = platform::Sandbox::documents() / ".expo2026.replace-a1B2c3";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(guide / "tiles", true));
  ASSERT_TRUE(files.writeToFileAtomically(guide / "tiles" / "0.png", "old tile"));
  ASSERT_TRUE(files.writeToFileAtomically(guide / "dropped.png", "old"));
  ASSERT_TRUE(files.writeToFileAtomically(guide / "guide.db", "old"));
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(replacement, true));
  ASSERT_TRUE(files.writeToFileAtomically(replacement / "tiles", "tiles as one file"));
  ASSERT_TRUE(files.writeToFileAtomically(replacement / "guide.db", "new"));
  auto expected = support::digestOfTree(replacement);

  auto recovery = InterruptedWrites::recover(sandbox.home(), {platform::Sandbox::documents()});

  EXPECT_EQ(recovery.finished, 1);
  EXPECT_EQ(support::digestOfTree(guide), expected);
  EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"expo2026"});
}

// An extraction killed once its files were ready, into a folder that was itself still being assembled:
// the ready files are finished into that folder before it is dropped, so no copy of either is left
// behind, whatever order the folder listing gives them in.
TEST_F(InterruptedWritesTest, ReadyFoldersAreFinishedBeforeStagingFoldersAreDropped) {
  fs::path documents = platform::Sandbox::documents();
  const char* randoms[] = {"a1B2c3", "Zz09aa", "000000", "q7W8e9", "mN3bV5", "Xy1Xy2", "p0o9i8", "LkJhGf"};
  for (int i = 0; i < 8; ++i) {
    std::string staging = ".guide" + std::to_string(i) + ".staging-" + randoms[i];
    fs::path ready = documents / ("." + staging + ".ready-" + randoms[7 - i]);
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(documents / staging, true));
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(ready, true));
    ASSERT_TRUE(files.writeToFileAtomically(ready / "guide.db", "unpacked"));
  }

  InterruptedWrites::recover(sandbox.home(), {documents});

  EXPECT_EQ(list(documents), std::vector<std::string>{});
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
      {".expo2026.replace-000000", Kind::Replacement},
      {".expo2026.discard-000000", Kind::Discarded},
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

// The pass at start opens each temporary it finds to see whether a writer holds it: only a plain file of
// the user's is opened. Anything else under a temporary's name (a named pipe would stall the start) is
// moved aside under a name that is no leftover's, and a link is never followed. A folder under such a
// name is no temporary at all and is left as it is.
TEST_F(InterruptedWritesTest, ATemporaryThatIsNoPlainFileIsSetAsideAndNotWaitedFor) {
  support::ScratchFolder elsewhere;
  const fs::path outside = elsewhere.path() / "mine.txt";
  for (const auto& odd : support::OddThingAtPlace::all()) {
    if (odd.kind == support::OddThingAtPlace::Kind::Folder) continue;
    SCOPED_TRACE(odd.name);
    const fs::path leftover = platform::Sandbox::library() / ".LocalNotifications.json.tmp-AbC123";
    odd.putAt(leftover, outside);
    platform::Sandbox::setHome(sandbox.home());
    EXPECT_TRUE(odd.isSetAside(leftover));
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
    platform::Sandbox::setHome(sandbox.home());
    EXPECT_TRUE(odd.isSetAside(leftover)) << "what was set aside is no leftover of a later pass";
    fs::remove_all(support::OddThingAtPlace::asidePath(leftover));
  }
  EXPECT_EQ(support::textOfFile(outside), support::OddThingAtPlace::outsideText);
}

}  // namespace
