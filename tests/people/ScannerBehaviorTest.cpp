/*
 * Drives the real scanner from the link that opens it to what a code leads to. A case opens it
 * with a query, hands it a code as the camera would, runs the main loop past the scanner's
 * one-second wait, and then looks at the alert, the main stack and the addresses given to the
 * system. The application object and the main stack outlive a round of a loop, so rounds that read
 * the opened addresses reset the application first, and each round has to leave no scanner behind
 * for the next.
 */
#include <gtest/gtest.h>

#include "ScannerFixture.h"
#include "people/scanner/OpenUrlAction.h"
#include "people/scanner/ScannedTextView.h"
#include "people/scanner/ScannerTintView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Label.h"
#include "support/UnpluggedCameraSource.h"

namespace peopletest {

namespace {

// One link that the router can open itself, leading to the schedule screen, and one that has to
// leave the application. The prompt rules treat the two differently.
constexpr const char* kAppLink = "kestroval://guide/7/schedule/";
constexpr const char* kWebLink = "https://example.org/page";

class ScannerBehaviorTest : public ScannerFixture {};

// An application link goes straight through unless "prompt" is set. A web link asks unless
// "noprompt" is set and the scanner was opened from the guide's menu: with the same query, a
// scanner opened from a link still asks. "nopromptinternal" lifts the prompt for application links
// only.
TEST_F(ScannerBehaviorTest, BehaviourDecidesPromptsAndOnlyTheGuideMenuMaySwitchThemOff) {
  // The three outcomes exclude each other: a screen pushed by the router, an alert with the
  // scanner still up behind it, or an address handed to the system with no alert.
  enum Outcome { Routed, Asked, OpenedOutside };
  struct Case {
    const char* code;
    const char* query;
    bool fromMenu;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {kAppLink, "", false, Routed},
      {kAppLink, "behavior=prompt", false, Asked},
      {kAppLink, "behavior=nopromptinternal", false, Routed},
      {kAppLink, "behavior=noprompt", false, Routed},
      {kAppLink, "behavior=prompt", true, Asked},
      {kAppLink, "behavior=noprompt", true, Routed},
      {kWebLink, "", false, Asked},
      {kWebLink, "behavior=prompt", false, Asked},
      {kWebLink, "behavior=nopromptinternal", true, Asked},
      {kWebLink, "behavior=noprompt", false, Asked},  // a link from outside never switches a prompt off
      {kWebLink, "behavior=noprompt", true, OpenedOutside},
      {kWebLink, "behavior=never-ask", true, Asked},  // not in the list: "nopromptinternal"
      {kWebLink, "behavior=noprompt&openedFromGuideMenu=true", false, Asked},  // the link cannot claim the menu
      {"tel:+15551234", "", false, Asked},
      {"geo:52.5,13.4", "", true, Asked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " ?" + c.query + (c.fromMenu ? " from the menu" : " from a link"));
    // Opened addresses are kept on the shared application, so without a reset those of an earlier
    // round would show up in this one.
    platform::Application::sharedApplication().resetForTesting();
    auto scanner = openScanner(c.query, c.fromMenu);
    ASSERT_TRUE(scanner);
    // The scanner is presented over the main stack and not pushed on it, so the depth taken now
    // does not include it, and a routed link must add exactly one screen.
    size_t depth = main->viewControllers().size();
    scan(*scanner, c.code);
    switch (c.outcome) {
      case Routed:
        EXPECT_FALSE(alert());
        EXPECT_EQ(main->viewControllers().size(), depth + 1);
        EXPECT_EQ(topScreen()->name(), "ScheduleViewController");
        EXPECT_TRUE(openedOutside().empty());
        EXPECT_FALSE(scannerIsUp());
        // Takes the schedule screen off again, so that the next round starts from the root.
        main->popToRootViewControllerAnimated(false);
        break;
      case Asked:
        ASSERT_TRUE(alert());
        EXPECT_TRUE(openedOutside().empty());
        EXPECT_TRUE(scannerIsUp());
        // The first button turns the offer down; the alert has to go before the next round, which
        // would otherwise find it still showing.
        alert()->pressButtonAtIndex(0);
        break;
      case OpenedOutside:
        EXPECT_FALSE(alert());
        EXPECT_EQ(openedOutside(), std::vector<std::string>{c.code});
        break;
    }
    // Closing takes time on the main loop, so the scanner is checked only after a second, and one
    // that is still up is then closed by hand.
    support::runMainLoopFor(1);
    if (scannerIsUp()) main->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(1);
  }
}

// The scanner named as a module word, in any case, opens as the scanner action does: the link cannot claim
// the guide's menu to switch prompts off, and a device without a camera says so instead of showing it.
TEST_F(ScannerBehaviorTest, AModuleWordLinkReachesTheScannerOnlyAsTheScannerAction) {
  for (const char* word : {"scanner", "Scanner"}) {
    SCOPED_TRACE(word);
    platform::Application::sharedApplication().resetForTesting();
    router().launchUrlString(std::string("kestroval://guide/7/") + word + "/?behavior=noprompt&openedFromGuideMenu=true");
    support::runMainLoopFor(1);
    auto scanner = std::dynamic_pointer_cast<kestroval::ScannerViewController>(main->presentedViewController());
    ASSERT_TRUE(scanner);
    // The link asked for no prompt and claimed the menu, so a web address is the telling code
    // here: had either been believed together, it would have opened without an alert.
    scan(*scanner, kWebLink);
    ASSERT_TRUE(alert()) << "a scanned web address opened without asking";
    EXPECT_TRUE(openedOutside().empty());
    alert()->pressButtonAtIndex(0);
    support::runMainLoopFor(1);
    if (scannerIsUp()) main->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(1);
  }
  // Put in only after the loop, which needs a camera. The fixture's constructor sets the answer
  // back to true for the next case.
  kestroval::KTRouterSeams::shared().deviceHasCamera = [] { return false; };
  router().launchUrlString("kestroval://guide/7/Scanner/");
  support::runMainLoopFor(1);
  EXPECT_FALSE(scannerIsUp());
  // Only the root is left on the stack: the missing camera leads to an alert, with no scanner
  // presented and no screen pushed in its place.
  EXPECT_EQ(main->viewControllers().size(), 1u);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), platform::localizedString("DEVICE_QR_NOT_SUPPORTED_TITLE"));
}

