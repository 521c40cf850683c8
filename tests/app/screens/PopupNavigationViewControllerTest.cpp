/*
 * Shows small navigation stacks as popups over the main stack and checks their size, their place
 * and the ways they close. One group of tests creates the popup directly, while the other has the
 * router open a link, so that the link's parameters are covered too. Presenting and closing take
 * time, so the main loop usually runs between an action and its check. A size change is simulated
 * by calling the popup's transition method; the tests do not resize the window itself.
 */
#include "app/screens/PopupNavigationViewController.h"

#include <gtest/gtest.h>

#include "app/routing/RouterFixture.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Control.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/kit/TransitionCoordinator.h"

using kestroval::PopupNavigationViewController;

namespace apptest {
namespace {

class PopupTest : public RouterFixture {
 protected:
  // Returns once the main loop has run for a second, so callers find the popup presented and its
  // tap recogniser in place. The screen inside is kept in `content` for tests that need its
  // navigation item or view.
  std::shared_ptr<PopupNavigationViewController> showPopup() {
    content = std::make_shared<TestScreen>("Task");
    auto popup = PopupNavigationViewController::createWithRootViewController(content);
    popup->showPopupViewWithSizeFromNavController(320, 350, main);
    support::runMainLoopFor(1);
    return popup;
  }
  std::shared_ptr<TestScreen> content;
};

TEST_F(PopupTest, ShowsAtItsSizeInTheMiddleWithACloseButton) {
  auto popup = showPopup();
  ASSERT_EQ(main->presentedViewController(), popup);
  EXPECT_EQ(popup->view()->frame().size, platform::Size(320, 350));
  // In a window of 320 by 568, for instance, the centre is (160, 284) and the popup reaches from
  // 109 to 459.
  EXPECT_EQ(popup->view()->center(), platform::Point(window->bounds().midX(), window->bounds().midY()));
  auto close = content->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(close && close->customView());
  std::dynamic_pointer_cast<platform::Control>(close->customView())->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
  // Closing by the button must also drop the recogniser that waits for taps outside.
  EXPECT_EQ(popup->tapBehindRecognizer(), nullptr);
}

TEST_F(PopupTest, TapInsideKeepsItAndTapOutsideClosesIt) {
  auto popup = showPopup();
  ASSERT_TRUE(popup->tapBehindRecognizer());
  platform::Rect f = popup->view()->frame();
  // The two taps lie on either side of the lower edge, 10 points inside and 20 outside. They go to
  // the window, because that is where the recogniser is attached; hence the final check that the
  // window has none left.
  platform::Touches::tap(*window, platform::Point(f.midX(), f.maxY() - 10));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), popup);
  platform::Touches::tap(*window, platform::Point(f.midX(), f.maxY() + 20));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_TRUE(window->gestureRecognizers().empty()) << "the recogniser leaves the window with the popup";
}

TEST_F(PopupTest, TapOutsideWhileAnAlertLiesAboveDoesNotCloseIt) {
  auto popup = showPopup();
  auto alert = platform::AlertView::create("Saved", "", {}, "OK");
  alert->show();
  platform::Rect f = popup->view()->frame();
  // Outside the popup, where a tap would close it if the alert were not there.
  platform::Touches::tap(*window, platform::Point(5, f.maxY() + 20));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), popup);
}

TEST_F(PopupTest, SizeChangeShowsItAgainAtTheSameSize) {
  auto popup = showPopup();
  // Forgets the animations of the first showing, so that the list covers only the second.
  platform::View::clearRecordedAnimations();
  popup->viewWillTransitionToSizeWithTransitionCoordinator(platform::Size(568, 320),
                                                           platform::TransitionCoordinator::create(false, false, 0));
  support::runMainLoopFor(1);
  // The same popup object is expected, shown again, not a new one built for the new size.
  ASSERT_EQ(main->presentedViewController(), popup);
  EXPECT_EQ(popup->view()->frame().size, platform::Size(320, 350));
  EXPECT_EQ(popup->view()->center(), platform::Point(window->bounds().midX(), window->bounds().midY()));
  EXPECT_TRUE(platform::View::recordedAnimations().empty()) << "shown again without animation";
}

TEST_F(PopupTest, RouterOpensALinkInAPopupWithoutItsModalKey) {
  auto url = kestroval::KTURL::URLWithString("kestroval://guide/12/schedule?modal=true&title=Sheet");
  // No navigation controller is given, and the popup is then expected on the main stack.
  router().launchUrlAsPopupInNavControllerWithSize(url, nullptr, platform::Size(320, 568));
  support::runMainLoopFor(1);
  auto popup = std::dynamic_pointer_cast<PopupNavigationViewController>(main->presentedViewController());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->customSize(), platform::Size(320, 568));
  auto screen = std::dynamic_pointer_cast<TestScreen>(popup->topViewController());
  ASSERT_TRUE(screen);
  // Compares the whole map, so the modal key must be gone and nothing else may have been added,
  // while the title still reaches the screen.
  EXPECT_EQ(screen->launchParams(), (kestroval::KTParameters{{"title", "Sheet"}}));
}

