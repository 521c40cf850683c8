#include "platform/foundation/Zip.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "support/KilledChild.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"
#include "support/ZipWriter.h"

namespace fs = std::filesystem;
using platform::Zip;
using support::ZipWriter;

namespace {

class ZipTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  platform::FileManager& files = platform::FileManager::defaultManager();
  fs::path zipPath = platform::Sandbox::tmp() / "bundle.zip";
  fs::path target = platform::Sandbox::documents() / "expo2026";

  std::string read(const fs::path& path) { return files.contentsAtPath(path).value_or("<none>"); }
  std::vector<std::string> list(const fs::path& path) {
    return files.contentsOfDirectoryAtPath(path).value_or(std::vector<std::string>{"<none>"});
  }
};

TEST_F(ZipTest, ExtractsFilesAndFoldersIntoTheTarget) {
  ZipWriter(zipPath)
      .addFile("manifest.json", "{\"files\":[]}")
      .addDirectory("images")
      .addDirectory("tiles/empty")
      .addFile("images/logo.png", std::string("\x89PNG\0\x01", 6))
      .addFile("maps/level/0_000001_000002_000003.png", "tile")
      .close();
  auto result = Zip::extract(zipPath, target);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.filesWritten, 3);
  EXPECT_EQ(read(target / "manifest.json"), "{\"files\":[]}");
  EXPECT_EQ(read(target / "images" / "logo.png"), std::string("\x89PNG\0\x01", 6));
  EXPECT_EQ(read(target / "maps" / "level" / "0_000001_000002_000003.png"), "tile");
  EXPECT_EQ(list(target / "tiles" / "empty"), std::vector<std::string>{});
}

TEST_F(ZipTest, OverwriteReplacesFilesOfTheSameNameAndKeepsOthers) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(target, true));
  ASSERT_TRUE(files.writeToFileAtomically(target / "guide.db", "old"));
  ASSERT_TRUE(files.writeToFileAtomically(target / "notes.txt", "mine"));
  ZipWriter::write(zipPath, {{"guide.db", "new"}, {"colors.json", "{}"}});

  auto kept = Zip::extract(zipPath, target, /*overwrite=*/false);
  ASSERT_TRUE(kept) << kept.error;
  EXPECT_EQ(read(target / "guide.db"), "old");
  EXPECT_EQ(read(target / "colors.json"), "{}");

  auto replaced = Zip::extract(zipPath, target);
  ASSERT_TRUE(replaced) << replaced.error;
  EXPECT_EQ(read(target / "guide.db"), "new");
  EXPECT_EQ(read(target / "notes.txt"), "mine");
}

TEST_F(ZipTest, AnEntryLeavingTheTargetFailsTheWholeExtractionAndWritesNothing) {
  support::TempSandbox outsideOwner;  // stands for the rest of the disk
  fs::path outside = outsideOwner.home();
  platform::Sandbox::setHome(sandbox.home());
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(target, true));
  fs::create_directory_symlink(outside, target / "door");

  struct Case {
    const char* name;
    std::function<void(ZipWriter&)> addHostileEntry;
    std::string entryInError;
  };
  const std::string absolute = (outside / "abs.txt").string();
  const Case cases[] = {
      {"parent folder", [](ZipWriter& z) { z.addFile("../escaped.txt", "x"); }, "../escaped.txt"},
      {"nested parent", [](ZipWriter& z) { z.addFile("images/../../escaped.txt", "x"); }, "images/../../escaped.txt"},
      {"absolute", [&](ZipWriter& z) { z.addFile(absolute, "x"); }, absolute},
      {"parent folder entry", [](ZipWriter& z) { z.addDirectory("../escaped-dir"); }, "../escaped-dir/"},
      {"symbolic link", [&](ZipWriter& z) { z.addSymlink("images/link", outside.string()); }, "images/link"},
      {"through a link on disk", [](ZipWriter& z) { z.addFile("door/escaped.txt", "x"); }, "door/escaped.txt"},
  };
  for (const auto& c : cases) {
    ZipWriter zip(zipPath);
    zip.addFile("manifest.json", "{}").addDirectory("images");
    c.addHostileEntry(zip);
    zip.addFile("guide.db", "db");
    zip.close();

    auto result = Zip::extract(zipPath, target);
    EXPECT_FALSE(result) << c.name;
    EXPECT_NE(result.error.find("\"" + c.entryInError + "\""), std::string::npos) << c.name << ": " << result.error;
    EXPECT_EQ(result.filesWritten, 0) << c.name;
    EXPECT_EQ(list(target), std::vector<std::string>{"door"}) << c.name;
    EXPECT_EQ(list(outside), (std::vector<std::string>{"Documents", "Library", "tmp"})) << c.name;
    EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"expo2026"}) << c.name;
  }
}

