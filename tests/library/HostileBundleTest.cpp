// Bundles made to escape the guide's folder, exhaust the disk or confuse the start-up sweep, put through
// the real install and then a series of launches: nothing outside the guide's folder changes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Guide.h"
#include "data/GuideSummary.h"
#include "library/GuideBundleInstaller.h"
#include "library/TestBundles.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"
#include "support/TreeDigest.h"

namespace fs = std::filesystem;
using kestroval::GuideBundleInstaller;
using support::ZipWriter;

namespace {

// A complete guide bundle (summary, manifest, database) with extra archive entries, whose manifest
// also lists the given names.
fs::path bundleWith(const fs::path& zip, const std::vector<ZipWriter::File>& entries, const std::vector<std::string>& listed) {
  fs::path folder = platform::Sandbox::tmp() / "bundle-source";
  fs::remove_all(folder);
  fs::create_directories(folder);
  support::GuideBuilder builder(folder);
  builder.guide({.id = 7, .productIdentifier = "expo", .name = "Expo"}).event({.name = "Opening"});
  builder.write();
  builder.writeFile("summary.xml", librarytest::summaryXML({}));
  std::vector<std::string> names = {"summary.xml", "guide.db"};
  names.insert(names.end(), listed.begin(), listed.end());
  builder.writeManifest(names);
  ZipWriter writer(zip);
  for (const auto& entry : fs::directory_iterator(folder)) {
    writer.addFile(entry.path().filename().string(), librarytest::readFile(entry.path()));
  }
  for (const auto& entry : entries) writer.addFile(entry.name, entry.contents);
  writer.close();
  fs::remove_all(folder);
  return zip;
}

// Bytes this process has written so far (whatever their file).
long long bytesWrittenByThisProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return -1;
}

class HostileBundleTest : public ::testing::Test {
 protected:
  // The home sits in a folder of the test's own, so that "beside the home" can be looked at.
  void SetUp() override { platform::Sandbox::setHome(home()); }
  fs::path home() const { return sandbox.home() / "app"; }
  fs::path guideFolder() const { return platform::Sandbox::documents() / "expo"; }

  support::TempSandbox sandbox;
};

struct HostileCase {
  const char* name;
  std::vector<ZipWriter::File> entries;
  std::vector<std::string> listed;
};

class RefusedHostileBundleTest : public HostileBundleTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(RefusedHostileBundleTest, InstallsNothingAndLaunchesChangeNothingBesideTheHome) {
  std::ofstream(sandbox.home() / "beside-the-home.txt") << "another application's file";
  fs::path zip = bundleWith(platform::Sandbox::tmp() / "hostile.zip", GetParam().entries, GetParam().listed);
  auto before = support::digestOfTree(sandbox.home());

  auto result = GuideBundleInstaller::installBundle(zip, "expo");
  EXPECT_FALSE(result.installed);
  EXPECT_EQ(result.verdict, 2);
  for (int launch = 0; launch < 3; ++launch) platform::Sandbox::setHome(home());

  EXPECT_EQ(support::digestOfTree(sandbox.home()), before) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, RefusedHostileBundleTest,
    ::testing::Values(
        // A folder the sweep would take for a finished extraction whose target is "..".
        HostileCase{"ReadyFolderNamingTheParent",
                    {{"....ready-a1B2c3/other-guide.png", "climbs"}, {"....ready-a1B2c3/....ready-d4E5f6/up.png", "climbs"}},
                    {}},
        HostileCase{"NestedReadyFolder", {{"images/.tiles.ready-a1B2c3/0.png", "merged"}}, {}},
        HostileCase{"ReplacementFolder", {{".images.replace-a1B2c3/x.png", "swapped"}}, {}},
        HostileCase{"TemporaryFileName", {{".guide.db.tmp-a1B2c3", "swept"}}, {}},
        // Manifest names that the bundle check would read as missing files.
        HostileCase{"ManifestNamesAnAbsolutePath", {}, {"/etc/passwd"}},
        HostileCase{"ManifestNamesTheParent", {}, {"../../x.png"}},
        HostileCase{"ManifestNamesAFolder", {{"images/x.png", "x"}}, {"images/x.png"}},
        HostileCase{"ManifestNamesALeftover", {}, {".logo.png.ready-a1B2c3"}},
        HostileCase{"ManifestNamesTheFolderItself", {}, {"."}}),
    [](const auto& info) { return std::string(info.param.name); });

// An archive of 32 MB of zeros in 4 entries, 33 KB packed (a larger one only takes the test longer to pack).
TEST_F(HostileBundleTest, AZipBombIsRefusedBeforeTenMegabytesAreWritten) {
  std::string zeros(8 << 20, '\0');
  std::vector<ZipWriter::File> bomb;
  for (int i = 0; i < 4; ++i) bomb.push_back({"tile" + std::to_string(i) + ".png", zeros});
  fs::path zip = bundleWith(platform::Sandbox::tmp() / "bomb.zip", bomb, {});
  ASSERT_LT(fs::file_size(zip), 2u << 20);

  long long before = bytesWrittenByThisProcess();
  ASSERT_GE(before, 0);
  auto result = GuideBundleInstaller::installBundle(zip, "expo");
  long long written = bytesWrittenByThisProcess() - before;

  EXPECT_FALSE(result.installed);
  EXPECT_LT(written, 10LL << 20);
  EXPECT_FALSE(fs::exists(guideFolder()));
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents())) ADD_FAILURE() << entry.path();
}

TEST_F(HostileBundleTest, AnOrdinaryBundleWithTheSameHarnessInstalls) {
  fs::path zip = bundleWith(platform::Sandbox::tmp() / "fine.zip", {{"tile.png", std::string(64 << 10, '\0')}}, {"tile.png"});
  auto result = GuideBundleInstaller::installBundle(zip, "expo");
  EXPECT_TRUE(result.installed) << result.error;
  EXPECT_EQ(result.verdict, 0);
}

// An install killed inside its extraction (the archive unpacked into the folder being assembled) leaves,
// after the next start, the earlier copy and nothing else beside it.
class KilledExtractionTest : public HostileBundleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledExtractionTest, NextLaunchFindsTheEarlierCopyAndNoLeftovers) {
  auto first = GuideBundleInstaller::installBundle(librarytest::writeBundle(platform::Sandbox::tmp() / "one.zip", {.name = "Expo One"}), "expo");
  ASSERT_TRUE(first.installed) << first.error;
  auto before = support::digestOfTree(guideFolder());
  fs::path second = librarytest::writeBundle(platform::Sandbox::tmp() / "two.zip", {.name = "Expo Two"});
  std::string step = GetParam();
  ASSERT_TRUE(support::runKilledChild([&] {
    platform::Zip::setStepHookForTesting([&](std::string_view at) {
      if (at == step) support::killThisProcess();
    });
    GuideBundleInstaller::installBundle(second, "expo");
  })) << "the child was not stopped at " << step;

  platform::Sandbox::setHome(home());

  EXPECT_EQ(support::digestOfTree(guideFolder()), before);
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents())) {
    EXPECT_FALSE(platform::InterruptedWrites::kindOf(entry.path().filename().string())) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledExtractionTest, ::testing::Values("staged", "ready"));

}  // namespace
