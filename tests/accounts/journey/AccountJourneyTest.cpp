// Journeys through the application as the executable composes it (the composed-application fixture, with
// the demo service): a person signs up through the completion form, completes the profile, signs out and
// signs in again; types a wrong password; resets a forgotten one; opens the sign-in from the drawer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accounts/ResetPasswordViewController.h"
#include "accounts/SignInViewController.h"
#include "accounts/UserFormViewController.h"
#include "accounts/UserSettingsViewController.h"
#include "app/KTAppManager.h"
#include "exe/EmbeddedDemoService.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "service/KTUserSessionManager.h"
#include "support/composed/ComposedApplication.h"

namespace {

using kestroval::EmbeddedDemoService;

class AccountJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  }

  kestroval::KTAppManager& manager() { return kestroval::KTAppManager::sharedManager(); }
  kestroval::KTUserSessionManager& session() { return kestroval::KTUserSessionManager::sharedManager(); }

  template <class Screen>
  std::shared_ptr<Screen> topOfModal() {
    auto modal = std::dynamic_pointer_cast<platform::NavigationController>(app.mainStack()->presentedViewController());
    return modal ? std::dynamic_pointer_cast<Screen>(modal->topViewController()) : nullptr;
  }
  bool modalShown() { return app.mainStack()->presentedViewController() != nullptr; }
  // A tap in the middle of a view, as a finger on it.
  void tapView(const platform::View& view) {
    const auto frame = view.convertRectToView(view.bounds(), nullptr);
    ASSERT_TRUE(app.tapPoint(frame.midX(), frame.midY()));
  }
  void typeInto(const platform::TextField& field, const std::string& text) {
    tapView(field);
    ASSERT_TRUE(app.type(text));
  }
  static std::shared_ptr<platform::AlertView> alert() {
    const auto& shown = platform::Application::sharedApplication().visibleAlerts();
    return shown.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertView>(shown.back());
  }
  kestroval::ContextMenuNavController& drawer() {
    auto nav = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(manager().contextNavMenuController());
    EXPECT_TRUE(nav);
    return *nav;
  }
  // The drawer's sign-in row, as a person opens it.
  void openSignInFromTheDrawer() {
    drawer().showMenu();
    ASSERT_TRUE(app.tap("Sign In"));
    ASSERT_TRUE(app.waitFor("or use an existing account"));
  }
  void signInWithTheSignInScreen(const std::string& email, const std::string& password) {
    openSignInFromTheDrawer();
    auto screen = topOfModal<kestroval::SignInViewController>();
    ASSERT_TRUE(screen);
    typeInto(*screen->emailField(), email);
    typeInto(*screen->passwordField(), password + "\n");
  }

  support::ComposedApplication app;
};

TEST_F(AccountJourney, SignUpCompleteTheProfileSignOutAndSignInAgain) {
  openSignInFromTheDrawer();
  ASSERT_TRUE(app.tap("Sign up"));
  ASSERT_TRUE(app.waitUntil([&] { return topOfModal<kestroval::AccountSignInScreen>() != nullptr && !topOfModal<kestroval::SignInViewController>(); }));
  auto signUp = topOfModal<kestroval::AccountSignInScreen>();
  typeInto(*signUp->emailField(), "nia@example.com");
  typeInto(*signUp->passwordField(), "fresh-pass1\n");
  ASSERT_TRUE(app.waitUntil([&] { return topOfModal<kestroval::UserFormViewController>() != nullptr; }));
  app.settle();
  auto form = topOfModal<kestroval::UserFormViewController>();
  EXPECT_EQ(form->email()->text(), "nia@example.com");
  ASSERT_TRUE(app.tap("Confirm Password"));
  ASSERT_TRUE(app.type("fresh-pass1"));
  ASSERT_TRUE(app.tap("First Name"));
  ASSERT_TRUE(app.type("Nia"));
  ASSERT_TRUE(app.tap("Last Name"));
  ASSERT_TRUE(app.type("Ode\n"));
  const auto gender = form->genderPicker()->convertRectToView(form->genderPicker()->bounds(), nullptr);
  ASSERT_TRUE(app.tapPoint(gender.midX(), gender.midY()));  // the middle segment: female
  EXPECT_EQ(form->selectedGender(), "female");
  ASSERT_TRUE(app.tap("Complete Sign Up"));
  ASSERT_TRUE(app.waitUntil([&] { return session().doesUserExist() && !modalShown(); }));
  EXPECT_EQ(session().currentUser()->name(), "Nia Ode");

  // The profile: a new last name, saved.
  drawer().contextMenu()->launchUserSettings();
  app.settle();
  auto settings = topOfModal<kestroval::UserSettingsViewController>();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(app.waitUntil([&] { return !app.service().requestsTo("GET", "/ua/v1/profile/").empty(); }));
  app.passTime(1);
  tapView(*settings->lnameField());
  while (!settings->lnameField()->text().empty()) settings->lnameField()->deleteBackward();
  ASSERT_TRUE(app.type("Odell"));
  ASSERT_TRUE(app.tap("Save"));
  ASSERT_TRUE(app.waitUntil([&] { return app.service().state("accounts")["nia@example.com"]["user"]["lastName"] == "Odell"; }));
  app.settle();
  EXPECT_FALSE(modalShown());

  // Sign out from the profile, then in again with the sign-in screen.
  drawer().contextMenu()->launchUserSettings();
  app.settle();
  topOfModal<kestroval::UserSettingsViewController>()->logout();
  app.settle();
  EXPECT_FALSE(session().doesUserExist());
  EXPECT_FALSE(modalShown());
  signInWithTheSignInScreen("nia@example.com", "fresh-pass1");
  ASSERT_TRUE(app.waitUntil([&] { return session().doesUserExist() && !modalShown(); }));
  EXPECT_EQ(session().currentUser()->lastName, "Odell");
}

