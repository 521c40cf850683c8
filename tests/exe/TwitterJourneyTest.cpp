// Twitter in the application as the executable composes it, with the demo service's Twitter: the
// compose sheet is a screen a person edits and sends or cancels, and its Send posts.
#include <gtest/gtest.h>

#include "demo-guides/DemoTwitter.h"
#include "fake-service/FakeTwitterRoutes.h"
#include "platform/foundation/LocalizedString.h"
#include "HarbourGuide.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"

namespace {

// Drives the Twitter page and its compose sheet through the composed application, once as a phone
// and once as a tablet. Each test builds its own application, reaches the page through
// openTwitterPage, opens the sheet, then checks both the screen left showing and the tweets the
// fake service holds.
class TwitterJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  void openTwitterPage(support::ComposedApplication& app) {
    exetest::openHarbourGuide(app);
    // A fatal assertion returns only from the function it stands in, so a guide that failed to
    // open has to be noticed here before the link is followed.
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(app.openLink("kestroval://guide/101/twitter/?hash=HarbourTech,harbourfest&username=harbourfest"));
    ASSERT_TRUE(app.waitForScreen("TwitterViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(platform::localizedString("TWITTER_COMPOSE_MESSAGE"))) << app.textsForMessage();
  }
  // Reads the service's own record afresh at each call, so it can be polled inside waitUntil.
  std::vector<std::string> posted(support::ComposedApplication& app) {
    return fakeservice::postedTweets(app.service(), demoguides::DemoTwitterDevice::kToken);
  }
};

TEST_P(TwitterJourney, WriteATweetOpensASheetThatSendsWhatThePersonWrote) {
  support::ComposedApplication app(GetParam());
  openTwitterPage(app);
  ASSERT_TRUE(app.tap(platform::localizedString("TWITTER_COMPOSE_MESSAGE")));
  ASSERT_TRUE(app.waitForScreen("ComposeViewController", 5)) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Send")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Cancel")) << app.textsForMessage();
  // The leading space keeps these words apart from any text already in the sheet.
  ASSERT_TRUE(app.type(" See you at the harbour"));
  if (auto picture = app.capture())
    support::keepSnapshot(*picture, std::string("tweet-compose-") + (app.isTablet() ? "tablet" : "phone") + ".png");
  ASSERT_TRUE(app.tap("Send"));
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("ComposeViewController"); }, 5)) << app.textsForMessage();
  // The sheet may close before the post arrives, so this is a wait of its own; it also guarantees
  // that back() below has an element.
  ASSERT_TRUE(app.waitUntil([&] { return !posted(app).empty(); }, 10));
  EXPECT_NE(posted(app).back().find("See you at the harbour"), std::string::npos) << posted(app).back();
  EXPECT_TRUE(app.isShowing("TwitterViewController"));
}

TEST_P(TwitterJourney, CancelClosesTheSheetAndPostsNothing) {
  support::ComposedApplication app(GetParam());
  openTwitterPage(app);
  ASSERT_TRUE(app.tap(platform::localizedString("TWITTER_COMPOSE_MESSAGE")));
  ASSERT_TRUE(app.waitForScreen("ComposeViewController", 5)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Cancel"));
  ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("ComposeViewController"); }, 5)) << app.textsForMessage();
  // An absence can't be waited for, so time is passed to let a stray post show up before the
  // check.
  app.passTime(1);
  EXPECT_TRUE(posted(app).empty());
  EXPECT_TRUE(app.isShowing("TwitterViewController"));
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, TwitterJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
