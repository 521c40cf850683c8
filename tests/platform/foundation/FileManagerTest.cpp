#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "support/FileSizeLimit.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using platform::FileManager;

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  FileManager& files = FileManager::defaultManager();
  fs::path docs = platform::Sandbox::documents();

  void write(const fs::path& path, const std::string& text) { ASSERT_TRUE(files.writeToFileAtomically(path, text)); }
  std::string read(const fs::path& path) { return files.contentsAtPath(path).value_or("<none>"); }
};

TEST_F(FileManagerTest, ExistsTellsFilesFromFolders) {
  write(docs / "a.txt", "x");
  bool isDirectory = true;
  EXPECT_TRUE(files.fileExistsAtPathIsDirectory(docs / "a.txt", &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_TRUE(files.fileExistsAtPathIsDirectory(docs, &isDirectory));
  EXPECT_TRUE(isDirectory);
  EXPECT_FALSE(files.fileExistsAtPathIsDirectory(docs / "missing", &isDirectory));
  EXPECT_FALSE(isDirectory);
  EXPECT_FALSE(files.fileExistsAtPath(""));
}

TEST_F(FileManagerTest, WritesAndReadsWholeFilesIncludingBinary) {
  std::string bytes("a\0b\xff\n", 5);
  write(docs / "bin", bytes);
  EXPECT_EQ(read(docs / "bin"), bytes);
  write(docs / "bin", "");
  EXPECT_EQ(read(docs / "bin"), "");
  EXPECT_FALSE(files.contentsAtPath(docs / "missing").has_value());
  EXPECT_FALSE(files.contentsAtPath(docs).has_value());
  EXPECT_FALSE(files.writeToFileAtomically(docs / "no-such-folder" / "x", "x"));
}

TEST_F(FileManagerTest, InterruptedWriteKeepsTheOldFileWholeAndLeavesNoLitter) {
  write(docs / "settings", "old contents");
  {
    support::FileSizeLimit diskFull(64);
    EXPECT_FALSE(files.writeToFileAtomically(docs / "settings", std::string(1000, 'n')));
  }
  EXPECT_EQ(read(docs / "settings"), "old contents");
  EXPECT_EQ(files.contentsOfDirectoryAtPath(docs), std::vector<std::string>{"settings"});
}

TEST_F(FileManagerTest, ListsFolderNamesSorted) {
  write(docs / "b", "");
  write(docs / ".hidden", "");
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "a", false));
  EXPECT_EQ(files.contentsOfDirectoryAtPath(docs), (std::vector<std::string>{".hidden", "a", "b"}));
  EXPECT_EQ(files.contentsOfDirectoryAtPath(docs / "a"), std::vector<std::string>{});
  EXPECT_FALSE(files.contentsOfDirectoryAtPath(docs / "missing").has_value());
  EXPECT_FALSE(files.contentsOfDirectoryAtPath(docs / "b").has_value());
}

TEST_F(FileManagerTest, CreatesFoldersWithOrWithoutIntermediates) {
  EXPECT_FALSE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "x" / "y", false));
  EXPECT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "x" / "y", true));
  EXPECT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "x" / "y", true));
  EXPECT_FALSE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "x" / "y", false));
  write(docs / "file", "");
  EXPECT_FALSE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "file" / "sub", true));
}

TEST_F(FileManagerTest, CopiesAndMovesFilesAndFoldersButNeverOverAnExistingItem) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "src" / "sub", true));
  write(docs / "src" / "sub" / "f", "deep");
  ASSERT_TRUE(files.copyItemAtPathToPath(docs / "src", docs / "copy"));
  EXPECT_EQ(read(docs / "copy" / "sub" / "f"), "deep");
  EXPECT_EQ(read(docs / "src" / "sub" / "f"), "deep");

  write(docs / "other", "keep me");
  EXPECT_FALSE(files.copyItemAtPathToPath(docs / "src" / "sub" / "f", docs / "other"));
  EXPECT_FALSE(files.moveItemAtPathToPath(docs / "src", docs / "other"));
  EXPECT_EQ(read(docs / "other"), "keep me");
  EXPECT_FALSE(files.copyItemAtPathToPath(docs / "missing", docs / "new"));
  EXPECT_FALSE(files.moveItemAtPathToPath(docs / "missing", docs / "new"));

  ASSERT_TRUE(files.moveItemAtPathToPath(docs / "src", docs / "moved"));
  EXPECT_FALSE(files.fileExistsAtPath(docs / "src"));
  EXPECT_EQ(read(docs / "moved" / "sub" / "f"), "deep");
}

TEST_F(FileManagerTest, RemovesFilesAndWholeFoldersInsideTheHome) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(docs / "guide" / "images", true));
  write(docs / "guide" / "images" / "a.png", "png");
  write(docs / "one", "1");
  EXPECT_TRUE(files.removeItemAtPath(docs / "one"));
  EXPECT_TRUE(files.removeItemAtPath(docs / "guide"));
  EXPECT_FALSE(files.fileExistsAtPath(docs / "guide"));
  EXPECT_FALSE(files.removeItemAtPath(docs / "guide"));
}

TEST_F(FileManagerTest, RefusesToRemoveAnythingOutsideTheHome) {
  support::TempSandbox outsideOwner;  // a second folder standing for the rest of the disk
  fs::path outside = outsideOwner.home();
  platform::Sandbox::setHome(sandbox.home());
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(outside / "precious", true));
  write(outside / "precious" / "data", "keep");
  fs::create_directory_symlink(outside, docs / "link-out");

  const fs::path refused[] = {
      outside / "precious",
      outside / "precious" / "data",
      docs / ".." / ".." / fs::path(outside).filename() / "precious",  // escapes by ".."
      docs / "link-out" / "precious",                                  // escapes through a link
      sandbox.home(),                                                  // the home itself
      sandbox.home().string() + "/",
      "/",
      "",
  };
  for (const auto& path : refused) EXPECT_FALSE(files.removeItemAtPath(path)) << path;
  EXPECT_EQ(read(outside / "precious" / "data"), "keep");
  EXPECT_TRUE(files.fileExistsAtPath(sandbox.home() / "Documents"));

  // The link lives inside the home: removing it removes the link, never what it points at.
  EXPECT_TRUE(files.removeItemAtPath(docs / "link-out"));
  EXPECT_EQ(read(outside / "precious" / "data"), "keep");
}

TEST_F(FileManagerTest, BackupExclusionMarkIsAnExtendedAttribute) {
  write(docs / "guide.db", "");
  EXPECT_FALSE(files.isExcludedFromBackup(docs / "guide.db"));
  EXPECT_FALSE(files.setExcludedFromBackup(docs / "missing", true));
  if (!files.setExcludedFromBackup(docs / "guide.db", true)) {
    // Some file systems keep no user attributes; the answer is then a plain failure.
    EXPECT_FALSE(files.isExcludedFromBackup(docs / "guide.db"));
    GTEST_SKIP() << "this file system refuses extended attributes";
  }
  EXPECT_TRUE(files.isExcludedFromBackup(docs / "guide.db"));
  EXPECT_TRUE(files.setExcludedFromBackup(docs, true));
  EXPECT_TRUE(files.isExcludedFromBackup(docs));
  EXPECT_TRUE(files.setExcludedFromBackup(docs / "guide.db", false));
  EXPECT_FALSE(files.isExcludedFromBackup(docs / "guide.db"));
  EXPECT_TRUE(files.setExcludedFromBackup(docs / "guide.db", false));
}

}  // namespace
