/*
 * Drives screens derived from ModularViewController through a real navigation stack and checks
 * what they put in the bar, how they treat the context menu, and how they behave when modal,
 * rotated or swiped back. The base fixture builds the stack, its root screen and a drawer that
 * records calls; each test pushes or presents a screen and then reads its navigation item, the
 * recorded calls or the frames. State shared through KTScreenShell or the drawer is generally set
 * before the push, because a screen consults it while it is being shown. Tests that wait for a
 * transition run the main loop first.
 */
#include "app/screens/ModularViewController.h"

#include <gtest/gtest.h>

#include "app/screens/KTNavigationBar.h"
#include "app/screens/LeftAdjustedTitleView.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/screens/ModalViewController.h"
#include "app/screens/NonNavigationStackRotation.h"
#include "app/screens/ScreenStackFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "ui/KTUIBarButtonItem.h"

using kestroval::ModularViewController;

namespace apptest {
namespace {

class ModularViewControllerTest : public ScreenStackFixture {
 protected:
  // Gives null both when there is no right button and when the button has another tag, so a test
  // can tell the context menu button from one the screen brought itself.
  static std::shared_ptr<platform::BarButtonItem> contextItem(platform::ViewController& screen) {
    auto item = screen.navigationItem()->rightBarButtonItem();
    return item && item->tag() == ModularViewController::kContextMenuButtonTag ? item : nullptr;
  }
  // Knows the badge by its type and its exact width, so another image in the button does not count
  // unless it is just as wide. The item must have a custom view.
  static bool hasBadge(const platform::BarButtonItem& item) {
    for (const auto& v : item.customView()->subviews())
      if (std::dynamic_pointer_cast<platform::ImageView>(v) && v->frame().size.width == ModularViewController::kBadgeSize)
        return true;
    return false;
  }
  // Read through a captured `this` each time the shell asks for the number of connections, so a
  // test can change the answer without installing a new function.
  int waiting = 0;
};

TEST_F(ModularViewControllerTest, SecondScreenNamesTheFirstOnItsBackButton) {
  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr) << "the first screen has no back button";
  auto second = pushScreen("Second");
  auto back = second->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(back);
  auto button = std::dynamic_pointer_cast<kestroval::KTUIBarButtonItem>(back->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(back->accessibilityLabel(), "Home");
  EXPECT_TRUE(button->isBackButton());
  // The item must be as wide as the button inside it, since the tablet title test works out its
  // starting point from this width.
  EXPECT_EQ(back->width(), button->frame().size.width);
  // Goes through the control's own action, as a finger would, and the main loop then gives the pop
  // time to finish. One controller left means only the root remains.
  button->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->viewControllers().size(), 1u);
}

TEST_F(ModularViewControllerTest, ContextMenuButtonCarriesABadgeWhileRequestsWait) {
  // Installed before the push, so the screen starts with a count of zero and thus without a badge.
  kestroval::KTScreenShell::shared().numberOfInboundConnections = [this] { return waiting; };
  auto second = pushScreen("Second");
  auto item = contextItem(*second);
  ASSERT_TRUE(item);
  EXPECT_FALSE(hasBadge(*item));
  waiting = 2;
  // Changing the count alone tells no one; the notification makes the screen ask again. The item
  // is then fetched anew, as the update may have replaced it.
  platform::NotificationCenter::defaultCenter().post("ConnectionsChangedNotification");
  item = contextItem(*second);
  ASSERT_TRUE(item);
  EXPECT_TRUE(hasBadge(*item));
  auto badgeFrame = item->customView()->subviews().back()->frame();
  // The badge is the last subview, so it is drawn over the others. In a view 44 wide, for example,
  // it starts at 26 and ends at 39, which leaves 5 points at the right.
  EXPECT_EQ(badgeFrame, platform::Rect(item->customView()->frame().size.width - 18, 1, 13, 13));
  waiting = 0;
  platform::NotificationCenter::defaultCenter().post("ConnectionsChangedNotification");
  EXPECT_FALSE(hasBadge(*contextItem(*second)));
}

TEST_F(ModularViewControllerTest, ScreensOwnRightButtonStays) {
  auto own = std::make_shared<TestScreen>("Own");
  auto mine = platform::BarButtonItem::createWithTitle("Edit");
  // Set before the push, so the button is already there when the screen decides about its context
  // menu button. The later notification checks that a refresh does not replace it either.
  own->navigationItem()->setRightBarButtonItem(mine);
  main->pushViewControllerAnimated(own, false);
  platform::NotificationCenter::defaultCenter().post("ConnectionsChangedNotification");
  EXPECT_EQ(own->navigationItem()->rightBarButtonItem(), mine);
}

TEST_F(ModularViewControllerTest, NoContextMenuButtonWithAnEmptyMenu) {
  drawer->empty = true;
  auto second = pushScreen("Second");
  EXPECT_EQ(contextItem(*second), nullptr);
}

TEST_F(ModularViewControllerTest, ModalScreenGetsNeitherButtonNorContextItems) {
  auto modal = std::make_shared<TestScreen>("Modal");
  auto container = kestroval::ModalNavigationViewController::createWithRootViewController(modal);
  // Drops what showing the root recorded, so the count below covers the presentation alone.
  drawer->calls.clear();
  main->presentViewControllerAnimatedCompletion(container, false);
  // The screen's own isModal() says false here, as its constructor flag keeps its default; the
  // static check has to find the answer in how the screen is presented.
  EXPECT_TRUE(ModularViewController::isModal(*modal));
  EXPECT_EQ(contextItem(*modal), nullptr);
  // The drawer still belongs to the screen underneath, so a modal screen must not empty its menu.
  EXPECT_EQ(std::count(drawer->calls.begin(), drawer->calls.end(), "clearMenu"), 0);
  EXPECT_FALSE(ModularViewController::isModal(*root));
}

TEST_F(ModularViewControllerTest, ScreenPresentedInAPlainStackIsModalToo) {
  auto screen = std::make_shared<TestScreen>("Presented");
  auto stack = platform::NavigationController::create(screen);
  main->presentViewControllerAnimatedCompletion(stack, false);
  EXPECT_TRUE(ModularViewController::isModal(*screen));
  // The second case has no navigation stack around the screen at all: it is presented directly, on
  // top of a stack that is itself presented.
  auto bare = std::make_shared<TestScreen>("Bare");
  stack->presentViewControllerAnimatedCompletion(bare, false);
  EXPECT_TRUE(ModularViewController::isModal(*bare));
}

TEST_F(ModularViewControllerTest, TappingTheContextButtonTogglesTheDrawerUnlessDragging) {
  auto second = pushScreen("Second");
  auto item = contextItem(*second);
  ASSERT_TRUE(item);
  // The push may leave calls behind, and the comparisons below are against the whole list, order
  // included.
  drawer->calls.clear();
  second->showContextMenu(item);
  EXPECT_EQ(drawer->calls, (std::vector<std::string>{"showhideMenu", "refreshMenu"}));
  // During a drag the toggle is skipped but the rows are still refreshed.
  main->setIsDragging(true);
  drawer->calls.clear();
  second->showContextMenu(item);
  EXPECT_EQ(drawer->calls, (std::vector<std::string>{"refreshMenu"}));
}

TEST_F(ModularViewControllerTest, LaunchParametersSetTheTitle) {
  auto second = pushScreen("Second");
  // The title parameter replaces "Second" both in the navigation item and in the label that draws
  // it, while the other parameters stay readable in launchParams().
  second->setupWithParameters({{"title", "Day 1"}, {"id", "4"}});
  EXPECT_EQ(second->navigationItem()->title(), "Day 1");
  auto label = std::dynamic_pointer_cast<platform::Label>(second->navigationItem()->titleView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Day 1");
  EXPECT_EQ(second->launchParams().at("id"), "4");
}

TEST_F(ModularViewControllerTest, TabletTitleStartsAfterTheLeftButton) {
  // Must come before the push: it replaces both root and main, so a screen pushed earlier would
  // sit in the old stack.
  switchToTablet();
  auto second = pushScreen("Second");
  auto holder = std::dynamic_pointer_cast<kestroval::LeftAdjustedTitleView>(second->navigationItem()->titleView());
  ASSERT_TRUE(holder);
  double backWidth = second->navigationItem()->leftBarButtonItem()->width();
  // The title starts 15 points after the back button and leaves 250 points of the bar's width
  // free. With a button 60 wide on a bar 768 wide, it starts at 75 and is 768 - 250 - 75 = 443
  // wide.
  EXPECT_EQ(holder->frame().origin.x, backWidth + 15);
  double barWidth = main->navigationBar()->frame().size.width;
  EXPECT_EQ(holder->frame().size.width, barWidth - 250 - (backWidth + 15));
  // Plays the part of a bar laying out its title view: the holder is asked to move to 300 and must
  // keep its own left edge.
  holder->setFrame(platform::Rect(300, 0, 10, 10));
  EXPECT_EQ(holder->frame().origin.x, backWidth + 15) << "the bar cannot centre it";
  root->setTitle("Home");
  auto rootHolder = std::dynamic_pointer_cast<kestroval::LeftAdjustedTitleView>(root->navigationItem()->titleView());
  ASSERT_TRUE(rootHolder);
  // Without a left button there is no width to add, and the title starts at a fixed 10 points.
  EXPECT_EQ(rootHolder->frame().origin.x, 10);
}

// Writes the three rotation callbacks into one list, so a single comparison checks their order as
// well as their arguments. Orientations appear as their enum numbers, and std::to_string gives
// durations six decimals, hence "0.400000".
class RotationObserver : public platform::ViewController {
 public:
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation o, double d) override {
    heard.push_back("will " + std::to_string(static_cast<int>(o)) + " " + std::to_string(d));
  }
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation o, double d) override {
    heard.push_back("animate " + std::to_string(static_cast<int>(o)) + " " + std::to_string(d));
  }
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation o) override {
    heard.push_back("did " + std::to_string(static_cast<int>(o)));
  }
  std::vector<std::string> heard;
};