TEST_F(PopupTest, FullScreenPopupHasNoSizeOfItsOwn) {
  router().launchUrlAsPopupInNavControllerWithSize(
      kestroval::KTURL::URLWithString("kestroval://guide/12/schedule?fullscreen=true"), nullptr, platform::Size(320, 568));
  support::runMainLoopFor(1);
  auto popup = std::dynamic_pointer_cast<PopupNavigationViewController>(main->presentedViewController());
  ASSERT_TRUE(popup);
  // The link's fullscreen key wins over the size passed by the caller. A size change then leaves
  // the popup presented, which is checked without waiting for the main loop.
  EXPECT_FALSE(popup->hasCustomSize());
  popup->viewWillTransitionToSizeWithTransitionCoordinator(platform::Size(568, 320),
                                                           platform::TransitionCoordinator::create(false, false, 0));
  EXPECT_EQ(main->presentedViewController(), popup);
}

// A screen that states its preferred content height gets it in the popup, as far as the window leaves room
// (20 points above and below); the bars keep their height and the width stays the caller's.
class PopupHeightTest : public PopupTest, public ::testing::WithParamInterface<double> {};

TEST_P(PopupHeightTest, TakesItsScreensPreferredHeightWithinTheWindow) {
  const double preferred = GetParam();
  content = std::make_shared<TestScreen>("About");
  // Stated before the popup is shown, as the popup takes its height from it at that moment.
  content->setPreferredContentSize(platform::Size(320, preferred));
  auto popup = PopupNavigationViewController::createWithRootViewController(content);
  popup->showPopupViewWithSizeFromNavController(320, 350, main);
  support::runMainLoopFor(1);
  ASSERT_EQ(main->presentedViewController(), popup);
  const platform::Rect frame = popup->view()->frame();
  // Puts the screen's bounds into the popup's coordinates, so that its lower edge can be compared
  // with the popup's height.
  const platform::Rect screen = content->view()->convertRectToView(content->view()->bounds(), popup->view().get());
  // The height that the bars take from the popup. With bars of 44 in a window 568 high, a
  // preferred 450 gives a popup of 494, within the limit of 528; a preferred 5000 is cut to 528,
  // which leaves 484 for the screen.
  const double chrome = frame.size.height - screen.size.height;
  EXPECT_EQ(frame.size.width, 320);
  EXPECT_EQ(popup->view()->center(), platform::Point(window->bounds().midX(), window->bounds().midY()));
  // The first inset takes off the 20 points above and below; the second, being negative, widens
  // the area by half a point to allow for rounding.
  EXPECT_TRUE(window->bounds().insetBy(0, 20).insetBy(-0.5, -0.5).containsRect(frame))
      << frame.origin.y << " " << frame.size.height;
  EXPECT_NEAR(screen.maxY(), frame.size.height, 0.5) << "the screen reaches the popup's lower edge";
  // Zero means the screen states no height, so the 350 passed by the caller holds for the whole
  // popup, bars included.
  if (preferred <= 0) {
    EXPECT_EQ(frame.size.height, 350) << "no preferred height: the caller's";
  } else if (preferred + chrome <= window->bounds().size.height - 40) {
    EXPECT_NEAR(screen.size.height, preferred, 0.5);
  } else {
    EXPECT_NEAR(frame.size.height, window->bounds().size.height - 40, 0.5) << "as tall as the window leaves room for";
  }
  // Shown again after a turn, it is fitted the same way.
  popup->viewWillTransitionToSizeWithTransitionCoordinator(platform::Size(568, 320),
                                                           platform::TransitionCoordinator::create(false, false, 0));
  support::runMainLoopFor(1);
  ASSERT_EQ(main->presentedViewController(), popup);
  EXPECT_EQ(popup->view()->frame().size, frame.size);
}

// No preferred height, one below the caller's 350, one above it, and one far beyond the window.
INSTANTIATE_TEST_SUITE_P(NoneShorterTallerAndFarTaller, PopupHeightTest, ::testing::Values(0.0, 150.0, 450.0, 5000.0));

// A link that leads to no screen is dropped silently, with neither an empty popup nor an alert.
TEST_F(PopupTest, LinkWithoutAScreenShowsNoPopup) {
  router().launchUrlAsPopupInNavControllerWithSize(kestroval::KTURL::URLWithString("kestroval://guide/12/calendar"),
                                                   nullptr, platform::Size(320, 568));
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_EQ(platform::AlertView::visibleAlertView(), nullptr);
}

}  // namespace
}  // namespace apptest
