/*
 * Checks when a screen stack accepts, refuses or redirects navigation, and how dragging its bar
 * works the drawer. The flag navigationEnabled() links the push and pop tests: an animated change
 * turns it off and the end of the transition turns it on again, so a test runs the main loop
 * before it navigates further or counts the screens. Other tests cover the hooks a screen may
 * answer, the flip on return to the root, panes in a tablet's split view, and the choice between
 * opening and closing the drawer when a drag is released.
 */
#include "app/screens/KTNavigationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTNavigationHooks.h"
#include "app/screens/ScreenStackFixture.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"

using kestroval::KTNavigationController;
using platform::AnimationOptions::TransitionFlipFromLeft;

namespace apptest {
namespace {

// Logs the hooks in the order the controller calls them. The two switches set the screen's
// answers: ownAnimation says that it animates its own pop, plain that it wants neither hooks nor
// flip.
class HookedScreen : public TestScreen, public kestroval::KTNavigationHooks {
 public:
  using TestScreen::TestScreen;
  void willPushNewVC() override { calls.push_back("willPushNewVC"); }
  void willPopViewController() override { calls.push_back("willPopViewController"); }
  bool addPopAnimation() override {
    calls.push_back("addPopAnimation");
    return ownAnimation;
  }
  bool popsWithoutHooks() const override { return plain; }
  std::vector<std::string> calls;
  bool ownAnimation = false;
  bool plain = false;
};

class KTNavigationControllerTest : public ScreenStackFixture {
 protected:
  // Counts flips of the main stack's view only. The options are compared under a mask, so a flip
  // recorded with further options still counts. The records are shared by all views and pile up,
  // so a test clears them before the pops it wants to count.
  int flips() const {
    int n = 0;
    for (const auto& r : platform::View::recordedAnimations())
      if (r.kind == platform::AnimationRecord::Kind::Transition && (r.options & TransitionFlipFromLeft) == TransitionFlipFromLeft &&
          r.duration == KTNavigationController::kFlipDuration && r.view.lock() == main->view())
        ++n;
    return n;
  }
};

TEST_F(KTNavigationControllerTest, PushDuringAnAnimatedTransitionIsDropped) {
  pushScreen("Second", true);
  EXPECT_FALSE(main->navigationEnabled());
  // Dropped means not queued: after the transition the stack still holds the root and "Second",
  // and "Third" has to be pushed again.
  pushScreen("Third", true);
  EXPECT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(main->popViewControllerAnimated(true), nullptr) << "pops are refused too";
  support::runMainLoopFor(1);
  EXPECT_TRUE(main->navigationEnabled());
  pushScreen("Third", true);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->viewControllers().size(), 3u);
}

TEST_F(KTNavigationControllerTest, CancelledInteractivePopEnablesNavigationAtOnce) {
  pushScreen("Second");
  ASSERT_TRUE(main->beginInteractivePop());
  EXPECT_FALSE(main->navigationEnabled());
  main->updateInteractivePop(0.2);
  // True cancels the pop. No screen will leave, so navigation opens at once, whereas a finished
  // pop keeps it shut until the transition is over.
  main->finishInteractivePop(true);
  EXPECT_TRUE(main->navigationEnabled()) << "enabled when the finger lets go, before the stack settles";
  support::runMainLoopFor(1);
  EXPECT_EQ(main->viewControllers().size(), 2u);
  EXPECT_TRUE(main->navigationEnabled());
}

TEST_F(KTNavigationControllerTest, FinishedInteractivePopWaitsForTheTransition) {
  pushScreen("Second");
  ASSERT_TRUE(main->beginInteractivePop());
  // False lets the pop go through; the flag stays off until the main loop has run the transition
  // to its end.
  main->finishInteractivePop(false);
  EXPECT_FALSE(main->navigationEnabled());
  support::runMainLoopFor(1);
  EXPECT_TRUE(main->navigationEnabled());
  EXPECT_EQ(main->viewControllers().size(), 1u);
}

TEST_F(KTNavigationControllerTest, TopScreenHearsOfPushesAndPops) {
  auto hooked = std::make_shared<HookedScreen>("Hooked");
  main->pushViewControllerAnimated(hooked, false);
  // Only the screen on top at that moment is told. Popping "Above" afterwards adds nothing to the
  // log, since the screen that leaves is then "Above" and not the hooked one.
  pushScreen("Above");
  main->popViewControllerAnimated(false);
  EXPECT_EQ(hooked->calls, (std::vector<std::string>{"willPushNewVC"}));
  pushScreen("Above2");
  // Here the hooked screen leaves from the middle of the stack, below "Above2", and hears no pop
  // hook. Only the direct pop further down calls willPopViewController and then addPopAnimation.
  main->popToViewControllerAnimated(root, false);
  EXPECT_EQ(hooked->calls, (std::vector<std::string>{"willPushNewVC", "willPushNewVC"}));
  main->pushViewControllerAnimated(hooked, false);
  main->popViewControllerAnimated(true);
  EXPECT_EQ(hooked->calls.back(), "addPopAnimation");
  EXPECT_EQ(hooked->calls[hooked->calls.size() - 2], "willPopViewController");
}

TEST_F(KTNavigationControllerTest, ScreenWithItsOwnPopAnimationIsPoppedWithoutThePlatformOne) {
  auto hooked = std::make_shared<HookedScreen>("Hooked");
  hooked->ownAnimation = true;
  pushScreen("Second");
  main->pushViewControllerAnimated(hooked, false);
  // The pop was asked for with animation, but the screen's own animation replaces the platform's.
  // With no transition to wait for, the flag stays on and the stack is already down to two.
  EXPECT_EQ(main->popViewControllerAnimated(true), hooked);
  EXPECT_TRUE(main->navigationEnabled()) << "no animated transition was started";
  EXPECT_EQ(main->viewControllers().size(), 2u);
}

TEST_F(KTNavigationControllerTest, PhoneFlipsOnlyWhenReturningToTheRoot) {
  pushScreen("Second");
  pushScreen("Third");
  platform::View::clearRecordedAnimations();
  // "Third" gives way to "Second", which is not the root, so nothing flips; the next pop reaches
  // the root and does.
  main->popViewControllerAnimated(false);
  EXPECT_EQ(flips(), 0);
  main->popViewControllerAnimated(false);
  EXPECT_EQ(flips(), 1);
}

TEST_F(KTNavigationControllerTest, ScreensThatPopPlainlyNeverFlipNorHearHooks) {
  auto about = std::make_shared<HookedScreen>("About");
  about->plain = true;
  main->pushViewControllerAnimated(about, false);
  platform::View::clearRecordedAnimations();
  // This pop returns to the root, where a phone would otherwise flip, so a count of 0 shows that
  // the plain answer suppresses it.
  EXPECT_EQ(main->popViewControllerAnimated(false), about);
  EXPECT_EQ(flips(), 0);
  EXPECT_TRUE(about->calls.empty());
}

TEST_F(KTNavigationControllerTest, TabletPaneWithOneScreenLeavesTheSplitView) {
  switchToTablet();
  auto split = std::make_shared<TestScreen>("Split");
  main->pushViewControllerAnimated(split, false);
  auto pane = KTNavigationController::createWithRootViewController(std::make_shared<TestScreen>("Info"));
  split->addChildViewController(pane);
  // With one screen left the pane passes the pop on to the stack around it, so the result is the
  // split screen and not the pane's own.
  EXPECT_EQ(pane->popViewControllerAnimated(true), split);
  EXPECT_EQ(pane->viewControllers().size(), 1u) << "the pane keeps its screen";
  // Also needed for the last check: a pop during the transition is refused with null too, so only
  // after it has ended does null show that the root stops the pop.
  support::runMainLoopFor(1);
  EXPECT_EQ(main->viewControllers().size(), 1u);
  // The main stack's own root has nowhere further to go (and must not ask itself again).
  EXPECT_EQ(main->popViewControllerAnimated(true), nullptr);
}

TEST_F(KTNavigationControllerTest, TabletPaneRootShowsNoBackOrLeftButton) {
  switchToTablet();
  // Starts the pane empty, so that the pushed screen becomes its root and passes through the push
  // that strips the buttons.
  auto pane = KTNavigationController::createWithRootViewController(nullptr);
  auto first = std::make_shared<TestScreen>("First");
  first->navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::createWithTitle("Left"));
  pane->pushViewControllerAnimated(first, false);
  EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), nullptr);
  EXPECT_TRUE(first->navigationItem()->hidesBackButton());
}

