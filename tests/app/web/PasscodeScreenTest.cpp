// The passcode gate of a single-guide build: the digest, the check against the build setting, the legal
// links by language, and the link that waited in the router while the gate was up.
#include <gtest/gtest.h>

#include "app/AppScreensInstaller.h"
#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/KTUtilities.h"
#include "app/PasscodeViewController.h"
#include "app/routing/KTRouterInstaller.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/routing/RouterFixture.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Control.h"
#include "platform/kit/Label.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Touches.h"
#include "platform/kit/NavigationItem.h"

namespace apptest {
namespace {

using kestroval::KTUtilities;
using kestroval::PasscodeViewController;

// Follows the passcode gate from the digest function up to the router. The fixture writes build
// settings with a stored digest, showGate presents a gate that counts its successes, and a case
// then types and submits. Acceptance shows in three places: the stored flag, the success block and
// the dismissed modal. The router cases add the shared app manager and check that a link waits
// until the gate is passed. Settings, languages and user defaults are shared state, so cases set
// what they need before making the gate.
const std::string kDigestOf1234 = "03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4";
const std::string kDigestOfEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(KTUtilitiesTest, DigestsArePublishedSHA256InLowerCaseHex) {
  // The text is optional so that a missing text can be told from an empty one; both must give the
  // digest of no bytes.
  struct Vector {
    std::optional<std::string> text;
    std::string digest;
  };
  // In the last row the explicit length 7 keeps the zero byte inside the string. Its expected
  // digest is that of "abc", so hashing stops at the first zero byte and "def" has no effect.
  for (const auto& v : std::vector<Vector>{
           {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
           {"", kDigestOfEmpty},
           {std::nullopt, kDigestOfEmpty},
           {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
           {std::string("abc\0def", 7), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
       })
    EXPECT_EQ(KTUtilities::sha256(v.text), v.digest) << v.text.value_or("(none)");
}

// Bytes above 0x7F give no digest at all, not the digest of their UTF-8 form. The last row of the
// attempt table relies on this.
TEST(KTUtilitiesTest, TextOutsideASCIIHasNoDigest) {
  EXPECT_FALSE(KTUtilities::sha256("caf\xC3\xA9"));
  EXPECT_FALSE(KTUtilities::sha256("\xEC\x95\x94\xED\x98\xB8"));
}

class PasscodeScreenTest : public RouterFixture {
 protected:
  PasscodeScreenTest() { useDigest(kDigestOf1234); }
  // The manager is shared and outlives the case, so the stack PasscodeRouterTest gives it is taken
  // back before the fixture is gone.
  ~PasscodeScreenTest() override { kestroval::KTAppManager::sharedManager().setNavigationController(nullptr); }

  // Replaces the whole set of build settings, not just the digest, so a case can call it again
  // after the constructor did. The general and the Korean addresses all differ, which lets a case
  // tell which one was chosen.
  void useDigest(const std::string& digest) {
    useBuildSettings("<key>KTMobileSiteHost</key><string>m.kestroval.example</string>"
                     "<key>KTProductIdentifier</key><string>expo</string>"
                     "<key>KTTermsURL</key><string>https://m.example/terms</string>"
                     "<key>KTPrivacyURL</key><string>https://m.example/privacy</string>"
                     "<key>KTKoreanTermsURL</key><string>https://www.example/ko/terms</string>"
                     "<key>KTKoreanPrivacyURL</key><string>https://www.example/ko/privacy</string>"
                     "<key>KTFeatures</key><dict><key>PasscodeProtection</key><string>" +
                     digest + "</string></dict>");
  }
  // A gate shown in its modal container over the main stack, as the launch shows it.
  std::shared_ptr<PasscodeViewController> showGate() {
    // The block captures the fixture by plain pointer, so the gate must not submit after the
    // fixture is gone.
    auto gate = PasscodeViewController::createWithSuccessBlock([this] { ++successes; });
    main->presentViewControllerAnimatedCompletion(kestroval::ModalNavigationViewController::createWithRootViewController(gate),
                                                  false);
    return gate;
  }
  // Reads the stored flag and not the screen, so it shows what would still be known after the gate
  // has closed.
  static bool entered() {
    return platform::UserDefaults::standardUserDefaults().boolForKey(PasscodeViewController::kKTPasscodeEnteredKey);
  }
  // Gives an empty title when no alert is up, so comparing with "" checks that none is showing.
  static std::string alertTitle() {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }
  // A count and not a flag, so a block that ran twice would be noticed.
  int successes = 0;
};

// One try at the gate: the digest in the settings, the text typed, and whether the two must match.
struct Attempt {
  const char* name;
  std::string storedDigest;
  std::string typed;
  bool accepted;
};

class PasscodeAttemptTest : public PasscodeScreenTest, public ::testing::WithParamInterface<Attempt> {};

TEST_P(PasscodeAttemptTest, AcceptsOnlyTheTextWithTheStoredDigest) {
  const Attempt& a = GetParam();
  // Overrides the digest set by the constructor, and does so before the gate exists.
  useDigest(a.storedDigest);
  auto gate = showGate();
  gate->passcodeTextField()->setText(a.typed);
  gate->submitPressed();
  // Gives the dismissal time to finish before the presented controller is checked.
  support::runMainLoopFor(1);
  EXPECT_EQ(entered(), a.accepted);
  EXPECT_EQ(successes, a.accepted ? 1 : 0);
  EXPECT_EQ(main->presentedViewController() == nullptr, a.accepted) << "dismissed only on acceptance";
  if (a.accepted) {
    EXPECT_EQ(alertTitle(), "");
  } else {
    EXPECT_EQ(alertTitle(), platform::localizedString("INCORRECT_PASSWORD"));
    EXPECT_EQ(platform::AlertView::visibleAlertView()->message(), platform::localizedString("TRY_AGAIN"));
    EXPECT_EQ(gate->passcodeTextField()->text(), a.typed) << "the text stays";
  }
}

// The typed text is hashed to lower-case hex and compared exactly, so the upper-case form of the
// right digest still fails. Empty text is no special case: it is refused against the digest of
// 1234 and accepted against the digest of nothing. The last row fails because text outside ASCII
// has no digest to compare, whatever is stored.
INSTANTIATE_TEST_SUITE_P(
    Table, PasscodeAttemptTest,
    ::testing::Values(Attempt{"RightText", kDigestOf1234, "1234", true},
                      Attempt{"WrongText", kDigestOf1234, "1235", false},
                      Attempt{"UpperCaseStoredDigestNeverMatches",
                              "03AC674216F3E15C761EE1A5E255F067953623C8B388B4459E13F978D7C846F4", "1234", false},
                      Attempt{"EmptyTextAgainstAnotherDigest", kDigestOf1234, "", false},
                      Attempt{"EmptyTextAgainstTheEmptyDigest", kDigestOfEmpty, "", true},
                      Attempt{"TextOutsideASCIIFailsEvenAgainstItsUTF8Digest",
                              "850f7dc43910ff890f8879c0ed26fe697c93a067ad93a7d50f466a7028a9bf4e", "caf\xC3\xA9", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasscodeScreenTest, TheReturnKeySubmits) {
  auto gate = showGate();
  gate->passcodeTextField()->becomeFirstResponder();
  // Types through the field as a keyboard would, which needs it to be first responder, and so
  // tests the path from the return key to the submit. The results are read without running the
  // loop, so acceptance has to take effect at once.
  gate->passcodeTextField()->insertText("1234");
  gate->passcodeTextField()->pressReturnKey();
  EXPECT_TRUE(entered());
  EXPECT_EQ(successes, 1);
}

TEST_F(PasscodeScreenTest, TheOnlyBarButtonSubmitsSoTheGateCannotBeClosedOtherwise) {
  auto gate = showGate();
  EXPECT_FALSE(gate->navigationItem()->leftBarButtonItem());
  ASSERT_TRUE(gate->navigationItem()->rightBarButtonItem());
  // A wrong text on purpose: the alert then proves that the button ran the check, and the gate
  // must still be up afterwards.
  gate->passcodeTextField()->setText("0000");
  // The bar item wraps a control of its own, so the tap is sent to that control and not to the
  // item.
  auto button = std::dynamic_pointer_cast<platform::Control>(gate->navigationItem()->rightBarButtonItem()->customView());
  ASSERT_TRUE(button);
  button->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  EXPECT_EQ(alertTitle(), platform::localizedString("INCORRECT_PASSWORD"));
  EXPECT_TRUE(main->presentedViewController());
}

struct Language {
  std::vector<std::string> preferred;
  std::string terms;
  std::string privacy;
};

// Only the first entry counts and it must equal "ko". "ko-KR" and a "ko" in second place both fall
// back to the general pages, and so does an empty list, which has no first entry to read.
TEST_F(PasscodeScreenTest, OnlyAFirstLanguageOfExactlyKoreanLinksTheKoreanPages) {
  for (const auto& l : std::vector<Language>{
           {{"ko"}, "https://www.example/ko/terms", "https://www.example/ko/privacy"},
           {{"ko-KR"}, "https://m.example/terms", "https://m.example/privacy"},
           {{"en", "ko"}, "https://m.example/terms", "https://m.example/privacy"},
           {{}, "https://m.example/terms", "https://m.example/privacy"},
       }) {
    // The addresses are worked out when asked for, so each row takes effect without a new gate.
    platform::Locale::setPreferredLanguages(l.preferred);
    EXPECT_EQ(PasscodeViewController::tosURL(), l.terms);
    EXPECT_EQ(PasscodeViewController::privacyPolicyURL(), l.privacy);
  }
}

TEST_F(PasscodeScreenTest, TheAgreementLineLinksThePrivacyAndTermsPagesOutside) {
  platform::Locale::setPreferredLanguages({"en"});
  auto gate = showGate();
  // The order matters below: privacy comes first and terms second. An ASSERT, because both entries
  // are indexed next.
  ASSERT_EQ(gate->agreementLinks().size(), 2u);
  EXPECT_EQ(gate->agreementLinks()[0].second, "https://m.example/privacy");
  EXPECT_EQ(gate->agreementLinks()[1].second, "https://m.example/terms");
  // Calls the link handler directly; the way from a touch to this call is covered by the tap test
  // further down.
  gate->attributedLabelDidSelectLinkWithURL(gate->agreementLinks()[1].second);
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs(), std::vector<std::string>{"https://m.example/terms"});
}

// Where a character of the agreement line is drawn, in window coordinates: laid out on its own from the
// label's text, font and box, so the screen's hit test is checked against an independent layout.
platform::Point agreementCharacterInWindow(const platform::Label& label, size_t index) {
  // A limit of 0 means any number of lines. The text may be smaller than the label, so its own
  // rectangle is the origin for the character boxes.
  const platform::Rect textRect = label.textRectForBoundsLimitedToNumberOfLines(label.bounds(), 0);
  platform::TextStyle style;
  style.font = label.font();
  // Uses the width of the text rectangle so that lines break where the label breaks them; another
  // width would move the words to other places.
  platform::TextLayout layout(*label.attributedText(), style, textRect.size.width);
  const auto boxes = layout.rectsForRange({index, 1});
  // A character without a box gives a point outside the window.
  if (boxes.empty()) return {-100, -100};
  // Takes the middle of the character's box, moved by the origin of the text. With the text at (0,
  // 4) and a box at (30, 14) sized 6 by 12, the point is (33, 24).
  const platform::Point inLabel{textRect.origin.x + boxes[0].origin.x + boxes[0].size.width / 2,
                                textRect.origin.y + boxes[0].origin.y + boxes[0].size.height / 2};
  return label.convertPointToView(inLabel, nullptr);
}

TEST_F(PasscodeScreenTest, ATapOnALinksWordsOpensThatLinkAndATapOnPlainWordsOpensNothing) {
  platform::Locale::setPreferredLanguages({"en"});
  auto gate = showGate();
  // Frames must be final before any point is worked out from them.
  window->layoutIfNeeded();
  const auto& label = *gate->readUserAgreementLabel();
  const std::string text = label.text();
  ASSERT_NE(text.find("Privacy Policy"), std::string::npos);
  struct Tap {
    std::string word;  // a word of the line, tapped on its second letter
    std::vector<std::string> opened;
  };
  // Both words of a link must lead to the same address, so the link covers its whole phrase. The
  // plain words come from the same line and must open nothing.
  const std::vector<Tap> taps = {
      {"Privacy", {"https://m.example/privacy"}},
      {"Policy", {"https://m.example/privacy"}},
      {"Terms", {"https://m.example/terms"}},
      {"Conditions", {"https://m.example/terms"}},
      {"continuing", {}},
      {"agree", {}},
  };
  // Kept as a reference because openedBy compares the list before and after a tap; a copy would
  // never grow.
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  // Each tap also ends editing, as a tap anywhere on the screen does.
  auto openedBy = [&](platform::Point point) {
    const size_t before = opened.size();
    // The field is made first responder again for each tap, or the check that the tap ended
    // editing would prove nothing after the first one.
    gate->passcodeTextField()->becomeFirstResponder();
    platform::Touches::tap(*window, point);
    EXPECT_FALSE(gate->passcodeTextField()->isFirstResponder());
    // Returns only what this tap added. With one address already opened, before is 1 and the
    // result starts at the second entry.
    return std::vector<std::string>(opened.begin() + long(before), opened.end());
  };
  for (const auto& tap : taps) {
    const size_t at = text.find(tap.word);
    ASSERT_NE(at, std::string::npos) << tap.word;
    // The second letter lies within the word, away from the border between a link and the plain
    // text before it.
    EXPECT_EQ(openedBy(agreementCharacterInWindow(label, at + 1)), tap.opened) << tap.word;
  }
  // Beside the line's end, on the height of its last line.
  const platform::Point last = agreementCharacterInWindow(label, text.size() - 1);
  // One point in from the right edge, so the tap still lands on the label, only not on its text.
  const double rightEdge = label.convertPointToView({label.bounds().size.width - 1, 0}, nullptr).x;
  // Makes sure the last line really ends short of the edge; otherwise the tap beside it would hit
  // a letter.
  EXPECT_GT(rightEdge, last.x + 10);
  EXPECT_TRUE(openedBy({rightEdge, last.y}).empty());
  // Far below the line, on the empty screen.
  EXPECT_TRUE(openedBy(label.convertPointToView({10, label.bounds().size.height + 200}, nullptr)).empty());
}

// The links are drawn bold and underlined; pressing them changes nothing of their look.
TEST_F(PasscodeScreenTest, TheAgreementLinksAreBoldAndUnderlined) {
  platform::Locale::setPreferredLanguages({"en"});
  auto gate = showGate();
  const auto& line = *gate->readUserAgreementLabel()->attributedText();
  int links = 0;
  for (const auto& run : line.runs) {
    // Plain runs are skipped, as the look is only required of links.
    if (!run.boolAttribute("link")) continue;
    ++links;
    EXPECT_TRUE(run.underline);
    ASSERT_TRUE(run.font);
    EXPECT_EQ(run.font->pointSize(), 11);
    EXPECT_EQ(run.font->fontName(), "HelveticaNeue-Bold");
  }
  // Without this count the loop would also pass on a line with no links. Each link has to be a
  // single run for it to be 2.
  EXPECT_EQ(links, 2);
}

class PasscodeRouterTest : public PasscodeScreenTest {
 protected:
  // Adds the real screens and router to the gate fixture. The manager gets the main stack, the one
  // where these cases look for the gate and the opened screens.
  PasscodeRouterTest() {
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    kestroval::installAppScreens();
    kestroval::installRouter();
  }
  // Null unless the main stack presents a modal stack whose first controller is a passcode gate.
  std::shared_ptr<PasscodeViewController> presentedGate() const {
    auto modal = std::dynamic_pointer_cast<platform::NavigationController>(main->presentedViewController());
    if (!modal || modal->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PasscodeViewController>(modal->viewControllers().front());
  }
};

TEST_F(PasscodeRouterTest, ALinkWaitsBehindTheGateAndOpensOnceThePasscodeIsAccepted) {
  router().launchUrlString("kestroval://guide/12/schedule");
  auto gate = presentedGate();
  ASSERT_TRUE(gate) << "the router showed the gate";
  // Only the root is on the stack, so the link's screen was held back and not pushed underneath
  // the gate.
  EXPECT_EQ(main->viewControllers().size(), 1u);
  gate->passcodeTextField()->setText("1234");
  gate->submitPressed();
  // The waiting link is opened during the submit itself, as the loop is not run in between. The
  // count is asserted before the top screen is looked at.
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "ScheduleViewController");
  // Later links go straight through.
  router().launchUrlString("kestroval://guide/12/event/3");
  EXPECT_EQ(topScreen()->name(), "EventViewController");
}

TEST_F(PasscodeRouterTest, TheLaunchsGateRunsItsStepAndThenTheLinkThatArrivedMeanwhile) {
  std::vector<std::string> order;
  auto gate = PasscodeViewController::createWithSuccessBlock([&] { order.push_back("guide opened"); });
  // Tells the manager which gate is already up. In the case before, the router had to present one
  // itself.
  kestroval::KTAppManager::sharedManager().setPasscodeViewController(gate);
  main->presentViewControllerAnimatedCompletion(kestroval::ModalNavigationViewController::createWithRootViewController(gate),
                                                false);
  router().launchUrlString("kestroval://guide/12/event/34");
  EXPECT_EQ(main->viewControllers().size(), 1u);
  gate->passcodeTextField()->setText("1234");
  gate->submitPressed();
  // Exactly one entry: the gate's own step ran, and ran once. The link's effect shows on the stack
  // below.
  EXPECT_EQ(order, std::vector<std::string>{"guide opened"});
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "EventViewController");
  // The last part of the link, 34, arrives as the "id" parameter; the guide number 12 is not among
  // the parameters.
  EXPECT_EQ(topScreen()->launchParams(), (kestroval::KTParameters{{"id", "34"}}));
}

TEST_F(PasscodeRouterTest, AfterAcceptanceTheGateIsNoLongerDue) {
  // Due at first because the settings hold a digest and no acceptance is stored yet.
  EXPECT_TRUE(kestroval::KTAppManager::sharedManager().shouldShowPasscodeForm());
  auto gate = showGate();
  gate->passcodeTextField()->setText("1234");
  gate->submitPressed();
  EXPECT_FALSE(kestroval::KTAppManager::sharedManager().shouldShowPasscodeForm());
  // Deleting the user defaults brings the gate back.
  platform::UserDefaults::standardUserDefaults().removeObjectForKey(PasscodeViewController::kKTPasscodeEnteredKey);
  // The answer follows the stored flag each time it is asked for, so removing the key is enough,
  // with no new manager or launch.
  EXPECT_TRUE(kestroval::KTAppManager::sharedManager().shouldShowPasscodeForm());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(PasscodeScreenTest, WithoutTheBuildsLogoTheFieldSectionMovesToTheTop) {
  auto gate = showGate();
  // Read without forcing a layout here, so presenting the gate must already have placed the
  // section.
  EXPECT_EQ(gate->logoSection()->frame().origin.y, 20);
  EXPECT_EQ(gate->title(), platform::localizedString("PASSWORD_PLACEHOLDER"));
  // The title and the placeholder are compared with the same key, so a change to that translation
  // shows in both places.
  EXPECT_EQ(gate->passcodeTextField()->placeholder(), platform::localizedString("PASSWORD_PLACEHOLDER"));
  EXPECT_EQ(gate->passwordRequiredLabel()->text(), platform::localizedString("PASSWORD_REQUIRED"));
}

}  // namespace
}  // namespace apptest
