// The bar a screen hides or fades while it shows goes back as it was found: hidden or shown, and as
// opaque as it was, whatever the screen did in between; a bar of another stack is given back first.
#include <gtest/gtest.h>

#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "support/ScreenFixture.h"
#include "ui/BorrowedNavigationBar.h"

namespace {

using kestroval::BorrowedNavigationBar;
using Stack = std::shared_ptr<platform::NavigationController>;

class BorrowedNavigationBarTest : public support::ScreenFixture {
 protected:
  static Stack stackWithBar(bool hidden, double alpha) {
    auto stack = platform::NavigationController::create(std::make_shared<platform::ViewController>());
    stack->setNavigationBarHidden(hidden, false);
    stack->navigationBar()->setAlpha(alpha);
    return stack;
  }
};

TEST_F(BorrowedNavigationBarTest, TheBarGoesBackAsItWasFound) {
  struct Case {
    bool hidden;
    double alpha;
  };
  for (const Case found : {Case{false, 1}, Case{true, 1}, Case{false, 0.5}, Case{true, 0}}) {
    SCOPED_TRACE(std::to_string(found.hidden) + " " + std::to_string(found.alpha));
    auto stack = stackWithBar(found.hidden, found.alpha);
    BorrowedNavigationBar bar;
    bar.hide(stack, false);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    bar.fade(stack, 0.25);
    // Hiding again while the bar is held keeps the first finding.
    bar.hide(stack, true);
    EXPECT_TRUE(bar.isBorrowed());
    bar.giveBack(false);
    EXPECT_FALSE(bar.isBorrowed());
    EXPECT_EQ(stack->isNavigationBarHidden(), found.hidden);
    EXPECT_EQ(stack->navigationBar()->alpha(), found.alpha);
  }
}

TEST_F(BorrowedNavigationBarTest, AFadedBarComesBackOpaqueAndAGivenBackBarIsNotTouchedAgain) {
  auto stack = stackWithBar(false, 1);
  BorrowedNavigationBar bar;
  bar.fade(stack, 0);
  EXPECT_FALSE(stack->isNavigationBarHidden());
  bar.giveBack(false);
  EXPECT_EQ(stack->navigationBar()->alpha(), 1);
  // Another screen's change after the bar went back stays.
  stack->setNavigationBarHidden(true, false);
  bar.giveBack(false);
  EXPECT_TRUE(stack->isNavigationBarHidden());
}

TEST_F(BorrowedNavigationBarTest, ABarOfAnotherStackIsGivenBackFirstAndNoStackIsNothing) {
  auto first = stackWithBar(false, 1);
  auto second = stackWithBar(true, 1);
  BorrowedNavigationBar bar;
  bar.hide(nullptr, false);
  EXPECT_FALSE(bar.isBorrowed());
  bar.hide(first, false);
  bar.fade(second, 0);
  EXPECT_FALSE(first->isNavigationBarHidden());
  bar.giveBack(false);
  EXPECT_TRUE(second->isNavigationBarHidden());
  EXPECT_EQ(second->navigationBar()->alpha(), 1);
}

}  // namespace