TEST_F(ModularViewControllerTest, ObserversOutsideTheStackHearTheRealOrientation) {
  auto observer = std::make_shared<RotationObserver>();
  // The observer is in no navigation stack, so it hears of a rotation only through this
  // registration, when the root passes its own notifications on.
  kestroval::NonNavigationStackRotation::registerForNonRootRotationNotifications(observer);
  root->notifyWillRotateToInterfaceOrientationWithDuration(platform::InterfaceOrientation::LandscapeLeft, 0.4);
  root->notifyWillAnimationRotationToInterfaceOrientationWithDuration(platform::InterfaceOrientation::LandscapeLeft, 0.4);
  root->notifyDidRotateFromInterfaceOrientation(platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(observer->heard, (std::vector<std::string>{"will 4 0.400000", "animate 4 0.400000", "did 1"}));
  kestroval::NonNavigationStackRotation::unregisterForNonRootRotationNotifications(*observer);
  root->notifyDidRotateFromInterfaceOrientation(platform::InterfaceOrientation::Portrait);
  // Still the three entries from before: the call after unregistering added none.
  EXPECT_EQ(observer->heard.size(), 3u);
}

TEST_F(ModularViewControllerTest, TabletPopoverClosesForARotationAndReopensAfter) {
  switchToTablet();
  auto content = std::make_shared<platform::ViewController>();
  auto popover = platform::PopoverController::create(content);
  // With this slot filled, the context button on a tablet opens the popover, so it has to be in
  // place before showContextMenu().
  kestroval::KTScreenShell::shared().popOverController = [popover] { return popover; };
  auto second = pushScreen("Second");
  auto item = contextItem(*second);
  ASSERT_TRUE(item);
  second->showContextMenu(item);
  ASSERT_TRUE(popover->isPopoverVisible());
  second->willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation::LandscapeLeft, 0.4);
  EXPECT_FALSE(popover->isPopoverVisible());
  second->didRotateFromInterfaceOrientation(platform::InterfaceOrientation::Portrait);
  EXPECT_TRUE(popover->isPopoverVisible());
  // Closed before the next rotation: it stays closed.
  popover->dismissPopoverAnimated(false);
  // Whether to reopen is decided afresh at each rotation. A screen that kept the answer from the
  // first one would bring back a popover that had since been closed.
  second->willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation::Portrait, 0.4);
  second->didRotateFromInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft);
  EXPECT_FALSE(popover->isPopoverVisible());
}