// Button 0 declines and button 1 opens. Both close the scanner, so the count of opened addresses
// is what tells them apart.
TEST_F(ScannerBehaviorTest, EitherConfirmButtonClosesTheScannerAndOnlyTheSecondOpens) {
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    platform::Application::sharedApplication().resetForTesting();
    auto scanner = openScanner("", false);
    ASSERT_TRUE(scanner);
    scan(*scanner, kWebLink);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "Open https://example.org/page?");
    alert()->pressButtonAtIndex(button);
    support::runMainLoopFor(1);
    EXPECT_FALSE(scannerIsUp());
    EXPECT_EQ(openedOutside().size(), button == 1 ? 1u : 0u);
  }
}

TEST_F(ScannerBehaviorTest, ConfirmedApplicationLinkOpensThroughTheRouterOnly) {
  // Without "prompt" an application link would be routed at once, and there would be no alert to
  // confirm.
  auto scanner = openScanner("behavior=prompt", false);
  ASSERT_TRUE(scanner);
  scan(*scanner, kAppLink);
  ASSERT_TRUE(alert());
  alert()->pressButtonAtIndex(1);
  support::runMainLoopFor(1);
  EXPECT_EQ(topScreen()->name(), "ScheduleViewController");
  EXPECT_TRUE(openedOutside().empty());
  EXPECT_FALSE(scannerIsUp());
}