TEST_F(ZipTest, ArchivesThatAreNotZipsFailWithAClearErrorAndWriteNothing) {
  ZipWriter::write(zipPath, {{"guide.db", std::string(2000, 'g')}});
  std::string whole = read(zipPath);
  struct Case {
    const char* name;
    std::string contents;
  };
  const Case cases[] = {{"empty", ""},
                        {"text", "<html>502 Bad Gateway</html>"},
                        {"truncated", whole.substr(0, whole.size() / 2)},
                        {"missing end record", whole.substr(0, whole.size() - 10)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(files.writeToFileAtomically(zipPath, c.contents));
    auto result = Zip::extract(zipPath, target);
    EXPECT_FALSE(result) << c.name;
    EXPECT_NE(result.error.find("zip"), std::string::npos) << c.name << ": " << result.error;
    EXPECT_FALSE(files.fileExistsAtPath(target / "guide.db")) << c.name;
  }
  auto missing = Zip::extract(platform::Sandbox::tmp() / "missing.zip", target);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.error.empty());
}

// An archive read through a descriptor the caller holds is the file that descriptor was opened on, whatever
// its name holds by then, and the caller's offset stays where it was.
TEST_F(ZipTest, ReadsTheArchiveOfTheCallersDescriptorWhateverItsNameHoldsNow) {
  ZipWriter::write(zipPath, {{"guide.db", "the first"}});
  int fd = ::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 7, SEEK_SET), 7);
  ZipWriter::write(zipPath, {{"guide.db", "another"}});
  auto result = Zip::extract(fd, target);
  EXPECT_TRUE(result) << result.error;
  EXPECT_EQ(read(target / "guide.db"), "the first");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 7);
  ::close(fd);
}

TEST_F(ZipTest, ADamagedEntryLeavesNoPartialFile) {
  ZipWriter::write(zipPath, {{"a.txt", "first"}, {"guide.db", std::string(5000, 'd') + std::string(5000, 'e')}});
  std::string bytes = read(zipPath);
  // Damage the compressed body of the second entry, just past its local header and name.
  size_t second = bytes.find("PK\x03\x04", 4);
  ASSERT_NE(second, std::string::npos);
  bytes[second + 30 + std::string("guide.db").size() + 2] ^= 0x55;
  ASSERT_TRUE(files.writeToFileAtomically(zipPath, bytes));

  auto result = Zip::extract(zipPath, target);
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("\"guide.db\""), std::string::npos) << result.error;
  // All or nothing: the good first entry is not kept either, and no staging folder is left behind.
  EXPECT_EQ(list(target), std::vector<std::string>{});
  EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"expo2026"});
}

TEST_F(ZipTest, AFileWhereTheArchiveHasAFolderFailsBeforeTheTargetChanges) {
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(target, true));
  ASSERT_TRUE(files.writeToFileAtomically(target / "images", "a file"));
  ASSERT_TRUE(files.writeToFileAtomically(target / "guide.db", "old"));
  ZipWriter::write(zipPath, {{"guide.db", "new"}, {"images/logo.png", "png"}});

  auto result = Zip::extract(zipPath, target);
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("\"images\""), std::string::npos) << result.error;
  EXPECT_EQ(read(target / "guide.db"), "old");
  EXPECT_EQ(read(target / "images"), "a file");
  EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"expo2026"});
}

// A bundle replacing an older one, killed at each step of the extraction: what the next start finds is
// the old bundle or the new one, never some of each.
TEST_F(ZipTest, AKilledExtractionLeavesTheOldFilesOrTheNewOnesAfterTheNextStart) {
  const std::vector<std::string> names{"guide.db", "summary.xml", "manifest.json"};
  struct Case {
    const char* step;
    int movedByHand;  // files the killed run had already moved in when it died
    const char* expected;
  };
  const Case cases[] = {{"staged", 0, "old"}, {"ready", 0, "new"}, {"ready", 2, "new"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + ", " + std::to_string(c.movedByHand) + " moved");
    fs::remove_all(target);
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(target / "images", true));
    std::vector<ZipWriter::File> bundle;
    for (const auto& name : names) {
      ASSERT_TRUE(files.writeToFileAtomically(target / name, "old " + name));
      bundle.push_back({name, "new " + name});
    }
    bundle.push_back({"images/logo.png", "new logo"});
    ZipWriter::write(zipPath, bundle);

    ASSERT_TRUE(support::runKilledChild([&] {
      Zip::setStepHookForTesting([&](std::string_view step) {
        if (step == c.step) support::killThisProcess();
      });
      (void)Zip::extract(zipPath, target);
    }));
    std::vector<fs::path> leftovers;
    for (const auto& item : fs::directory_iterator(platform::Sandbox::documents())) {
      if (item.path() != target) leftovers.push_back(item.path());
    }
    ASSERT_EQ(leftovers.size(), 1u);
    for (int i = 0; i < c.movedByHand; ++i) {
      fs::rename(leftovers[0] / names[size_t(i)], target / names[size_t(i)]);
    }

    platform::Sandbox::setHome(sandbox.home());  // the next start

    EXPECT_EQ(list(platform::Sandbox::documents()), std::vector<std::string>{"expo2026"});
    for (const auto& name : names) EXPECT_EQ(read(target / name), std::string(c.expected) + " " + name) << name;
    EXPECT_EQ(read(target / "images" / "logo.png"), c.expected == std::string("new") ? "new logo" : "<none>");
  }
}

}  // namespace
