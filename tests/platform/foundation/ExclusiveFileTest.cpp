#include "platform/foundation/ExclusiveFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/Log.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using platform::ExclusiveFile;
using support::OddThingAtPlace;

namespace {

using support::loggedLine;

mode_t modeOf(const fs::path& place) {
  struct stat info {};
  return ::lstat(place.c_str(), &info) == 0 ? info.st_mode : 0;
}

class ExclusiveFolderTest : public ::testing::Test {
 protected:
  support::ScratchFolder scratch;
  fs::path root = scratch.path() / "staging";
  fs::path outsideFolder = scratch.path() / "elsewhere";
  fs::path outside = outsideFolder / "mine.txt";

  void SetUp() override {
    fs::create_directories(root);
    fs::create_directories(outsideFolder);
    platform::Log::clear();
  }
};

TEST_F(ExclusiveFolderTest, FoldersBelowTheRootAreMadePrivateAndAFolderAlreadyThereIsUsed) {
  ASSERT_TRUE(ExclusiveFile::makeFolder(root, "a/b", "the tiles"));
  EXPECT_EQ(modeOf(root / "a"), S_IFDIR | 0700);
  EXPECT_EQ(modeOf(root / "a" / "b"), S_IFDIR | 0700);
  std::ofstream(root / "a" / "kept.txt") << "kept";
  ASSERT_TRUE(ExclusiveFile::makeFolder(root, "a/b/c", "the tiles"));
  EXPECT_TRUE(fs::is_regular_file(root / "a" / "kept.txt")) << "the folder there is used, not made anew";
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
  EXPECT_TRUE(platform::Log::breadcrumbs().empty());
  // The root and the folders above it are made as they are: a person may keep them behind a link.
  fs::create_symlink(root, scratch.path() / "behind-a-link");
  EXPECT_TRUE(ExclusiveFile::makeFolder(scratch.path() / "behind-a-link" / "new-root", "d", "the tiles"));
  EXPECT_TRUE(fs::is_directory(root / "new-root" / "d"));
  std::string error;
  EXPECT_FALSE(ExclusiveFile::makeFolder(root, "a/../../out", "the tiles", &error));
  EXPECT_NE(error.find("outside"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(scratch.path() / "out"));
}

// What stands at a folder's name (here the first of two) is kept aside whole and the folder made afresh:
// nothing is made where a link leads, and nothing waits on a pipe.
TEST_F(ExclusiveFolderTest, AnythingButAFolderAtAComponentIsKeptAsideAndTheFolderMadeAnew) {
  for (const auto& odd : OddThingAtPlace::all()) {
    if (odd.kind == OddThingAtPlace::Kind::Folder) continue;
    SCOPED_TRACE(odd.name);
    fs::remove_all(root);
    fs::create_directories(root);
    platform::Log::clear();
    odd.putAt(root / "a", outside);
    ASSERT_TRUE(ExclusiveFile::makeFolder(root, "a/b", "the tiles"));
    EXPECT_EQ(modeOf(root / "a" / "b"), S_IFDIR | 0700);
    EXPECT_NE(modeOf(OddThingAtPlace::asidePath(root / "a")), 0u);
    EXPECT_TRUE(loggedLine("a of the tiles has ")) << "one line says what it was";
    EXPECT_TRUE(loggedLine(": kept aside as a.not-a-file; made anew"));
    EXPECT_EQ(support::textOfFile(outside), OddThingAtPlace::outsideText);
    EXPECT_FALSE(fs::exists(outsideFolder / "nothing-here"));
  }
  // A link to a folder outside: the folder outside stays empty.
  fs::remove_all(root);
  fs::create_directories(root);
  fs::create_directories(scratch.path() / "empty");
  fs::create_symlink(scratch.path() / "empty", root / "a");
  ASSERT_TRUE(ExclusiveFile::makeFolder(root, "a/b", "the tiles"));
  EXPECT_TRUE(fs::is_symlink(OddThingAtPlace::asidePath(root / "a")));
  EXPECT_EQ(modeOf(root / "a" / "b"), S_IFDIR | 0700);
  EXPECT_TRUE(fs::is_empty(scratch.path() / "empty"));
}

}  // namespace