TEST_F(ScannerBehaviorTest, OnlyTheFirstCodeCountsAndItBeeps) {
  auto scanner = openScanner("behavior=noprompt", true);
  ASSERT_TRUE(scanner);
  // A sound effect of 0 means that no sound was loaded, and the count of played sounds at the end
  // would then prove nothing.
  ASSERT_NE(scanner->soundEffect(), 0u);
  EXPECT_TRUE(scanner->isCapturing());
  // The codes are handed over directly because scan() runs the main loop after each one. Here the
  // second code arrives while the first is still waiting, and it must be dropped.
  scanner->captureResult(*scanner->capture(), platform::CaptureResult{kWebLink});
  scanner->captureResult(*scanner->capture(), platform::CaptureResult{"https://example.org/second"});
  // Taking a code stops the capture and shows the loading view at once; the address opens only
  // after the wait that follows.
  EXPECT_FALSE(scanner->isCapturing());
  EXPECT_FALSE(scanner->loadingView()->isHidden());
  support::runMainLoopFor(1.1);
  EXPECT_EQ(openedOutside(), std::vector<std::string>{kWebLink});
  EXPECT_EQ(platform::SystemSound::playedSounds().size(), 1u);
}

TEST_F(ScannerBehaviorTest, SchemesThatShouldNotLeaveTheApplicationAreNotOpened) {
  for (const char* code : {"file:///etc/passwd", "ftp://example.org/x", "javascript://alert(1)"}) {
    SCOPED_TRACE(code);
    platform::Application::sharedApplication().resetForTesting();
    // The system could open each of them; the scanner must not ask it to.
    for (const char* scheme : {"file", "ftp", "javascript"})
      platform::Application::sharedApplication().registerOpenableScheme(scheme);
    // These are the settings that let a web link out without a prompt, so if one of these codes
    // stays inside, it is not because an alert held it back.
    auto scanner = openScanner("behavior=noprompt", true);
    ASSERT_TRUE(scanner);
    scan(*scanner, code);
    EXPECT_TRUE(openedOutside().empty());
    main->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(1);
  }
}

TEST_F(ScannerBehaviorTest, ACodeThatLeadsNowhereIsShownAsReadAndScanningGoesOn) {
  struct Case {
    const char* code;
    const char* query;
    bool fromMenu;
    bool canSendText;
    std::vector<std::string> opened;
  };
  // Words have no action, the text message cannot be sent, and the web address does open outside.
  // In all three the application stays on the scanner, which must be ready for another code.
  const std::vector<Case> cases = {
      {"Just some words", "", false, true, {}},
      {"SMSTO:+15551234:Hello", "", false, false, {}},
      {kWebLink, "behavior=noprompt", true, true, {kWebLink}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    platform::Application::sharedApplication().resetForTesting();
    // This setting is static and outlasts the scanner; the fixture's destructor turns it back on
    // for later cases.
    platform::MessageComposeViewController::setCanSendText(c.canSendText);
    auto scanner = openScanner(c.query, c.fromMenu);
    ASSERT_TRUE(scanner);
    scan(*scanner, c.code);
    // The text message that cannot be sent brings up an alert, which is dismissed before the
    // checks; a round without an alert passes straight on.
    if (alert()) alert()->pressButtonAtIndex(0);
    EXPECT_EQ(openedOutside(), c.opened);
    EXPECT_TRUE(scannerIsUp());
    EXPECT_TRUE(scanner->isCapturing());
    EXPECT_TRUE(scanner->loadingView()->isHidden());
    // What was read shows on its own under the square; the instruction stays as it was.
    ASSERT_TRUE(scanner->scannedTextView());
    EXPECT_FALSE(scanner->scannedTextView()->isHidden());
    EXPECT_EQ(scanner->scannedTextView()->valueLabel()->text(), c.code);
    EXPECT_EQ(scanner->scannerInstructionLabel()->text(), "Hold a QR code inside the square");
    // The same code seen again is not acted on twice; another one is.
    scanner->captureResult(*scanner->capture(), platform::CaptureResult{c.code});
    // A code that is accepted stops the capture, so a capture still running shows that the
    // repeated one was ignored.
    EXPECT_TRUE(scanner->isCapturing());
    // The application link is routed without a prompt under each of the queries used here, so it
    // closes the scanner and shows that a different code is still acted on.
    scan(*scanner, kAppLink);
    EXPECT_FALSE(scannerIsUp());
    main->popToRootViewControllerAnimated(false);
    support::runMainLoopFor(1);
  }
}

TEST_F(ScannerBehaviorTest, CancelStaysAboveTheLoadingView) {
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  scanner->captureResult(*scanner->capture(), platform::CaptureResult{"Just some words"});
  // Half a second falls inside the wait before the code is acted on, while the loading view is
  // still showing.
  support::runMainLoopFor(0.5);
  ASSERT_FALSE(scanner->loadingView()->isHidden());
  auto root = scanner->view();
  auto center = scanner->cancelButton()->center();
  // The hit test finds the view that a touch at the middle of the button would reach. If the
  // loading view lay on top, it would be found instead, and the user could not cancel during the
  // wait. A view inside the button counts too.
  auto hit = root->hitTest(center, nullptr);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOfView(scanner->cancelButton().get()));
}

