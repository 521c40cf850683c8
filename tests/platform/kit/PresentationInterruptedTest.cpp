#include <gtest/gtest.h>

#include "platform/kit/KitTestSupport.h"
#include "platform/kit/NavigationController.h"

using namespace platform;

namespace {

// A person who closes a screen while it is still sliding in gets the screen below back, not an empty
// window: the presentation's end must not hide the presenter once the dismissal has begun.
TEST(PresentationInterrupted, DismissingBeforeThePresentationEndsShowsThePresenterAgain) {
  kittest::KitFixture stage;
  auto root = std::make_shared<ViewController>();
  auto nav = NavigationController::create(root);
  stage.window->setRootViewController(nav);
  auto sheet = std::make_shared<ViewController>();
  nav->presentViewControllerAnimatedCompletion(sheet, true, {});
  nav->dismissViewControllerAnimatedCompletion(true);
  stage.settle();
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(sheet->view()->superview(), nullptr);
  EXPECT_FALSE(nav->view()->isHidden());
  // And a presentation that is let finish still hides the presenter under it.
  nav->presentViewControllerAnimatedCompletion(sheet, true, {});
  stage.settle();
  EXPECT_TRUE(nav->view()->isHidden());
  nav->dismissViewControllerAnimatedCompletion(true);
  stage.settle();
  EXPECT_FALSE(nav->view()->isHidden());
}

}  // namespace
