// What the application manager offers screens: the overlay, the sign-in presentation, the status-bar
// text and the web user agent.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/KTAppShellParts.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/ViewController.h"
#include "support/FreshSharedState.h"
#include "support/GuideFixture.h"

namespace {

// Every test starts with the application already launched on a phone.
class AppManagerScreensTest : public AppLaunchFixture {
 protected:
  // The base set-up has to come first: it resets the application, selects the phone screen and
  // puts the link recorder in place before the delegate starts.
  void SetUp() override {
    AppLaunchFixture::SetUp();
    launch();
  }
  // Sign-in and sign-up screens made by kind, as the account screens would.
  void provideLoginScreens() {
    // Replaces the factory that the manager asks for an account screen. The plain controller is
    // enough, because the tests look at how it is presented and at the kind noted in "made".
    kestroval::KTAppShellParts::shared().makeLoginViewController = [this](bool signUp) {
      made.push_back(signUp ? "sign-up" : "sign-in");
      return std::make_shared<platform::ViewController>();
    };
  }
  // The kinds requested, in order. Its size also shows whether a further screen was built.
  std::vector<std::string> made;
};

TEST_F(AppManagerScreensTest, OverlayIsOneAtATimeAndHidingWithoutOneChangesNothing) {
  // Counted after the launch, so the comparisons below measure just what the overlay adds to the
  // window.
  const size_t subviews = delegate.window()->subviews().size();
  manager().showHudWithStr(false, "");
  EXPECT_FALSE(manager().hud());
  EXPECT_EQ(delegate.window()->subviews().size(), subviews);

  manager().showHudWithStr(true, "Loading");
  auto first = manager().hud();
  ASSERT_TRUE(first);
  // A second request while an overlay is up changes its text and keeps the same object, so the
  // window has one extra subview and not two.
  manager().showHudWithStr(true, "Saving");
  EXPECT_EQ(manager().hud(), first);
  EXPECT_EQ(first->labelText(), "Saving");
  EXPECT_EQ(delegate.window()->subviews().back(), first);
  EXPECT_EQ(delegate.window()->subviews().size(), subviews + 1);

  manager().showHudWithStr(false, "");
  EXPECT_FALSE(manager().hud());
  EXPECT_EQ(delegate.window()->subviews().size(), subviews);
}

TEST_F(AppManagerScreensTest, LoginPresentsTheScreenOfItsKindInAModalStack) {
  provideLoginScreens();
  manager().showLoginViewOfTypeWithError("SignUpViewType", false);
  // The cast also checks the wrapping: it gives null if the screen were presented without a
  // navigation stack around it.
  auto presented = std::dynamic_pointer_cast<platform::NavigationController>(
      delegate.navigationController()->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_EQ(made, std::vector<std::string>{"sign-up"});
  EXPECT_EQ(delegate.navigationController()->modalPresentationStyle(), platform::ModalPresentationStyle::CurrentContext);
  EXPECT_TRUE(alerts().empty());

  // Already showing an account screen: only the failure alert.
  manager().showLoginViewOfTypeWithError("SignInViewType", true);
  // Neither a new screen is built nor the presented one replaced, although this call asks for the
  // other kind.
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(delegate.navigationController()->presentedViewController(), presented);
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"Login Failed"});
}

TEST_F(AppManagerScreensTest, TabletPresentsAccountScreensAsFormSheets) {
  // A new process on a tablet.
  support::resetSharedState();
  useTablet();
  // The fixture's own delegate was already launched on the phone during set-up, so the tablet
  // needs a second one. It is started directly because launch() works on the fixture's delegate.
  kestroval::KestrovalAppDelegate tablet;
  tablet.applicationDidFinishLaunchingWithOptions(app(), {});
  provideLoginScreens();
  manager().showLoginViewOfTypeWithError("SignInViewType", false);
  auto presented = tablet.navigationController()->presentedViewController();
  ASSERT_TRUE(presented);
  // On a tablet the style is read from the presented stack itself; in the phone test it is read
  // from the controller that presents.
  EXPECT_EQ(presented->modalPresentationStyle(), platform::ModalPresentationStyle::FormSheet);
  EXPECT_EQ(made, std::vector<std::string>{"sign-in"});
}

TEST_F(AppManagerScreensTest, StatusBarTextFollowsTheThemeOnPhonesOnly) {
  // The application's theme has white status-bar text.
  EXPECT_EQ(app().statusBarStyle(), platform::StatusBarStyle::LightContent);
  support::GuideFixture guide;
  // Black text in the guide's theme maps to the Default style, as white maps to LightContent
  // above.
  guide.openGuide("dark", 9, R"({"colors": {"status_bar_text": "#000000"}})");
  manager().themeStatusBarText();
  EXPECT_EQ(app().statusBarStyle(), platform::StatusBarStyle::Default);

  // Systems before 7 keep their style.
  app().setStatusBarStyle(platform::StatusBarStyle::BlackOpaque);
  // BlackOpaque is neither of the two styles seen above, so finding it unchanged shows that the
  // call below left the style alone.
  app().setSystemVersion("6.1");
  manager().themeStatusBarText();
  EXPECT_EQ(app().statusBarStyle(), platform::StatusBarStyle::BlackOpaque);
}

TEST_F(AppManagerScreensTest, UserAgentIsRegisteredWithTheModelAndVersionCode) {
  // The model goes into the parentheses at the front and the version code after "Kestroval/".
  EXPECT_EQ(kestroval::KTAppManager::userAgentFor("Phone 5s", 42),
            "Mozilla/5.0 (Phone; U; CPU OS 4_3 like Mac OS X; en-us) AppleWebKit/533.17.9 (KHTML, like Gecko) "
            "Version/5.02 Kestroval/42 Mobile/8L1 Safari/6533.18.5");
  const std::string registered = platform::UserDefaults::standardUserDefaults().stringForKey("UserAgent");
  // The trailing space pins the whole number: "Kestroval/1 " does not match a version such as 12.
  EXPECT_NE(registered.find("Kestroval/1 "), std::string::npos) << registered;
}

}  // namespace
