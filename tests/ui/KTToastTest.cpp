#include <gtest/gtest.h>

#include "ThemeChecks.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTAppShell.h"
#include "ui/KTToast.h"

namespace {

using kestroval::KTToast;
using platform::Point;

class KTToastTest : public ::testing::Test {
 protected:
  KTToastTest() {
    window = platform::Window::create();
    window->makeKeyAndVisible();
    kestroval::KTAppShell::shared().window = [w = window] { return w; };
  }
  ~KTToastTest() override {
    KTToast::resetForTesting();
    kestroval::KTAppShell::shared() = {};
  }
  KTToast& toast() { return KTToast::sharedToast(); }
  bool shown() { return !toast().toastMainView()->isHidden() && toast().toastMainView()->center() == kShown; }
  bool slidingAwayOrGone() { return toast().toastMainView()->center() == kHidden; }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::shared_ptr<platform::Window> window;
  const Point kShown{160, 568 - 10};
  const Point kHidden{160, 568 + 10};
};

TEST_F(KTToastTest, SlidesUpAtTheBottomEdgeStaysTwoSecondsAndSlidesAway) {
  EXPECT_TRUE(toast().toastMainView()->isHidden());
  EXPECT_EQ(toast().toastMainView()->frame(), platform::Rect(0, 568, 320, 20));
  toast().showWithMessage("Checking for updates");
  EXPECT_TRUE(shown());
  EXPECT_EQ(toast().toastMainView()->toastMessage()->text(), "Checking for updates");
  EXPECT_EQ(toast().toastParentView(), window);
  support::runMainLoopFor(0.3 + 1.99);
  EXPECT_TRUE(shown());
  support::runMainLoopFor(0.02);
  EXPECT_TRUE(slidingAwayOrGone());
  EXPECT_FALSE(toast().toastMainView()->isHidden());
  support::runMainLoopFor(0.3);
  EXPECT_TRUE(toast().toastMainView()->isHidden());
}

TEST_F(KTToastTest, SecondMessageReplacesTheTextAndRestartsTheWait) {
  struct Case {
    double gap;  // seconds between the two messages
  };
  for (Case c : {Case{1.0}, Case{0.1}}) {
    toast().showWithMessage("first");
    support::runMainLoopFor(c.gap);
    toast().showWithMessage("second");
    EXPECT_EQ(toast().toastMainView()->toastMessage()->text(), "second");
    // Leaves 2.0 s after the second slide-in ends, never earlier on the first message's account.
    support::runMainLoopFor(0.3 + 1.99);
    EXPECT_TRUE(shown()) << c.gap;
    support::runMainLoopFor(0.02);
    EXPECT_TRUE(slidingAwayOrGone()) << c.gap;
    support::runMainLoopFor(0.3);
    EXPECT_TRUE(toast().toastMainView()->isHidden()) << c.gap;
  }
}

TEST_F(KTToastTest, MessageDuringTheSlideAwayStaysShown) {
  toast().showWithMessage("first");
  support::runMainLoopFor(2.3 + 0.01);
  EXPECT_TRUE(slidingAwayOrGone());
  support::runMainLoopFor(0.1);
  toast().showWithMessage("second");
  support::runMainLoopFor(0.25);  // the old slide-away would have ended here
  EXPECT_TRUE(shown());
  EXPECT_FALSE(toast().toastMainView()->isHidden());
}

TEST_F(KTToastTest, HideWhileNothingIsShownLeavesItHiddenBelowTheScreen) {
  toast().hide();
  support::runMainLoopFor(0.5);
  EXPECT_TRUE(toast().toastMainView()->isHidden());
  EXPECT_EQ(toast().toastMainView()->center(), kHidden);
  EXPECT_FALSE(toast().hasPendingHide());
}

TEST_F(KTToastTest, ShowingPutsTheStripAboveViewsAddedSinceAndUsesTheDarkBand) {
  toast().showWithMessage("one");
  auto later = platform::View::create(platform::Rect(0, 0, 320, 568));
  window->addSubview(later);
  toast().showWithMessage("two");
  EXPECT_EQ(window->subviews().back(), toast().toastMainView());
  EXPECT_EQ(toast().toastMainView()->backgroundColor(), platform::Color::fromRGB255(50, 59, 65, 0.9));
  EXPECT_EQ(toast().toastMainView()->toastMessage()->frame(), platform::Rect(5, 4, 310, 12));
  EXPECT_EQ(toast().toastMainView()->toastMessage()->accessibilityLabel(), "Update status");
  window->setBackgroundColor(platform::Color::whiteColor());
  later->removeFromSuperview();
  auto image = window->snapshot(2);
  auto over = [](int c) { return (0.9 * c + 0.1 * 255) / 255; };
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(0, 560, 4, 4), platform::Color(over(50), over(59), over(65)), 0.03));
  EXPECT_FALSE(uitest::regionHasColour(*image, platform::Rect(0, 500, 4, 4), platform::Color(over(50), over(59), over(65)), 0.03));
}

// A message longer than the strip is wide shrinks to show all its words instead of ending in "…".
TEST_F(KTToastTest, LongMessageShowsAllItsWords) {
  const std::string message = "Could not download the guide update. Check your connection and try again later.";
  toast().showWithMessage(message);
  auto label = toast().toastMainView()->toastMessage();
  platform::Font font = label->fittedFont();
  EXPECT_LT(font.pointSize(), 12);
  platform::TextStyle style;
  style.font = font;
  EXPECT_FALSE(platform::TextLayout(message, style, label->bounds().size.width, label->bounds().size.height + 0.5)
                   .isTruncated());
}

}  // namespace
