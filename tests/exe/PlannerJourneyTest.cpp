// The planner's set-up in the application as the executable composes it: the sign-in it asks for is
// watched only while its sign-in screen is up.
#include <gtest/gtest.h>

#include "app/KTAppManager.h"
#include "exe/EmbeddedDemoService.h"
#include "platform/foundation/LocalizedString.h"
#include "service/ExternalServiceSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "support/composed/ComposedApplication.h"

namespace {

using kestroval::EmbeddedDemoService;

// Drives the planner's set-up through a composed application and checks whether its form appears
// after a sign-in. Both tests launch, skip the introduction and have the planner ask for a
// sign-in, then log in with the demo account. They differ in one step: whether the sign-in screen
// is closed before that login. The login goes through the shared session manager that the
// application also uses, so it can finish with or without the screen.
class PlannerJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  void signInAsTheDemoAccount(support::ComposedApplication& app) {
    bool done = false;
    kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
        {{"email", EmbeddedDemoService::kDemoAccountEmail}, {"password", EmbeddedDemoService::kDemoAccountPassword}},
        [&](const platform::Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(app.waitUntil([&] { return done; }));
    // The completion sets done on an error too, so only this check tells a login that succeeded
    // from one that failed.
    ASSERT_TRUE(kestroval::KTUserSessionManager::sharedManager().doesUserExist());
  }
  // What the drawer's planner row does, signed out: the planner asks for a sign-in first.
  void askForThePlannersSignIn(support::ComposedApplication& app) {
    kestroval::KTAppManager::sharedManager().mapYourShowSyncManager()->displaySetupSyncFormWithPassword();
    ASSERT_TRUE(app.waitFor(platform::localizedString("MYS_SIGN_IN_ALERT"))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("SIGN_IN")));
    ASSERT_TRUE(app.waitForScreen("SignInViewController", 5)) << app.textsForMessage();
  }
};

TEST_P(PlannerJourney, ASignInLaterThanAClosedSignInScreenDoesNotResumeThePlanner) {
  support::ComposedApplication app(GetParam());
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  askForThePlannersSignIn(app);
  ASSERT_TRUE(app.tap(platform::localizedString("CLOSE"))) << app.textsForMessage();
  // The screen must be gone before the login starts, or this would be the same case as the test
  // below.
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("SignInViewController"); }, 5)) << app.textsForMessage();

  signInAsTheDemoAccount(app);
  // Gives a wrongly resumed planner two seconds to show its form; checked at once, its absence
  // would prove little.
  app.passTime(2);
  EXPECT_FALSE(app.shows(platform::localizedString("SYNC_MY_PLANNER"))) << app.textsForMessage();
}

TEST_P(PlannerJourney, ASignInOnItsScreenGoesOnToThePlannersForm) {
  support::ComposedApplication app(GetParam());
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  askForThePlannersSignIn(app);
  signInAsTheDemoAccount(app);
  EXPECT_TRUE(app.waitFor(platform::localizedString("SYNC_MY_PLANNER"))) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PlannerJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
