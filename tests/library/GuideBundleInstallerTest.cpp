/*
 * Installs zip bundles through GuideBundleInstaller::installBundle into a temporary home and
 * checks the result it returns against what is then on disk. Tests write an archive into tmp,
 * install it as "expo", and read the guide back through GuideSummary and
 * Guide::validateGuideBundleWithProductID. The refused and killed suites first install an earlier
 * copy with an attendee cache, because their point is what becomes of that copy. Refusals compare
 * listings of the whole home taken before and after; the kill tests stop a child process at a
 * named step and then run the start-up sweep in the parent.
 */
#include "library/GuideBundleInstaller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "data/Guide.h"
#include "data/GuideSummary.h"
#include "library/TestBundles.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FolderReplacement.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Sandbox.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"
#include "support/ZipWriter.h"

namespace fs = std::filesystem;
using kestroval::GuideBundleInstaller;
using librarytest::BundleContents;

namespace {

// Every name in the home, so a test can see that a refused bundle wrote nothing anywhere.
std::set<std::string> everythingUnder(const fs::path& folder) {
  std::set<std::string> names;
  // Paths are kept relative to the folder, so two listings compare equal by name alone. Contents
  // are not part of the set, which is why the refusal test also compares the text of the summary
  // and the cache.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

// Reads the name from the summary.xml on disk, not from the installer's result. An unreadable
// summary gives nullopt, which fails a comparison with a name instead of crashing the test.
std::optional<std::string> installedName(const std::string& productId) {
  auto summary = kestroval::GuideSummary::initByParsingURLString((platform::Sandbox::documents() / productId / "summary.xml").string());
  if (!summary) return std::nullopt;
  return summary->name;
}

class GuideBundleInstallerTest : public ::testing::Test {
 protected:
  fs::path documents() const { return platform::Sandbox::documents(); }
  fs::path bundle(const std::string& name, const BundleContents& contents = {}) {
    // Archives go to tmp, so whatever turns up in Documents was put there by an install.
    return librarytest::writeBundle(platform::Sandbox::tmp() / (name + ".zip"), contents);
  }
  // The first install of "expo" with an attendee cache beside it, as a guide that has been used.
  void installFirstCopy() {
    auto result = GuideBundleInstaller::installBundle(bundle("first", {.name = "Expo One"}), "expo");
    ASSERT_TRUE(result.installed) << result.error;
    // Written by hand after the install, so it did not come out of the archive. Later tests use it
    // to tell a file carried over from the earlier folder from one that was unpacked.
    std::ofstream(documents() / "expo" / "guidecache.db") << "attendee cache";
  }

  // gtest builds a new fixture object for each test, so each one starts with its own home and sees
  // no guide from another.
  support::TempSandbox sandbox;
};

TEST_F(GuideBundleInstallerTest, InstallsACompleteBundleIntoTheGuideFolder) {
  auto result = GuideBundleInstaller::installBundle(bundle("expo"), "expo");
  EXPECT_TRUE(result.installed) << result.error;
  // The same scale as validateGuideBundleWithProductID below: 0 stands for a complete guide.
  EXPECT_EQ(result.verdict, 0);
  EXPECT_EQ(installedName("expo"), "Expo");
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
  EXPECT_TRUE(platform::FileManager::defaultManager().isExcludedFromBackup((documents() / "expo").string()));
  // Nothing of the assembly is left beside the guide.
  EXPECT_EQ(everythingUnder(documents()).count("expo"), 1u);
  for (const auto& name : fs::directory_iterator(documents())) EXPECT_FALSE(platform::InterruptedWrites::kindOf(name.path().filename().string()));
}

TEST_F(GuideBundleInstallerTest, ReDownloadReplacesBundleFilesAndKeepsTheInstalledOnesItDoesNotHold) {
  installFirstCopy();
  auto result = GuideBundleInstaller::installBundle(bundle("second", {.name = "Expo Two"}), "expo");
  ASSERT_TRUE(result.installed) << result.error;
  // The name comes from the second archive and the cache from the first folder. Both must hold at
  // once: a plain swap of folders would lose the cache.
  EXPECT_EQ(installedName("expo"), "Expo Two");
  EXPECT_EQ(librarytest::readFile(documents() / "expo" / "guidecache.db"), "attendee cache");
}

TEST_F(GuideBundleInstallerTest, AListedFileMissingInstallsWithVerdictOne) {
  auto result = GuideBundleInstaller::installBundle(bundle("one", {.missingFiles = {"map.png"}}), "expo");
  EXPECT_TRUE(result.installed);
  EXPECT_EQ(result.verdict, 1);
  EXPECT_EQ(installedName("expo"), "Expo");
}

// Bundles that must install nothing: the earlier copy stays exactly as it was and nothing new appears.
struct RefusedCase {
  // Becomes the suffix of the gtest name, so it must be unique in the list and hold only
  // characters gtest accepts there.
  const char* name;
  std::function<void(const fs::path& zip)> write;
};

class RefusedBundleTest : public GuideBundleInstallerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBundleTest, InstallsNothingAndLeavesTheInstalledCopy) {
  installFirstCopy();
  // Taken after the first install and before the archive is written, so it already holds first.zip
  // and the installed guide.
  auto before = everythingUnder(sandbox.home());
  auto beforeSummary = librarytest::readFile(documents() / "expo" / "summary.xml");
  fs::path zip = platform::Sandbox::tmp() / "refused.zip";
  GetParam().write(zip);
  // The archive came after the listing, so its name is added by hand. Since the sets must match
  // exactly, the refused archive itself also has to be still there afterwards.
  before.insert(zip.lexically_relative(sandbox.home()).string());

