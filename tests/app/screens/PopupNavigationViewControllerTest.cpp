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
  EXPECT_EQ(popup->view()->center(), platform::Point(window->bounds().midX(), window->bounds().midY()));
  auto close = content->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(close && close->customView());
  std::dynamic_pointer_cast<platform::Control>(close->customView())->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_EQ(popup->tapBehindRecognizer(), nullptr);
}

TEST_F(PopupTest, TapInsideKeepsItAndTapOutsideClosesIt) {
  auto popup = showPopup();
  ASSERT_TRUE(popup->tapBehindRecognizer());
  platform::Rect f = popup->view()->frame();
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
  platform::Touches::tap(*window, platform::Point(5, f.maxY() + 20));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), popup);
}

TEST_F(PopupTest, SizeChangeShowsItAgainAtTheSameSize) {
  auto popup = showPopup();
  platform::View::clearRecordedAnimations();
  popup->viewWillTransitionToSizeWithTransitionCoordinator(platform::Size(568, 320),
                                                           platform::TransitionCoordinator::create(false, false, 0));
  support::runMainLoopFor(1);
  ASSERT_EQ(main->presentedViewController(), popup);
  EXPECT_EQ(popup->view()->frame().size, platform::Size(320, 350));
  EXPECT_EQ(popup->view()->center(), platform::Point(window->bounds().midX(), window->bounds().midY()));
  EXPECT_TRUE(platform::View::recordedAnimations().empty()) << "shown again without animation";
}

TEST_F(PopupTest, RouterOpensALinkInAPopupWithoutItsModalKey) {
  auto url = kestroval::KTURL::URLWithString("kestroval://guide/12/schedule?modal=true&title=Sheet");
  router().launchUrlAsPopupInNavControllerWithSize(url, nullptr, platform::Size(320, 568));
  support::runMainLoopFor(1);
  auto popup = std::dynamic_pointer_cast<PopupNavigationViewController>(main->presentedViewController());
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->customSize(), platform::Size(320, 568));
  auto screen = std::dynamic_pointer_cast<TestScreen>(popup->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->launchParams(), (kestroval::KTParameters{{"title", "Sheet"}}));
}

TEST_F(PopupTest, FullScreenPopupHasNoSizeOfItsOwn) {
  router().launchUrlAsPopupInNavControllerWithSize(
      kestroval::KTURL::URLWithString("kestroval://guide/12/schedule?fullscreen=true"), nullptr, platform::Size(320, 568));
  support::runMainLoopFor(1);
  auto popup = std::dynamic_pointer_cast<PopupNavigationViewController>(main->presentedViewController());
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->hasCustomSize());
  popup->viewWillTransitionToSizeWithTransitionCoordinator(platform::Size(568, 320),
                                                           platform::TransitionCoordinator::create(false, false, 0));
  EXPECT_EQ(main->presentedViewController(), popup);
}

TEST_F(PopupTest, LinkWithoutAScreenShowsNoPopup) {
  router().launchUrlAsPopupInNavControllerWithSize(kestroval::KTURL::URLWithString("kestroval://guide/12/calendar"),
                                                   nullptr, platform::Size(320, 568));
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_EQ(platform::AlertView::visibleAlertView(), nullptr);
}

}  // namespace
}  // namespace apptest
