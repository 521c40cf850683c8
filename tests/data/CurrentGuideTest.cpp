/*
 * Opens and unloads guides through the shared manager and checks what becomes visible elsewhere:
 * the current guide, the database path, the display time zone, posted notifications and calls into
 * the neighbour services. The fixture subscribes to three notifications before a test body runs;
 * each post appends its name to one vector and its user info to another, so equal positions
 * describe the same post until a test clears one of them. Tests write a guide to disk first, then
 * open it, then compare the recorded sequence.
 */
#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "GuideTestFixture.h"
#include "data/DataController.h"
#include "data/DisplayTimeZone.h"
#include "data/Guide.h"
#include "data/SQLManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using kestroval::GuideDataManager;
using kestroval::SQLManager;

class CurrentGuideTest : public testing_support::GuideTest {
 protected:
  CurrentGuideTest() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {kestroval::kGuideLoadedNotification, kestroval::kGuideUnloadedNotification,
                             kestroval::kGuidesDidChangeNotification}) {
      tokens.push_back(center.addObserver(name, nullptr, [this](const platform::Notification& n) {
        posted.push_back(n.name);
        infos.push_back(n.userInfo());
      }));
    }
  }
  std::vector<std::string> posted;
  std::vector<platform::Value> infos;
  // Declared last, so the tokens are destroyed before the two vectors that the observers write to
  // through the captured this.
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;
};

TEST_F(CurrentGuideTest, LoadingBOverAReplacesEverythingWithoutUnloading) {
  support::installedGuide("alpha", 1, "Alpha", "America/New_York").write();
  support::installedGuide("beta", 2, "Beta", "Asia/Tokyo").write();
  auto& manager = GuideDataManager::sharedGuideDataManager();
  int updates = 0;
  kestroval::DisplayTimeZone::setFormatterUpdater([&] { ++updates; });
  open("alpha", 1);
  open("beta", 2);
  // The updater holds a reference to the local counter, so it has to be taken out before this test
  // returns.
  kestroval::DisplayTimeZone::setFormatterUpdater(nullptr);

  ASSERT_TRUE(manager.guideIsLoaded());
  EXPECT_EQ(manager.currentGuide()->productIdentifier, "beta");
  EXPECT_NE(SQLManager::sharedSQLManager().sqlPath().find("beta/guide.db"), std::string::npos);
  EXPECT_EQ(kestroval::DisplayTimeZone::current().name(), "Asia/Tokyo");
  // Replacing alpha by beta posts a second load and nothing else: an unload or a guide list change
  // in between would show up here, as the fixture listens for both.
  EXPECT_EQ(posted, (std::vector<std::string>{"GuideLoaded", "GuideLoaded"}));
  EXPECT_EQ(infos.back(), (platform::Value{{"productID", "beta"}}));
  EXPECT_EQ(updates, 2);
}

TEST_F(CurrentGuideTest, UnloadTwiceActsOnce) {
  support::installedGuide("alpha", 1, "Alpha").write();
  std::vector<int> crashKeys;
  kestroval::NeighbourServices::shared().setCrashReporterInt = [&](const std::string& key, int value) {
    EXPECT_EQ(key, "Guide_ID");
    crashKeys.push_back(value);
  };
  open("alpha", 1);
  kestroval::DataController::sharedDataController();
  // Drops the load's own post, so the comparison below covers the two unloads alone.
  posted.clear();
  auto& manager = GuideDataManager::sharedGuideDataManager();
  manager.unloadGuide();
  manager.unloadGuide();
  EXPECT_FALSE(manager.guideIsLoaded());
  EXPECT_EQ(posted, (std::vector<std::string>{"GuidesDidChangeNotification", "GuideUnloaded"}));
  // Opening reports the guide's id 1, the first unload reports 0, and the second unload adds
  // nothing.
  EXPECT_EQ(crashKeys, (std::vector<int>{1, 0}));
  EXPECT_TRUE(SQLManager::sharedSQLManager().sqlPath().empty());
  EXPECT_EQ(kestroval::DisplayTimeZone::current().name(), "Europe/Berlin");
}

TEST_F(CurrentGuideTest, GuideWithoutDatabaseStillAnnouncesWithoutUserInfo) {
  support::writeSummaryXML("empty", 3, "Empty");
  open("empty", 3);
  EXPECT_FALSE(GuideDataManager::sharedGuideDataManager().guideIsLoaded());
  // Stops the test on an empty list, since front() on an empty vector below would be undefined.
  ASSERT_EQ(posted, std::vector<std::string>{"GuideLoaded"});
  EXPECT_TRUE(infos.front().is_null());
  EXPECT_FALSE(std::filesystem::exists(sandbox.documents() / "empty" / "guide.db"));
}

TEST_F(CurrentGuideTest, BundledGuideLogsItsDownloadOncePerInstallation) {
  support::installedGuide("alpha", 1, "Alpha").write();
  auto& services = kestroval::NeighbourServices::shared();
  std::vector<platform::Value> events;
  services.isStandalone = [] { return true; };
  services.guideProductId = [] { return std::optional<std::string>("alpha"); };
  services.logEvent = [&](const std::string& name, const platform::Value& properties) {
    EXPECT_EQ(name, "GuideDownload");
    events.push_back(properties);
  };
  open("alpha", 1);
  open("alpha", 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (platform::Value{{"download_method", "bundled"}, {"guide_id", 1}, {"download_duration", "bundled"}}));
  // The remembered flag goes with the single event above: the second open of the same guide logs
  // nothing.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey("hasLoggedBundledDownload"));
}

// The guide is replaced on a loading thread while the main thread keeps reading it.
TEST_F(CurrentGuideTest, ReadersSeeWholeGuidesWhileAnotherThreadLoads) {
  support::installedGuide("alpha", 1, "Alpha").write();
  support::installedGuide("beta", 2, "Beta").write();
  auto& manager = GuideDataManager::sharedGuideDataManager();
  std::atomic<bool> done{false};
  std::thread loader([&] {
    // Even rounds load beta and odd ones alpha, so the last round, 19, leaves alpha as the current
    // guide.
    for (int i = 0; i < 20; ++i) open(i % 2 ? "alpha" : "beta", i % 2 ? 1 : 2);
    done = true;
  });
  int reads = 0;
  while (!done) {
    // One guide is held for both checks, so its name and id must agree even if the loader replaces
    // the current guide meanwhile.
    if (auto guide = manager.currentGuide()) {
      auto name = guide->name.value_or("");
      EXPECT_TRUE(name == "Alpha" || name == "Beta");
      EXPECT_EQ(guide->guideId() == 1, name == "Alpha");
      ++reads;
    }
  }
  loader.join();
  EXPECT_EQ(manager.currentGuide()->name, "Alpha");
}

}  // namespace
