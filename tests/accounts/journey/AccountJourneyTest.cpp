// Journeys through the application as the executable composes it: a person signs up through the
// completion form, completes the profile, signs out and signs in again; types a wrong password; resets
// a forgotten one. Every step is a tap on what the screen shows or typing into the field being edited.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accounts/ResetPasswordViewController.h"
#include "accounts/SignInViewController.h"
#include "accounts/UserFormViewController.h"
#include "accounts/UserSettingsViewController.h"
#include "app/KTAppManager.h"
#include "app/KestrovalAppDelegate.h"
#include "exe/ApplicationMain.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/Touches.h"
#include "platform/kit/View.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "support/ServiceAddress.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

class AccountJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
    platform::Screen::usePhone();
    app().resetForTesting();
    kestroval::ApplicationMain::composeApplication();
    ASSERT_TRUE(delegate.applicationDidFinishLaunchingWithOptions(app(), {}));
    app().setApplicationState(platform::ApplicationState::Active);
    delegate.applicationDidBecomeActive(app());
    settle();
    // The first launch's introduction comes first.
    if (support::runMainLoopUntil([] { return shows("Skip"); }, 2)) tap("Skip");
  }
  void TearDown() override {
    auto& data = kestroval::KTUserDataSync::shared();
    for (int round = 0; round < 3; ++round) {
      if (auto todo = data.todoSyncManager()) todo->waitUntilAllTasksAreFinished();
      if (auto schedule = data.myScheduleItemManager()) schedule->waitUntilAllTasksAreFinished();
      support::pumpMainLoop();
    }
    data.cancelSyncTimer();
    data.cancelUserTimers();
    app().resetForTesting();
    platform::View::clearRecordedAnimations();
    support::stopUsingService();
    fake.stop();
  }

  platform::Application& app() { return platform::Application::sharedApplication(); }
  kestroval::KTAppManager& manager() { return kestroval::KTAppManager::sharedManager(); }
  kestroval::KTUserSessionManager& session() { return kestroval::KTUserSessionManager::sharedManager(); }

  static void settle(double seconds = 1) { support::runMainLoopFor(seconds); }
  // Real sockets answer in real time.
  static bool until(const std::function<bool()>& condition) { return support::runMainLoopUntil(condition, 10); }
  static bool shows(const std::string& text) { return platform::ScreenText::find(text).has_value(); }
  static bool waitFor(const std::string& text) { return until([&] { return shows(text); }); }
  // A tap in the middle of the text a person sees.
  static void tap(const std::string& text) {
    auto shown = platform::ScreenText::find(text);
    ASSERT_TRUE(shown) << "no \"" << text << "\" on the screen";
    platform::Touches::tap(*shown->window, {shown->visibleFrame.midX(), shown->visibleFrame.midY()});
    settle(0.6);
  }
  static void tapView(platform::View& view) {
    platform::Touches::tap(view);
    settle(0.6);
  }
  static void type(const std::string& text) { ASSERT_TRUE(platform::KeyInput::typeText(text)); }
  static void typeInto(const std::string& placeholder, const std::string& text) {
    tap(placeholder);
    type(text);
  }
  static void pressReturn() {
    ASSERT_TRUE(platform::KeyInput::pressReturnKey());
    settle(0.6);
  }
  static std::shared_ptr<platform::AlertView> alert() {
    const auto& shown = platform::Application::sharedApplication().visibleAlerts();
    return shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertView>(shown.back());
  }
  template <class Screen>
  std::shared_ptr<Screen> topOfModal() {
    auto modal = std::dynamic_pointer_cast<platform::NavigationController>(manager().navigationController()->presentedViewController());
    return modal ? std::dynamic_pointer_cast<Screen>(modal->topViewController()) : nullptr;
  }
  bool modalShown() { return manager().navigationController()->presentedViewController() != nullptr; }
  // The drawer's own rows: sign-in and, signed in, the profile.
  kestroval::ContextMenuViewController& drawer() {
    auto nav = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(manager().contextNavMenuController());
    EXPECT_TRUE(nav);
    return *nav->contextMenu();
  }
  void signInWithTheSignInScreen(const std::string& email, const std::string& password) {
    drawer().launchUserLogin();
    settle();
    auto screen = topOfModal<kestroval::SignInViewController>();
    ASSERT_TRUE(screen);
    tapView(*screen->emailField());
    type(email);
    tapView(*screen->passwordField());
    type(password);
    pressReturn();
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  fakeservice::FakeService fake;
  kestroval::KestrovalAppDelegate delegate;
};