TEST_F(KTNavigationControllerTest, PlainControllerAcceptsNoNavigation) {
  auto plain = KTNavigationController::create();
  EXPECT_FALSE(plain->navigationEnabled());
  EXPECT_EQ(plain->delegate(), nullptr);
  // The flag starts off here, so even a push without animation is refused.
  plain->pushViewControllerAnimated(std::make_shared<TestScreen>("X"), false);
  EXPECT_TRUE(plain->viewControllers().empty());
}

TEST_F(KTNavigationControllerTest, ShownScreenFillsTheContextMenu) {
  // Earlier pushes may have filled the log already. Cleared here, its first entry shows that the
  // menu is emptied before anything else is done to it.
  drawer->calls.clear();
  pushScreen("Second");
  ASSERT_FALSE(drawer->calls.empty());
  EXPECT_EQ(drawer->calls.front(), "clearMenu");
}

TEST_F(KTNavigationControllerTest, OrientationsArePortraitOnAPhoneAndAllOnATablet) {
  EXPECT_EQ(main->supportedInterfaceOrientations(), platform::InterfaceOrientationMask::Portrait);
  EXPECT_FALSE(main->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  switchToTablet();
  EXPECT_EQ(main->supportedInterfaceOrientations(), 30u);
  EXPECT_TRUE(main->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
}

// The release of a drawer drag on a 320-point phone whose drawer's centre lies at x = 160.
struct Release {
  // Negative when the main view has been dragged to the left, which is the way that uncovers the
  // drawer.
  double originX;
  // Positive to the right, in points per second: 60 points at 500 give 0.12 seconds.
  double velocity;
  bool open;
  std::optional<double> duration;  // none: the drawer's default
};
void PrintTo(const Release& r, std::ostream* os) { *os << "origin " << r.originX << ", velocity " << r.velocity; }

class DrawerReleaseTest : public ::testing::TestWithParam<Release> {};

TEST_P(DrawerReleaseTest, OpensOrClosesWithAFiniteDuration) {
  const Release& r = GetParam();
  auto got = KTNavigationController::drawerReleaseFor(r.originX, 320, 160, r.velocity);
  EXPECT_EQ(got.open, r.open);
  // Must stop the test on a mismatch, because the expected duration is dereferenced below.
  ASSERT_EQ(got.duration.has_value(), r.duration.has_value());
  if (got.duration) {
    // Dividing by a speed of zero would give infinity, or no number at all for 0 / 0.
    EXPECT_TRUE(std::isfinite(*got.duration));
    EXPECT_GE(*got.duration, 0);
    EXPECT_NEAR(*got.duration, *r.duration, 1e-9);
  }
}

// The open figures put the resting place at -270: from -110 there are 160 points left, at 1000
// that is 0.16, and from -120 it is 0.15 whichever way the finger moved. Slow releases such as 60
// / 100 = 0.6 or 150 / 100 = 1.5 fall back to the default. At -300 the remainder is -30, which is
// held to 0.
INSTANTIATE_TEST_SUITE_P(
    Drags, DrawerReleaseTest,
    ::testing::Values(
        // Less than 110 points to the left closes again; a quick flick right uses its own speed.
        Release{-60, 500, false, 0.12}, Release{-60, -500, false, std::nullopt}, Release{-60, 100, false, std::nullopt},
        Release{-109, 1000, false, 0.109},
        // 110 points or more opens; the time is what is left to travel at the release speed.
        Release{-110, -1000, true, 0.16}, Release{-120, -1000, true, 0.15}, Release{-120, 1000, true, 0.15},
        Release{-120, -100, true, std::nullopt},
        // Without speed the drawer's own duration is used, never an infinite or undefined one.
        Release{0, 0, false, std::nullopt}, Release{-60, 0, false, std::nullopt}, Release{-120, 0, true, std::nullopt},
        Release{-290, 0, true, std::nullopt},
        // Dragged past the resting place: it settles at once rather than in negative time.
        Release{-300, -100, true, 0.0}));

TEST_F(KTNavigationControllerTest, DraggingTheBarLeftRevealsTheDrawer) {
  auto& w = *window;
  // Drag from the bar 130 points to the left and let go slowly.
  platform::Touches::drag(w, platform::Point(250, 40), platform::Point(120, 40), 2.0, 20);
  // 130 points of drag are past the 110 that decide for opening, so the release ends in showMenu,
  // and isDragging() still holds after the finger is gone.
  EXPECT_LE(main->view()->frame().origin.x, -110);
  EXPECT_TRUE(main->isDragging());
  ASSERT_FALSE(drawer->calls.empty());
  EXPECT_EQ(drawer->calls.back(), "showMenu");
  EXPECT_NE(std::find(drawer->calls.begin(), drawer->calls.end(), "refreshMenu"), drawer->calls.end());
}

TEST_F(KTNavigationControllerTest, DraggingRightAtTheLeftEdgeMovesNothing) {
  // The view never goes right of 0, so at release there are 0 points to travel at a rightward
  // speed, which gives a duration of 0 and not the default.
  platform::Touches::drag(*window, platform::Point(100, 40), platform::Point(200, 40), 2.0, 20);
  EXPECT_EQ(main->view()->frame().origin.x, 0);
  // Already where it rests: closed again at once.
  EXPECT_EQ(drawer->calls.back(), "hideMenu 0.000000");
}

TEST_F(KTNavigationControllerTest, TabletBarHasNoDragRecognizer) {
  switchToTablet();
  // Asks for the view first because view controllers load it on demand; before that, a null
  // recognizer would say little about the tablet.
  main->view();
  EXPECT_EQ(main->barPanGestureRecognizer(), nullptr);
}

}  // namespace
}  // namespace apptest