  auto result = GuideBundleInstaller::installBundle(zip, "expo");
  EXPECT_FALSE(result.installed);
  EXPECT_EQ(result.verdict, 2);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(everythingUnder(sandbox.home()), before);
  EXPECT_EQ(librarytest::readFile(documents() / "expo" / "summary.xml"), beforeSummary);
  EXPECT_EQ(librarytest::readFile(documents() / "expo" / "guidecache.db"), "attendee cache");
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, RefusedBundleTest,
    ::testing::Values(
        RefusedCase{"WithoutGuideDatabase",
                    [](const fs::path& zip) { librarytest::writeBundle(zip, {.name = "No Db", .withGuideDb = false}); }},
        RefusedCase{"WithoutManifest",
                    [](const fs::path& zip) { support::ZipWriter::write(zip, {{"summary.xml", "<guide/>"}, {"guide.db", "x"}}); }},
        RefusedCase{"EntryOutsideTheFolder",
                    [](const fs::path& zip) {
                      // From a guide folder in Documents, "../" leads to Documents itself, which
                      // the listing covers, so an escaped file would show up as an extra name.
                      support::ZipWriter::write(zip, {{"manifest.json", R"({"files":{"guide.db":1}})"},
                                                      {"guide.db", "x"}, {"../escaped.txt", "out"}});
                    }},
        RefusedCase{"AbsoluteEntry",
                    [](const fs::path& zip) {
                      // Joining an absolute path to a folder with the filesystem library's slash
                      // operator drops the folder, so putting the target folder in front does not
                      // keep such an entry inside.
                      support::ZipWriter::write(zip, {{"manifest.json", R"({"files":{"guide.db":1}})"},
                                                      {"guide.db", "x"}, {"/tmp/absolute-escape.txt", "out"}});
                    }},
        RefusedCase{"LinkEntry",
                    [](const fs::path& zip) {
                      support::ZipWriter writer(zip);
                      writer.addFile("manifest.json", R"({"files":{"guide.db":1}})").addFile("guide.db", "x");
                      // The link bears the name of a file a guide needs, so the list of names
                      // alone looks like a full bundle.
                      writer.addSymlink("summary.xml", "/etc/passwd");
                      writer.close();
                    }},
        RefusedCase{"TruncatedArchive",
                    [](const fs::path& zip) {
                      librarytest::writeBundle(zip, {.name = "Cut"});
                      // A zip keeps its central directory at the end, so cutting the file in half
                      // removes the index while the start still looks like an archive.
                      fs::resize_file(zip, fs::file_size(zip) / 2);
                    }},
        RefusedCase{"NotAnArchive", [](const fs::path& zip) { std::ofstream(zip) << "<html>error page</html>"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideBundleInstallerTest, AnIdentifierThatIsNotAFolderNameTouchesNothing) {
  // A good bundle, so a refusal below can only come from the identifier.
  auto zip = bundle("expo");
  auto before = everythingUnder(sandbox.home());
  // Joined to Documents, "" and "." name Documents itself, ".." and "../expo" lead out of it, and
  // "a/b" names a folder within a folder.
  for (const char* productId : {"..", ".", "", "../expo", "a/b", "expo\n"}) {
    auto result = GuideBundleInstaller::installBundle(zip, productId);
    EXPECT_FALSE(result.installed) << productId;
    EXPECT_EQ(everythingUnder(sandbox.home()), before) << productId;
  }
  // The listing covers only the home, so the place beside it is looked at separately.
  EXPECT_FALSE(fs::exists(sandbox.home().parent_path() / "expo"));
}

// A process killed during an install leaves, after the next start's sweep, a guide that opens: the
// earlier copy when the kill came before the new folder was complete, the new one after.
class KilledInstallTest : public GuideBundleInstallerTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(KilledInstallTest, NextLaunchFindsAnOpenableGuide) {
  installFirstCopy();
  auto zip = bundle("second", {.name = "Expo Two"});
  std::string step = GetParam().first;
  // The hook is set inside the child, so it does not act on the parent's later calls. If the named
  // step is never reached, the child is not killed and this assertion stops the test before it
  // judges a folder that no kill touched.
  ASSERT_TRUE(support::runKilledChild([&] {
    platform::FolderReplacement::setStepHookForTesting([&](std::string_view at) {
      if (at == step) support::killThisProcess();
    });
    GuideBundleInstaller::installBundle(zip, "expo");
  })) << "the child was not stopped at " << step;

  platform::Sandbox::setHome(sandbox.home());  // the next launch: its start-up sweep
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
  EXPECT_EQ(installedName("expo"), GetParam().second);
  EXPECT_EQ(librarytest::readFile(documents() / "expo" / "guidecache.db"), "attendee cache");
  for (const auto& name : fs::directory_iterator(documents())) {
    EXPECT_FALSE(platform::InterruptedWrites::kindOf(name.path().filename().string())) << name.path();
  }
}

// Killed at "assembled", the guide is still "Expo One". Killed at "ready" or "aside", it is "Expo
// Two", although that install never returned to its caller. The step names also serve as test name
// suffixes.
INSTANTIATE_TEST_SUITE_P(Steps, KilledInstallTest,
                         ::testing::Values(std::make_pair("assembled", "Expo One"), std::make_pair("ready", "Expo Two"),
                                           std::make_pair("aside", "Expo Two")),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
