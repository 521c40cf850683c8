// The sign-in screen, reached from the drawer as a person reaches it, in the application as the executable
// composes it: this build has no Facebook, Twitter or LinkedIn sign-in, and each of their buttons says so at
// the tap, in one sentence, instead of doing nothing.
#include <gtest/gtest.h>

#include <string>

#include "KyotoGuide.h"
#include "TabletPopover.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;

class SignInProvidersJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(SignInProvidersJourney, EachProviderThisBuildCannotSignInWithSaysSoAtTheTap) {
  ComposedApplication app(GetParam());
  exetest::openKyotoGuide(app);
  if (HasFatalFailure()) return;
  auto top = app.isTablet() ? exetest::rightPaneScreen<platform::ViewController>(app) : app.mainStack()->topViewController();
  ASSERT_TRUE(top);
  auto item = top->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->customView());
  platform::Touches::tap(*item->customView());
  app.settle();
  ASSERT_TRUE(app.tap("Sign In")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("SignInViewController", 5)) << app.textsForMessage();
  for (const std::string provider : {"Facebook", "Twitter", "LinkedIn"}) {
    SCOPED_TRACE(provider);
    ASSERT_TRUE(app.tap(provider)) << app.textsForMessage();
    app.settle();
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert) << "the tap did nothing\n" << app.textsForMessage();
    EXPECT_EQ(alert->title(), provider);
    EXPECT_EQ(alert->message(), "This build cannot sign in with " + provider + ".");
    ASSERT_TRUE(app.tap("OK"));
    app.settle();
    EXPECT_FALSE(platform::AlertView::visibleAlertView());
    EXPECT_TRUE(app.isShowing("SignInViewController")) << app.textsForMessage();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, SignInProvidersJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const ::testing::TestParamInfo<ComposedApplication::Device>& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
