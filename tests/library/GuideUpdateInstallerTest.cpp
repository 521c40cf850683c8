#include "library/GuideUpdateInstaller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "data/AppDatabase.h"
#include "data/Guide.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "library/GuideVersions.h"
#include "platform/foundation/FolderReplacement.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Sandbox.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"
#include "support/TreeDigest.h"

namespace fs = std::filesystem;
using kestroval::GuideUpdateInstaller;
using librarytest::manifestOfVersion;
using librarytest::readFile;
using platform::Value;

namespace {

// Every file under a folder with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = readFile(entry.path());
  }
  return files;
}

class GuideUpdateInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    librarytest::writeGuideVersion(guideFolder(), 1);
    // What the updater fetched of the second version into its run folder.
    librarytest::writeGuideVersion(secondVersion(), 2);
    fs::create_directories(runFolder());
    for (const char* name : {"guide.db", "logo.png", "new.png"}) fs::copy_file(secondVersion() / name, runFolder() / name);
  }
  fs::path guideFolder() const { return platform::Sandbox::documents() / "expo"; }
  fs::path secondVersion() const { return platform::Sandbox::home() / "served"; }
  fs::path runFolder() const { return platform::Sandbox::tmp() / "expo"; }
  Value newManifest() const {
    Value manifest = manifestOfVersion(2);
    manifest["custom"] = "kept";
    return manifest;
  }
  kestroval::GuideUpdateInstall install(std::vector<std::string> fetched = {"guide.db", "logo.png", "new.png"}) {
    return GuideUpdateInstaller::installUpdate("expo", runFolder(), fetched, {"old.png"}, newManifest());
  }

  // Runs work in a child process killed when the swap reaches step.
  static bool killedAtStep(const std::string& step, const std::function<void()>& work) {
    return support::runKilledChild([&] {
      platform::FolderReplacement::setStepHookForTesting([&](std::string_view at) {
        if (at == step) support::killThisProcess();
      });
      work();
    });
  }

  support::TempSandbox sandbox;
};

TEST_F(GuideUpdateInstallerTest, PutsFetchedFilesInPlaceDropsUnlistedOnesAndKeepsTheRest) {
  auto result = install();
  ASSERT_TRUE(result.installed) << result.error;
  EXPECT_EQ(result.verdict, 0);
  auto files = filesUnder(guideFolder());
  EXPECT_EQ(files["guide.db"], readFile(secondVersion() / "guide.db"));
  EXPECT_EQ(files["logo.png"], "logo of version 2");
  EXPECT_EQ(files["new.png"], "added by the second version");
  EXPECT_EQ(files["guidecache.db"], "attendee cache");
  EXPECT_EQ(files["summary.xml"], librarytest::updatedGuideSummaryXML());
  EXPECT_FALSE(files.count("old.png"));
  EXPECT_EQ(Value::parse(files["manifest.json"]), newManifest());
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents())) {
    EXPECT_FALSE(platform::InterruptedWrites::kindOf(entry.path().filename().string())) << entry.path();
  }
}

// A failure half way (here a fetched file that has gone) changes nothing: the previous version stays
// whole, instead of a folder holding some files of each version.
TEST_F(GuideUpdateInstallerTest, AFailureHalfWayLeavesThePreviousVersionWhole) {
  auto before = filesUnder(guideFolder());
  auto result = install({"guide.db", "gone.png", "new.png"});
  EXPECT_FALSE(result.installed);
  EXPECT_EQ(filesUnder(guideFolder()), before);
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
}

TEST_F(GuideUpdateInstallerTest, NamesThatAreNotPlainFileNamesRefuseTheUpdate) {
  auto before = filesUnder(guideFolder());
  std::ofstream(platform::Sandbox::tmp() / "x") << "outside";
  for (const char* name : {"../x", "/etc/hostname", "a/b", "manifest.json"}) {
    EXPECT_FALSE(install({"guide.db", name}).installed) << name;
    EXPECT_EQ(filesUnder(guideFolder()), before) << name;
  }
}

