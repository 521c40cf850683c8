// Pictures of the passcode, agreement and web view screens for a person to look at
// (KESTROVAL_KEEP_SNAPSHOTS=<folder>); each case also checks the screen drew its main parts.
#include <gtest/gtest.h>

#include "app/PasscodeViewController.h"
#include "app/UserAgreementViewController.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/web/WebTestFixture.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include <filesystem>
#include <fstream>

#include "platform/foundation/Sandbox.h"
#include "platform/kit/Toolbar.h"
#include "support/KeptSnapshot.h"

namespace apptest {
namespace {

// Puts each screen over or on the main stack, lets its page load, checks its main parts and hands
// a picture of the window to keepSnapshot. Pages come from the memory fetcher of WebTestFixture,
// so page() has to run before the screen that loads it. The agreement case also swaps the global
// resources folder, which the destructor puts back.
class GateScreensSnapshotTest : public WebTestFixture {
 protected:
  void keep(const std::string& name) {
    // Delivers queued page answers first, then gives timed work a second, then lays out, so the
    // picture shows the finished screen.
    settle();
    support::runMainLoopFor(1);
    window->layoutIfNeeded();
    auto shot = window->snapshot();
    // A failed ASSERT leaves only this helper; the calling case runs on.
    ASSERT_TRUE(shot);
    support::keepSnapshot(*shot, name);
  }
  // A build whose agreement is the page above.
  void useAgreement() {
    auto folder = sandbox.home() / "agreement-build";
    std::filesystem::create_directories(folder);
    // Links the shipped resources into the new folder so that everything but the settings stays
    // the same. Info.plist is left out because writing through a link to it would overwrite the
    // shipped file.
    for (const auto& entry : std::filesystem::directory_iterator(shipped_))
      if (entry.path().filename() != "Info.plist") std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>KTFeatures</key><dict>"
        << "<key>AgreementURL</key><string>https://legal.example/agreement</string></dict></dict></plist>";
    platform::Sandbox::setResources(folder);
  }
  ~GateScreensSnapshotTest() override { platform::Sandbox::setResources(shipped_); }
  // Read when the fixture is built, before useAgreement can change the folder, so it holds the
  // value to restore.
  std::filesystem::path shipped_ = platform::Sandbox::resources();
  void present(const std::shared_ptr<platform::ViewController>& root) {
    main->presentViewControllerAnimatedCompletion(kestroval::ModalNavigationViewController::createWithRootViewController(root),
                                                  false);
  }
};

TEST_F(GateScreensSnapshotTest, Passcode) {
  // The empty block is enough, as this case submits no passcode.
  auto gate = kestroval::PasscodeViewController::createWithSuccessBlock({});
  present(gate);
  EXPECT_FALSE(gate->passwordRequiredLabel()->text().empty());
  EXPECT_FALSE(gate->readUserAgreementLabel()->text().empty());
  keep("passcode.png");
}

TEST_F(GateScreensSnapshotTest, UserAgreement) {
  page("https://legal.example/agreement", "<h1>User agreement</h1><p>Use the guides kindly and share nothing you "
                                          "should not.</p><p>Your data stays on the device.</p>");
  // Must precede create() and present(), so the screen finds the agreement address in the
  // settings.
  useAgreement();
  auto screen = kestroval::UserAgreementViewController::create();
  present(screen);
  // The page's answer waits on the main loop; without this the text below would still be empty.
  settle();
  EXPECT_FALSE(screen->agreementWebView()->pageText().empty());
  keep("user-agreement.png");
}

TEST_F(GateScreensSnapshotTest, WebPageWithToolbar) {
  openGuide({});
  page("http://guide.example/news", "<h1>News</h1><p>Doors open at 9:00. <a href=\"http://guide.example/a\">Floor "
                                    "plan</a></p><p>Lunch is served in hall B.</p>");
  auto web = showWeb({{"dataSource", "http://guide.example/news"}, {"toolBarConfig", "2"}, {"title", "News"}});
  EXPECT_FALSE(web->toolbar()->isHidden());
  keep("web-view.png");
}

}  // namespace
}  // namespace apptest
