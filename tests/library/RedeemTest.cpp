/*
 * Drives the store catalog's redeem flow end to end against a fake service: a code goes in, a
 * redeem request goes out, and the reply either starts a guide download or raises an alert. Some
 * tests call the controller directly without putting it on screen; others present it, flip it to
 * the redeem side and work the field as a user would. Replies and animations complete on the main
 * run loop, so the tests run that loop before checking the outcome. Results are read from state
 * shared across the app: the data controller's guides, the analytics metadata and the requests the
 * fake recorded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "ui/KTStringAdditions.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "library/CatalogFixture.h"
#include "library/RedeemViewController.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Button.h"
#include "platform/kit/TextField.h"
#include "service/KTServiceSettings.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "support/ManualClockFixture.h"

using kestroval::AnalyticsLogger;
using kestroval::DataController;
using kestroval::StoreNavigationController;
using platform::Value;

namespace {

// Blank, ampersand and number sign all have a meaning in a URL. Sent unescaped, the ampersand
// would end the parameter after "LAKE 2026 " and the number sign would start a fragment, so the
// service would see a shortened code.
constexpr const char* kLakesideCode = "LAKE 2026 & #1";

class RedeemTest : public CatalogFixture {
 protected:
  // Presents without animation and then drains the run loop, so the catalog is fully up on return,
  // still showing its front side. Tests that need the redeem side flip it open themselves.
  std::shared_ptr<StoreNavigationController> presentCatalog() {
    root = platform::NavigationController::create(std::make_shared<platform::ViewController>());
    window->setRootViewController(root);
    auto container = StoreNavigationController::storeNavigationController();
    root->presentViewControllerAnimatedCompletion(container, false);
    platform::RunLoop::main().runUntilIdle();
    return container;
  }
  std::vector<fakeservice::FakeRequest> redeemRequests() const { return fake.requestsTo("GET", "/service/v2/redeem/"); }
  // Null until a redeem has added the guide, which is why tests can wait on this pointer to learn
  // that a code was accepted.
  std::shared_ptr<kestroval::GuideSummary> lakeside() const {
    return DataController::sharedDataController().guideForProdId("lakeside-members");
  }
  // The null check comes first because the guide does not exist before the reply arrives. A guide
  // that exists but is still downloading also keeps the wait going.
  bool waitForInstalledLakeside() {
    return waitFor([&] { return lakeside() && !lakeside()->isDownloading(); });
  }

  // Set by presentCatalog() and null in tests that use the controller unpresented. Its
  // presentedViewController() tells whether the catalog is still open.
  std::shared_ptr<platform::NavigationController> root;
};

TEST_F(RedeemTest, CodeWithBlankAmpersandAndNumberSignArrivesIntactAndDownloadsTheGuide) {
  auto container = StoreNavigationController::storeNavigationController();
  container->redeemWithCodeRedeemType(kLakesideCode, StoreNavigationController::kRedeemTypeLink);
  ASSERT_TRUE(waitForInstalledLakeside());
  auto sent = redeemRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("code"), kLakesideCode);
  EXPECT_EQ(sent[0].param("category_id"), "0") << "a build without a store category sends 0";
  EXPECT_TRUE(sent[0].hasParam("package_name"));
  // A link redeem is recorded as "scan", while a code submitted from the field is recorded as
  // "code". The key ends in the guide's id, here 104.
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_download_104"),
            Value({{"download_method", "scan"}, {"guide_id", 104}}));
  EXPECT_EQ(fake.requestsTo("GET", "/service/v2/guides/lakeside-members/bundle/").size(), 1u);
}

TEST_F(RedeemTest, ReplyWithAnErrorIsShownAndTheRedeemSideStays) {
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  // The flip takes kFlipDuration, so the loop runs that long before the redeem side is used.
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  container->redeemViewController()->redeemField()->setText("NOPE");
  container->redeemViewController()->doRedeemCode();
  ASSERT_TRUE(waitFor([&] { return !container->isRedeeming(); }));
  // Runs whatever is still queued once isRedeeming() has turned false, so the alert is in place
  // before it is read.
  platform::RunLoop::main().runUntilIdle();
  auto alert = lastAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), platform::localizedString("REDEEM_ERROR"));
  EXPECT_EQ(alert->message(), "The code \"NOPE\" is not valid.");
  EXPECT_TRUE(container->isFlippedOpen());
  EXPECT_EQ(root->presentedViewController(), container);
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
  // doRedeemCode() leaves the entered code in the metadata even when the service rejects it;
  // submitting with the return key does not.
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code"), Value("NOPE"));
  support::keepSnapshot(*window->snapshot(), "catalog-redeem.png");
}

TEST_F(RedeemTest, TypedCodeDownloadsAsCodeAndClosesTheCatalog) {
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  container->redeemViewController()->redeemField()->setText(kLakesideCode);
  support::keepSnapshot(*window->snapshot(), "catalog-redeem-typed.png");
  container->redeemViewController()->doRedeemCode();
  // Waits for the guide to appear, not for its download to end, because the catalog is expected to
  // close on acceptance.
  ASSERT_TRUE(waitFor([&] { return lakeside() != nullptr; }));
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_download_104"),
            Value({{"download_method", "code"}, {"guide_id", 104}}));
  // Covers the flip back, plus half a second for the dismissal that follows it.
  support::runMainLoopFor(StoreNavigationController::kFlipDuration + 0.5);
  EXPECT_EQ(root->presentedViewController(), nullptr) << "the catalog closes after flipping back";
  ASSERT_TRUE(waitForInstalledLakeside());
}

TEST_F(RedeemTest, ReturnKeyRedeemsWithoutRememberingTheCode) {
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  auto field = container->redeemViewController()->redeemField();
  field->setText(kLakesideCode);
  field->pressReturnKey();
  ASSERT_TRUE(waitFor([&] { return lakeside() != nullptr; }));
  ASSERT_EQ(redeemRequests().size(), 1u);
  EXPECT_EQ(redeemRequests()[0].param("code"), kLakesideCode);
  // An absent key yields an empty Value, which tests as false.
  EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code"));
  ASSERT_TRUE(waitForInstalledLakeside());
}

TEST_F(RedeemTest, TheFieldTakesTheKeyboardAndATouchElsewhereTakesItAway) {
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  auto screen = container->redeemViewController();
  auto field = screen->redeemField();
  EXPECT_TRUE(field->isFirstResponder()) << "shown, the field takes the keyboard";
  // Below the redeem button: plain screen.
  auto button = screen->redeemButton();
  // A null target view converts to window coordinates, which the tap needs because it is sent to
  // the window. The point lies 60 below the button's lower edge, centred on it.
  auto below = screen->view()->convertPointToView({button->frame().midX(), button->frame().maxY() + 60}, nullptr);
  platform::Touches::tap(*window, below);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(field->isFirstResponder());
}

// The typed code keeps clear of the field's left edge, and the title's words (after its leading blank)
// start where the description's do.
TEST_F(RedeemTest, TheCodeSitsInsideItsFieldAndTheTitleLinesUpWithTheText) {
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  auto screen = container->redeemViewController();
  auto field = screen->redeemField();
  EXPECT_GE(field->textRectForBounds(field->bounds()).minX(), 8);
  ASSERT_TRUE(screen->inputBgd());
  EXPECT_EQ(screen->inputBgd()->frame(), field->frame());
  auto title = screen->redeemCodeSubTitle();
  ASSERT_EQ(title->text().substr(0, 1), " ");
  // The blank is measured in the title's own font. If it is 4 wide and the description starts at
  // 20, the title's frame has to start at 16, give or take 0.5.
  const double blank = kestroval::ktSizeWithFont(" ", title->font()).width;
  EXPECT_NEAR(title->frame().minX() + blank, screen->redeemDescription()->frame().minX(), 0.5);
}

TEST_F(RedeemTest, SecondCodeCancelsTheFirst) {
  // The 0.6 second delay holds the first reply back. Both codes are submitted without running the
  // loop in between, so the second always finds the first still pending.
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/redeem/", 0.6, 1));
  auto container = StoreNavigationController::storeNavigationController();
  container->redeemWithCodeRedeemType("WRONG", StoreNavigationController::kRedeemTypeLink);
  container->redeemWithCodeRedeemType(kLakesideCode, StoreNavigationController::kRedeemTypeLink);
  ASSERT_TRUE(waitForInstalledLakeside());
  // Long enough for the first reply to have come, had it not been dropped.
  platform::RunLoop::main().runUntil([] { return false; }, 1.0);
  EXPECT_TRUE(alertTitles().empty()) << "the first code's error reply is not handled";
}

TEST_F(RedeemTest, ReplyAfterTheCatalogClosedChangesNothing) {
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/redeem/", 0.6, 1));
  auto container = presentCatalog();
  container->flipOpenWithCompletion({});
  support::runMainLoopFor(StoreNavigationController::kFlipDuration);
  // Submitted while the reply is delayed, so the close below happens with the request still under
  // way. The local pointer keeps the controller alive to be queried after it has left the screen.
  container->doManualRedeemWithCode(kLakesideCode);
  container->dismiss();
  container->dismiss();  // a second close during the flip back does nothing
  support::runMainLoopFor(StoreNavigationController::kFlipDuration + 0.5);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  ASSERT_TRUE(waitFor([&] { return !container->isRedeeming(); }));
  platform::RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(lakeside(), nullptr);
  EXPECT_TRUE(fake.requestsTo("GET", "/service/v2/guides/lakeside-members/bundle/").empty());
  EXPECT_TRUE(alertTitles().empty());
  // Two dismiss() calls yield one cancel event, so the repeated close is not counted either.
  EXPECT_EQ(eventsNamed("GuideDownloadViewCancel").size(), 1u);
}

TEST_F(RedeemTest, SummaryWhoseProductIdentifierIsNoFolderNameDownloadsNothing) {
  // The JSON record carries the plain identifier "escape"; the path is found only in the XML
  // summary. Used as a folder name, "../../escape" would resolve two levels above the guides'
  // folder, so the summary has to be refused before a download begins.
  fakeservice::addPrivateCatalogGuide(fake, {{"_id", 9}, {"name", "Escape"}, {"productIdentifier", "escape"}}, "", "EVIL",
                                      "<guide id=\"9\"><name>Escape</name><productIdentifier>../../escape</productIdentifier></guide>");
  auto container = StoreNavigationController::storeNavigationController();
  container->redeemWithCodeRedeemType("EVIL", StoreNavigationController::kRedeemTypeTyped);
  ASSERT_TRUE(waitFor([&] { return !container->isRedeeming(); }));
  // Gives a download that was started after all the time to show up in the guide list or the
  // request count.
  platform::RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
  EXPECT_EQ(fake.requestCount(), 1u) << "only the redeem request";
}

TEST_F(RedeemTest, NoConnectionShowsTheWarning) {
  // Points the service at a loopback port where no server is expected, so the connection itself
  // fails and there is no error reply to show. It has to be set before the code is submitted.
  kestroval::KTServiceSettings::setServiceBaseURL("http://127.0.0.1:1/");
  auto container = StoreNavigationController::storeNavigationController();
  container->redeemWithCodeRedeemType("ANY", StoreNavigationController::kRedeemTypeTyped);
  ASSERT_TRUE(waitFor([&] { return !container->isRedeeming(); }));
  auto alert = lastAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), platform::localizedString("WARNING"));
  EXPECT_EQ(alert->message(), platform::localizedString("REDEEM_NO_CONNECTION"));
}

TEST_F(RedeemTest, CatalogTurnsWithATabletOnly) {
  auto phone = StoreNavigationController::storeNavigationController();
  EXPECT_EQ(phone->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::Portrait);
  EXPECT_FALSE(phone->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  // The device kind is global, so the phone checks come before this switch and usePhone() restores
  // it at the end. The checks use EXPECT, which carries on after a failure, so the restore is
  // still reached.
  platform::Screen::useTablet();
  auto tablet = StoreNavigationController::storeNavigationController();
  EXPECT_EQ(tablet->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::All);
  EXPECT_TRUE(tablet->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  platform::Screen::usePhone();
}

TEST_F(RedeemTest, RedeemSideTurnsInByOrientation) {
  struct Case {
    platform::InterfaceOrientation orientation;
    unsigned open, close;
  };
  // Closing mirrors opening: in from the right and back from the left in portrait, top and bottom
  // in landscape.
  const Case cases[] = {
      {platform::InterfaceOrientation::Portrait, platform::AnimationOptions::TransitionFlipFromRight,
       platform::AnimationOptions::TransitionFlipFromLeft},
      {platform::InterfaceOrientation::LandscapeLeft, platform::AnimationOptions::TransitionFlipFromTop,
       platform::AnimationOptions::TransitionFlipFromBottom},
  };
  for (const auto& c : cases) {
    platform::Application::sharedApplication().setStatusBarOrientation(c.orientation);
    auto container = StoreNavigationController::storeNavigationController();
    // Drops records from the previous case, so that index 0 is this case's opening and index 1 its
    // closing.
    platform::View::clearRecordedAnimations();
    container->flipOpenWithCompletion({});
    // The flag is set as soon as the flip is requested, before the loop runs, and clears once the
    // duration has passed.
    EXPECT_TRUE(container->isFlipping());
    support::runMainLoopFor(StoreNavigationController::kFlipDuration);
    EXPECT_FALSE(container->isFlipping());
    container->flipClosedWithCompletion({});
    support::runMainLoopFor(StoreNavigationController::kFlipDuration);
    std::vector<platform::AnimationRecord> recorded;
    for (const auto& record : platform::View::recordedAnimations()) {
      // Animations of other kinds may be recorded alongside the flips and would upset the count
      // and the indexes.
      if (record.kind == platform::AnimationRecord::Kind::Transition) recorded.push_back(record);
    }
    // ASSERT ends the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(recorded.size(), 2u);
    // The mask 7u << 20 keeps bits 20 to 22, which hold the transition, so other options set on
    // the animation do not affect the comparison.
    EXPECT_EQ(recorded[0].options & (7u << 20), c.open);
    EXPECT_EQ(recorded[1].options & (7u << 20), c.close);
    EXPECT_DOUBLE_EQ(recorded[0].duration, StoreNavigationController::kFlipDuration);
  }
}

}  // namespace