TEST_F(AccountJourney, SignUpCompleteTheProfileSignOutAndSignInAgain) {
  manager().showLoginViewOfTypeWithError("SignUpViewType", false);
  settle();
  ASSERT_TRUE(waitFor("or use an existing account"));
  typeInto("E-mail", "nia@example.com");
  auto signUp = topOfModal<kestroval::AccountSignInScreen>();
  ASSERT_TRUE(signUp);
  tapView(*signUp->passwordField());
  type("fresh-pass1");
  pressReturn();
  ASSERT_TRUE(until([&] { return topOfModal<kestroval::UserFormViewController>() != nullptr; }));
  settle();
  auto form = topOfModal<kestroval::UserFormViewController>();
  EXPECT_EQ(form->email()->text(), "nia@example.com");
  typeInto("Confirm Password", "fresh-pass1");
  typeInto("First Name", "Nia");
  typeInto("Last Name", "Ode");
  form->genderPicker()->setSelectedSegmentIndex(1);
  form->genderPicker()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
  tap("Complete Sign Up");
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(modalShown());
  EXPECT_EQ(session().currentUser()->name(), "Nia Ode");

  // The profile: a new last name, saved.
  drawer().launchUserSettings();
  settle();
  auto settings = topOfModal<kestroval::UserSettingsViewController>();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(until([&] { return !fake.requestsTo("GET", "/ua/v1/profile/").empty(); }));
  settle();
  tapView(*settings->lnameField());
  while (!settings->lnameField()->text().empty()) settings->lnameField()->deleteBackward();
  type("Odell");
  tap("Save");
  ASSERT_TRUE(until([&] { return fake.state("accounts")["nia@example.com"]["user"]["lastName"] == "Odell"; }));
  settle();
  EXPECT_FALSE(modalShown());

  // Sign out from the profile, then in again with the sign-in screen.
  drawer().launchUserSettings();
  settle();
  topOfModal<kestroval::UserSettingsViewController>()->logout();
  settle();
  EXPECT_FALSE(session().doesUserExist());
  EXPECT_FALSE(modalShown());
  signInWithTheSignInScreen("nia@example.com", "fresh-pass1");
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
  settle();
  EXPECT_FALSE(modalShown());
  EXPECT_EQ(session().currentUser()->lastName, "Odell");
}

TEST_F(AccountJourney, AWrongPasswordIsToldAndTheScreenStays) {
  fakeservice::addAccount(fake, "ann@example.com", "secret-12",
                          {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"},
                           {"accounts", platform::Value::array({{{"name", "ann@example.com"}, {"uuid", "ann@example.com"}, {"provider", "kestroval"}}})}});
  signInWithTheSignInScreen("ann@example.com", "secret-13");
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  EXPECT_TRUE(shows("Please try again."));
  alert()->pressButtonWithTitle("OK");
  settle();
  EXPECT_TRUE(topOfModal<kestroval::SignInViewController>());
  EXPECT_FALSE(session().doesUserExist());
  // The password field starts over when it is edited again.
  auto screen = topOfModal<kestroval::SignInViewController>();
  tapView(*screen->passwordField());
  EXPECT_EQ(screen->passwordField()->text(), "");
  type("secret-12");
  pressReturn();
  ASSERT_TRUE(until([&] { return session().doesUserExist(); }));
}

TEST_F(AccountJourney, AForgottenPasswordIsResetFromTheSignInScreen) {
  fakeservice::addAccount(fake, "ann@example.com", "secret-12", {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}});
  drawer().launchUserLogin();
  settle();
  tap("Forgot your password?");
  ASSERT_TRUE(waitFor("Sign In Help"));
  typeInto("E-mail", "nobody@example.com");
  tap("Submit");
  ASSERT_TRUE(until([&] { return alert() != nullptr; }));
  alert()->pressButtonWithTitle("OK");
  settle();
  EXPECT_FALSE(shows("Check your e-mail"));
  auto screen = topOfModal<kestroval::ResetPasswordViewController>();
  ASSERT_TRUE(screen);
  tapView(*screen->emailField());
  while (!screen->emailField()->text().empty()) screen->emailField()->deleteBackward();
  type("ann@example.com");
  tap("Submit");
  ASSERT_TRUE(waitFor("Check your e-mail"));
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/startresetpassword/").size(), 2u);
  tap("Close");
  EXPECT_FALSE(modalShown());
}

}  // namespace

namespace {

// The drawer's sign-in row on a phone: the drawer slides shut and the sign-in screen covers the screen.
TEST_F(AccountJourney, TheDrawersSignInRowShowsTheSignInScreenOverTheWholeScreen) {
  auto nav = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(manager().contextNavMenuController());
  ASSERT_TRUE(nav);
  nav->showMenu();
  // At once, as a quick finger does, before the drawer has finished opening.
  tap("Sign In");
  settle();
  ASSERT_TRUE(topOfModal<kestroval::SignInViewController>());
  EXPECT_TRUE(shows("or use an existing account"));
  EXPECT_TRUE(shows("Forgot your password?"));
  EXPECT_EQ(manager().navigationController()->view()->frame().origin.x, 0);

  // Closed again, the main view takes the next touch itself: the drawer's opening, finished after the
  // row was chosen, leaves no overlay behind.
  topOfModal<kestroval::SignInViewController>()->dismiss();
  settle();
  EXPECT_FALSE(modalShown());
  auto main = manager().navigationController()->view();
  auto landed = platform::Touches::tap(*manager().window(), {160, 300});
  ASSERT_TRUE(landed);
  // The drawer's overlay: an empty clear view over the whole main view, taking every touch.
  const bool overlay = landed->subviews().empty() && landed->frame().size == main->bounds().size && landed->backgroundColor().isClear();
  EXPECT_FALSE(overlay);
}

}  // namespace