TEST_F(AccountJourney, TheDemoAccountRefusesAWrongPasswordAndTheScreenStays) {
  signInWithTheSignInScreen(EmbeddedDemoService::kDemoAccountEmail, "not-the-pass1");
  ASSERT_TRUE(app.waitFor("Please try again."));
  alert()->pressButtonWithTitle("OK");
  app.settle();
  auto screen = topOfModal<kestroval::SignInViewController>();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(session().doesUserExist());
  // The password field starts over when it is edited again.
  typeInto(*screen->passwordField(), std::string(EmbeddedDemoService::kDemoAccountPassword) + "\n");
  ASSERT_TRUE(app.waitUntil([&] { return session().doesUserExist(); }));
  EXPECT_EQ(session().currentUser()->name(), "Dana Demo");
}

TEST_F(AccountJourney, AForgottenPasswordIsResetFromTheSignInScreen) {
  openSignInFromTheDrawer();
  ASSERT_TRUE(app.tap("Forgot your password?"));
  ASSERT_TRUE(app.waitFor("Sign In Help"));
  auto screen = topOfModal<kestroval::ResetPasswordViewController>();
  ASSERT_TRUE(screen);
  typeInto(*screen->emailField(), "nobody@example.com");
  ASSERT_TRUE(app.tap("Submit"));
  ASSERT_TRUE(app.waitUntil([&] { return alert() != nullptr; }));
  alert()->pressButtonWithTitle("OK");
  app.settle();
  EXPECT_FALSE(app.shows("Check your e-mail"));
  tapView(*screen->emailField());
  while (!screen->emailField()->text().empty()) screen->emailField()->deleteBackward();
  ASSERT_TRUE(app.type(EmbeddedDemoService::kDemoAccountEmail));
  ASSERT_TRUE(app.tap("Submit"));
  ASSERT_TRUE(app.waitFor("Check your e-mail"));
  EXPECT_EQ(app.service().requestsTo("POST", "/ua/v1/startresetpassword/").size(), 2u);
  ASSERT_TRUE(app.tap("Close"));
  EXPECT_FALSE(modalShown());
}

// The Google+ button with no native Google client: Google's page (the demo service's) in the app's web
// view, Allow tapped as a person taps it, and the demo account signed in through its Google account.
TEST_F(AccountJourney, TheGoogleButtonSignsInThroughTheWebSignInView) {
  openSignInFromTheDrawer();
  ASSERT_TRUE(app.tap("Google+"));
  ASSERT_TRUE(app.waitForScreen("KTGooglePlusAuthViewController"));
  ASSERT_TRUE(app.waitFor("Allow"));
  EXPECT_TRUE(app.shows("Deny"));
  ASSERT_TRUE(app.tap("Allow"));
  ASSERT_TRUE(app.waitUntil([&] { return session().doesUserExist() && !modalShown(); }));
  EXPECT_EQ(session().currentUser()->name(), "Dana Demo");
  EXPECT_FALSE(app.isShowing("KTGooglePlusAuthViewController"));
  const auto exchanges = app.service().requestsTo("POST", "/o/oauth2/token");
  ASSERT_EQ(exchanges.size(), 1u);
  auto login = app.service().requestsTo("POST", "/ua/v1/login/");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(fakeservice::multipartFields(login[0]).find("provider")->second, "google");
}

// The drawer's sign-in row on a phone: the drawer slides shut and the sign-in screen covers the screen;
// closed again, the main view takes the next touch itself (no overlay of the drawer's opening stays).
TEST_F(AccountJourney, TheDrawersSignInRowShowsTheSignInScreenOverTheWholeScreen) {
  openSignInFromTheDrawer();
  ASSERT_TRUE(topOfModal<kestroval::SignInViewController>());
  EXPECT_TRUE(app.shows("Forgot your password?"));
  EXPECT_EQ(app.mainStack()->view()->frame().origin.x, 0);
  topOfModal<kestroval::SignInViewController>()->dismiss();
  app.settle();
  EXPECT_FALSE(modalShown());
  auto main = app.mainStack()->view();
  auto landed = platform::Touches::tap(*app.window(), {160, 300});
  ASSERT_TRUE(landed);
  // The drawer's overlay: an empty clear view over the whole main view, taking every touch.
  const bool overlay = landed->subviews().empty() && landed->frame().size == main->bounds().size && landed->backgroundColor().isClear();
  EXPECT_FALSE(overlay);
}

}  // namespace
