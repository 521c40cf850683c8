// A build that carries one guide of its own: unpacked once, opened at launch, optionally behind the
// passcode screen, and its first opening counted as a bundled download.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/AppShellWiring.h"
#include "app/KTAppShellParts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "platform/system/AnalyticsTracker.h"
#include "support/FreshSharedState.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ZipWriter.h"

namespace {

class SingleGuideLaunchTest : public AppLaunchFixture {
 protected:
  // A build carrying guide 7 "expo" as its resource "bundle.zip", with these features.
  void useSingleGuideBuild(const std::string& features = "") {
    support::installedGuide("expo", 7, "Expo").write();
    auto folder = platform::Sandbox::documents() / "expo";
    auto resources = useBuild("expo", features);
    support::ZipWriter zip(resources / "bundle.zip");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      zip.addFile(entry.path().filename().string(),
                  platform::FileManager::defaultManager().contentsAtPath(entry.path()).value_or(""));
    }
    zip.close();
    std::filesystem::remove_all(folder);
  }
  std::vector<std::string> linkTexts() const {
    std::vector<std::string> texts;
    for (const auto& link : links) texts.push_back(link.url);
    return texts;
  }
  static bool guideFolderExists() { return std::filesystem::exists(platform::Sandbox::documents() / "expo" / "guide.db"); }
};

TEST_F(SingleGuideLaunchTest, FirstLaunchUnpacksTheGuideAndOpensItsMenu) {
  useSingleGuideBuild();
  int changes = 0;
  auto observer = platform::NotificationCenter::defaultCenter().addObserver(
      "GuidesDidChangeNotification", nullptr, [&](const platform::Notification&) { ++changes; });
  launch();
  EXPECT_TRUE(guideFolderExists());
  EXPECT_GE(changes, 1);
  ASSERT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});
  EXPECT_FALSE(links[0].animated);
  EXPECT_FALSE(delegate.navigationController()->presentedViewController());
}

TEST_F(SingleGuideLaunchTest, AnUnpackedGuideIsNotUnpackedAgain) {
  useSingleGuideBuild();
  launch();
  auto marker = platform::Sandbox::documents() / "expo" / "kept.txt";
  ASSERT_TRUE(platform::FileManager::defaultManager().writeToFileAtomically(marker, "mine"));
  std::filesystem::remove(platform::Sandbox::documents() / "expo" / "summary.xml");

  const auto build = platform::Sandbox::resources();
  support::resetSharedState();
  platform::Sandbox::setResources(build);
  links.clear();
  recordLinks();
  kestroval::KestrovalAppDelegate second;
  ASSERT_TRUE(second.applicationDidFinishLaunchingWithOptions(app(), {}));
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::documents() / "expo" / "summary.xml"));
  // Its summary gone, the guide is not listed: the link carries guide id 0 and the router shows the list.
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/0/menu"});
}

TEST_F(SingleGuideLaunchTest, PasscodeScreenComesFirstAndOpensTheGuideOnSuccess) {
  useSingleGuideBuild("<key>PasscodeProtection</key><string>" + std::string(64, 'a') + "</string>");
  std::function<void()> success;
  kestroval::installAppShellWiring();
  auto passcode = std::make_shared<platform::ViewController>();
  kestroval::KTAppShellParts::shared().makePasscodeViewController = [&](std::function<void()> onSuccess) {
    success = std::move(onSuccess);
    return passcode;
  };
  manager().setWindow(platform::Window::create());
  manager().setNavigationController(kestroval::makeMainNavigationController());
  manager().attemptToLaunchWithOptions(app(), {});

  EXPECT_TRUE(links.empty());
  EXPECT_EQ(manager().passcodeViewController(), passcode);
  auto presented = std::dynamic_pointer_cast<platform::NavigationController>(
      manager().navigationController()->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_EQ(presented->topViewController(), passcode);
  ASSERT_TRUE(success);
  success();
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});
}

TEST_F(SingleGuideLaunchTest, AcceptedPasscodeOpensTheGuideAtOnce) {
  useSingleGuideBuild("<key>PasscodeProtection</key><string>" + std::string(64, 'a') + "</string>");
  platform::UserDefaults::standardUserDefaults().setBoolForKey(true, "KTPasscodeEntered");
  launch();
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});
}

TEST_F(SingleGuideLaunchTest, WithoutAPasscodeScreenTheProtectedGuideStaysClosed) {
  useSingleGuideBuild("<key>PasscodeProtection</key><string>" + std::string(64, 'a') + "</string>");
  // A passcode slot that makes no screen (filled before the launch, so it keeps its filler).
  kestroval::KTAppShellParts::shared().makePasscodeViewController = [](std::function<void()>) { return nullptr; };
  launch();
  EXPECT_TRUE(links.empty());
  EXPECT_FALSE(manager().navigationController()->presentedViewController());
}

TEST_F(SingleGuideLaunchTest, FirstOpeningOfTheBuildsGuideCountsAsABundledDownloadOnce) {
  useSingleGuideBuild();
  launch();
  auto downloads = [] {
    int count = 0;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents()) {
      if (event.name == "GuideDownload" && event.properties.value("download_method", "") == "bundled") ++count;
    }
    return count;
  };
  support::GuideFixture guide;
  guide.openInstalledGuide("expo", 7);
  EXPECT_EQ(downloads(), 1);
  guide.closeGuide();
  guide.openInstalledGuide("expo", 7);
  EXPECT_EQ(downloads(), 1);
}

}  // namespace