TEST_F(ModularViewControllerTest, SwipeBackIsRefusedUntilTheScreenAllowsIt) {
  auto second = pushScreen("Second");
  auto pop = main->interactivePopGestureRecognizer();
  // The cast makes both sides pointers to the same base, since the delegate part of a screen need
  // not lie at the screen's own address.
  EXPECT_EQ(pop->delegate().get(), static_cast<platform::GestureRecognizerDelegate*>(second.get()));
  EXPECT_TRUE(second->gestureRecognizerShouldBegin(*pop));
  second->setAllowsInteractivePopGesture(false);
  EXPECT_FALSE(second->gestureRecognizerShouldBegin(*pop));
  main->popViewControllerAnimated(false);
  // Once popped, the screen must no longer be asked about the stack's gesture, even though the
  // test still holds it.
  EXPECT_NE(pop->delegate().get(), static_cast<platform::GestureRecognizerDelegate*>(second.get()));
}

TEST_F(ModularViewControllerTest, ModalScreenTitleUsesTheBarTitleFont) {
  auto modal = std::make_shared<kestroval::ModalViewController>();
  auto container = kestroval::ModalNavigationViewController::createWithRootViewController(modal);
  main->presentViewControllerAnimatedCompletion(container, false);
  modal->setTitle("Seventeen letters");
  auto label = std::dynamic_pointer_cast<platform::Label>(modal->navigationItem()->titleView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->font().pointSize(), 18);
  auto done = modal->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(done);
  // Changed from FullScreen on purpose, so that the last check can see closing the modal put it
  // back.
  main->setModalPresentationStyle(platform::ModalPresentationStyle::CurrentContext);
  int disappearing = 0;
  // Passing the container as sender counts only its own notification; exactly one is expected for
  // one closing.
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      "ModalViewWillDisappear", container.get(), [&](const platform::Notification&) { ++disappearing; });
  std::dynamic_pointer_cast<platform::Control>(done->customView())->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
  EXPECT_EQ(disappearing, 1);
  EXPECT_EQ(main->modalPresentationStyle(), platform::ModalPresentationStyle::FullScreen);
}

TEST_F(ModularViewControllerTest, ModalStackMovesBelowAHiddenStatusBar) {
  // Hidden before the presentation, so the container is 20 points down once it has settled. The
  // main stack, tested afterwards under the same hidden bar, stays at 0.
  platform::Application::sharedApplication().setStatusBarHidden(true);
  auto modal = std::make_shared<TestScreen>("Modal");
  auto container = kestroval::ModalNavigationViewController::createWithRootViewController(modal);
  main->presentViewControllerAnimatedCompletion(container, false);
  support::runMainLoopFor(1);
  EXPECT_EQ(container->view()->frame().origin.y, 20);
  // A pushed screen leaves its stack where it is.
  auto second = pushScreen("Second");
  EXPECT_EQ(main->view()->frame().origin.y, 0);
}

TEST_F(ModularViewControllerTest, ScreenViewsStayClearOfTheBars) {
  auto second = pushScreen("Second");
  EXPECT_EQ(second->edgesForExtendedLayout(), platform::RectEdgeMask::None);
  // At least, not exactly, the bar's lower edge: a screen may start further down but must not
  // reach under the bar.
  EXPECT_GE(second->view()->frame().origin.y, main->navigationBar()->frame().maxY());
}

}  // namespace
}  // namespace apptest