// A process killed during the swap leaves, after the next start's sweep, a guide that opens: the first
// version when the kill came before the new folder was complete, the second after, and the files the
// update does not own (the attendee cache) either way.
class KilledUpdateTest : public GuideUpdateInstallerTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(KilledUpdateTest, NextLaunchFindsAnOpenableGuide) {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  ASSERT_TRUE(sql.saveMyScheduleItems({kestroval::KTMyScheduleItem::initWithInfo(
      {{"event_id", librarytest::kMovingEventId}, {"guide_id", librarytest::kUpdatedGuideId}, {"product_identifier", "expo"}})}));
  std::string firstDatabase = readFile(guideFolder() / "guide.db");
  ASSERT_TRUE(killedAtStep(GetParam().first, [&] { install(); })) << "the child was not stopped at " << GetParam().first;

  platform::Sandbox::setHome(sandbox.home());  // the next launch: its start-up sweep
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
  int version = GetParam().second;
  auto files = filesUnder(guideFolder());
  EXPECT_EQ(files["guide.db"], version == 1 ? firstDatabase : readFile(secondVersion() / "guide.db"));
  EXPECT_EQ(files["logo.png"], "logo of version " + std::to_string(version));
  EXPECT_EQ(files["guidecache.db"], "attendee cache");
  auto items = sql.getMyScheduleItemsForGuideID(librarytest::kUpdatedGuideId);
  ASSERT_EQ(items.size(), 1u) << "the user's schedule outlives the update";
  EXPECT_EQ(items[0]->eventID, librarytest::kMovingEventId);
  EXPECT_EQ(platform::integerValue(Value::parse(files["manifest.json"])["guideVersion"]), version);
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents())) {
    EXPECT_FALSE(platform::InterruptedWrites::kindOf(entry.path().filename().string())) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledUpdateTest,
                         ::testing::Values(std::make_pair("assembled", 1), std::make_pair("ready", 2),
                                           std::make_pair("aside", 2)),
                         [](const auto& info) { return std::string(info.param.first); });

// An update killed at any step of its swap ends, after the next start, as the uninterrupted update does
// (once its folder was marked ready) or as before it (until then), file by file: the file it dropped
// stays dropped, and the folder it replaced by a file is that file.
class KilledUpdateSwapTest : public GuideUpdateInstallerTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {
 protected:
  void SetUp() override {
    GuideUpdateInstallerTest::SetUp();
    fs::create_directories(guideFolder() / "tiles");
    std::ofstream(guideFolder() / "tiles" / "0_0.png") << "tile of version 1";
    std::ofstream(runFolder() / "tiles") << "the tiles became one file";
  }
  kestroval::GuideUpdateInstall installAll() { return install({"guide.db", "logo.png", "new.png", "tiles"}); }
  // The guide folder as the uninterrupted update leaves it, worked out on a copy of the home.
  support::TreeDigest uninterruptedResult() {
    fs::path copy = sandbox.home().string() + "-uninterrupted";
    fs::remove_all(copy);
    fs::copy(sandbox.home(), copy, fs::copy_options::recursive);
    platform::Sandbox::setHome(copy);
    auto result = installAll();
    EXPECT_TRUE(result.installed) << result.error;
    auto digest = support::digestOfTree(guideFolder());
    platform::Sandbox::setHome(sandbox.home());
    fs::remove_all(copy);
    return digest;
  }
};

TEST_P(KilledUpdateSwapTest, EndsAsTheUninterruptedUpdateFileByFile) {
  auto before = support::digestOfTree(guideFolder());
  auto after = uninterruptedResult();
  ASSERT_FALSE(after.count("old.png"));
  ASSERT_EQ(after.count("tiles/0_0.png"), 0u);
  ASSERT_TRUE(killedAtStep(GetParam().first, [&] { installAll(); })) << "the child was not stopped at " << GetParam().first;

  for (int launch = 0; launch < 2; ++launch) platform::Sandbox::setHome(sandbox.home());

  EXPECT_EQ(support::digestOfTree(guideFolder()), GetParam().second ? after : before);
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::documents())) {
    EXPECT_FALSE(platform::InterruptedWrites::kindOf(entry.path().filename().string())) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledUpdateSwapTest,
                         ::testing::Values(std::make_pair("assembled", false), std::make_pair("ready", true),
                                           std::make_pair("aside", true)),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