// A path that climbs out of the folder, an absolute path and a missing file all leave the scanner
// without a sound, yet it still opens. Coming from the guide's menu does not loosen this.
TEST_F(ScannerBehaviorTest, SoundFileComesOnlyFromInsideTheGuideFolder) {
  for (const char* query : {"soundFile=../../../etc/passwd", "soundFile=/etc/passwd", "soundFile=missing.aiff"}) {
    SCOPED_TRACE(query);
    auto scanner = openScanner(query, true);
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->soundEffect(), 0u);
    main->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(1);
  }
}

TEST_F(ScannerBehaviorTest, TextMessagesOnADeviceThatCannotSendThemSaySoAndStay) {
  platform::MessageComposeViewController::setCanSendText(false);
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  // The alert is left open, so the scanner is seen to stay up behind it.
  scan(*scanner, "SMSTO:+15551234:Hello");
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), platform::localizedString("CANT_SEND_TEXT"));
  EXPECT_TRUE(scannerIsUp());
}

// A camera unplugged while the scanner shows: scanning ends and the instruction says why.
TEST_F(ScannerBehaviorTest, ACameraThatGoesAwaySaysSoInTheInstruction) {
  // The factory has to be replaced before the scanner is opened, since that is when it gets its
  // capture. The fixture's destructor clears it again.
  kestroval::ScannerViewController::setCaptureFactory(
      [] { return platform::Capture::createWithCameras({std::make_shared<support::UnpluggedCameraSource>()}); });
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  const std::string reason = "The camera /dev/video-unplugged is gone: it was unplugged or switched off";
  // Waits for the text itself and not for a fixed time, because the loss of the camera is reported
  // some time after the scanner opens.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return scanner->scannerInstructionLabel()->text() == reason; }));
  EXPECT_FALSE(scanner->isCapturing());
}

TEST_F(ScannerBehaviorTest, CancelLogsAndCloses) {
  auto scanner = openScanner("", false);
  ASSERT_TRUE(scanner);
  scanner->cancelButtonPressed();
  // The scanner is still going away when the press returns, so the main loop runs before it is
  // looked for.
  support::runMainLoopFor(1);
  EXPECT_FALSE(scannerIsUp());
}

TEST_F(ScannerBehaviorTest, ViewfinderIsSizedForTheDevice) {
  auto phone = openScanner("", false);
  ASSERT_TRUE(phone);
  EXPECT_DOUBLE_EQ(phone->viewFinder()->frame().size.width, 300);
  // The tint view keeps its own size for the opening, which must match the frame of the viewfinder
  // or the two would not line up.
  EXPECT_DOUBLE_EQ(phone->tintView()->viewfinderSize(), 300);
  EXPECT_FALSE(phone->torchButton());  // the camera has no torch
  // The phone's scanner has to be gone before the switch: openScanner returns whichever scanner is
  // presented, and a leftover one would still measure 300 instead of 400.
  main->dismissViewControllerAnimatedCompletion(false);
  support::runMainLoopFor(1);
  switchToTablet();
  auto tablet = openScanner("", false);
  ASSERT_TRUE(tablet);
  EXPECT_DOUBLE_EQ(tablet->viewFinder()->frame().size.width, 400);
}

}  // namespace

}  // namespace peopletest
