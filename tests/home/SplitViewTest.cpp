/*
 * Checks the tablet's split view, the left menu beside a right navigation stack, together with its
 * search popover and the context popover. Most tests add to the fixture's builder, open the guide,
 * push a split view and then drive links, taps, refreshes or window turns. The guide, the router
 * and the application manager are shared state, so the guide has to be open before a split view is
 * made. Delayed work is reached by running the main loop for a given time, and negative checks
 * wait past the delay they rule out. The last groups keep snapshots and cover turns, the hidden
 * status bar and an empty right pane.
 */
#include <gtest/gtest.h>


#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURL.h"
#include "data/CallBackURLProtocol.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "demo-guides/DemoGuides.h"
#include "home/TabletShellFixture.h"
#include "home/search/GuideSearchDisplayController.h"
#include "home/tablet/KTPopoverController.h"
#include "home/tablet/LeftMenuSelection.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/TableView.h"
#include "support/KeptSnapshot.h"
#include "ui/KTUIBarButtonItem.h"

namespace {

using apptest::TestScreen;
using kestroval::KTURL;
using kestroval::SplitViewController;

// Counts how often the split view runs its pending link. The URL half of the protocol does nothing
// and reports an empty link, so the tests using it judge by the count alone and no screen is
// opened.
class CountingCallback : public kestroval::CallBackURLProtocol {
 public:
  void performCallBack() override { ++calls; }
  void performCallBackURL(const std::string&) override {}
  std::string callbackURL() const override { return {}; }
  void setCallbackURL(const std::string&) override {}
  int calls = 0;
};

class SplitViewTest : public hometest::TabletShellFixture {
 protected:
  // Items 1 and 2 have no parent and item 3 hangs under item 2, so the top level holds two rows.
  // This only fills the builder: a test still has to call openGuide() or write the guide itself.
  SplitViewTest() {
    builder.menuItem({.id = 1, .name = "Schedule", .url = "kestroval://guide/7/schedule/"});
    builder.menuItem({.id = 2, .name = "Talks", .url = "kestroval://guide/7/folder/"});
    builder.menuItem({.id = 3, .name = "Keynotes", .parent_id = "2", .url = "kestroval://guide/7/schedule/?t=1"});
  }
  // Passes neither a stack nor a sender, not animated and not modal, so the router has to pick the
  // target stack itself. Without animation the stacks can be compared right after the call.
  void open(const std::string& link) {
    router().launchUrlAnimatedInNavControllerIsModalSender(KTURL::URLWithString(link), false, nullptr, false, nullptr);
  }
  // Lists the stack from bottom to top. A screen that is not a TestScreen becomes "?", so an
  // unexpected real screen shows up as a mismatch in the comparison and not as a null dereference.
  static std::vector<std::string> names(const platform::NavigationController& stack) {
    std::vector<std::string> out;
    for (const auto& screen : stack.viewControllers()) {
      auto test = std::dynamic_pointer_cast<TestScreen>(screen);
      out.push_back(test ? test->name() : "?");
    }
    return out;
  }
};

TEST_F(SplitViewTest, ASplitViewMadeThroughTheSlotShowsTheOpenGuide) {
  openGuide();
  auto split = showSplitView();
  auto menu = topMenu(*split);
  ASSERT_TRUE(menu);
  EXPECT_EQ(split->leftNavigationController()->viewControllers().size(), 1u);
  ASSERT_EQ(menu->menuItemsArray().size(), 2u);  // the top level only
  EXPECT_EQ(*menu->menuItemsArray()[0]->name, "Schedule");
  EXPECT_EQ(names(*split->rightNavigationController()), std::vector<std::string>{"PoiViewController"});
  EXPECT_TRUE(main->isNavigationBarHidden());
  EXPECT_EQ(split->navigationItem()->title(), "Home");
  // The search button sits on the right stack's bar, 84 points from the pane's right edge.
  auto button = split->searchButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->superview(), split->rightNavigationController()->navigationBar());
  // The x position depends on the pane's width: a pane 703 points wide, as the landscape picture
  // test expects, puts the button at 703 - 84 = 619.
  EXPECT_EQ(button->frame(), platform::Rect(split->rightView()->bounds().size.width - 84, 9, 30, 30));
  EXPECT_EQ(split->leftView()->frame().size.width, 320);
}

TEST_F(SplitViewTest, LinksIntoTheOpenGuideLandOnTheRightStack) {
  openGuide();
  auto split = showSplitView();
  open("kestroval://guide/7/schedule/");
  EXPECT_EQ(names(*split->rightNavigationController()),
            (std::vector<std::string>{"PoiViewController", "ScheduleViewController"}));
  // The link changed only the inner stack; the split view itself is still the top screen of the
  // main one.
  EXPECT_EQ(main->topViewController(), split);
  EXPECT_EQ(kestroval::KTAppManager::sharedManager().getNavigationController(), split->rightNavigationController());
  // From the left menu the module screen replaces the right stack and has no way back.
  topMenu(*split)->tableView()->tapRowAtIndexPath(platform::IndexPath::indexPathForRowInSection(0, 0));
  // Row 0 carries the same link as the open() above, yet the result differs: two screens become
  // one, because a menu tap replaces the stack where a plain link pushes onto it.
  ASSERT_EQ(names(*split->rightNavigationController()), std::vector<std::string>{"ScheduleViewController"});
  EXPECT_TRUE(rightTop(*split)->navigationItem()->hidesBackButton());
}

TEST_F(SplitViewTest, ALinkThatOpensTheGuideIsLaunchedOnceAboveTheRebuiltStacks) {
  // Only writes the guide to disk. It is not opened here, so the link below has to open guide 7
  // before it can show the event.
  builder.write();
  open("kestroval://guide/7/event/3");
  // The test never makes a split view; it fetches the one that opening the guide left with the
  // application manager.
  auto split = std::dynamic_pointer_cast<SplitViewController>(kestroval::KTAppManager::sharedManager().splitViewController());
  ASSERT_TRUE(split);
  EXPECT_EQ(main->topViewController(), split);
  EXPECT_EQ(names(*split->rightNavigationController()),
            (std::vector<std::string>{"PoiViewController", "EventViewController"}));
  // The link must be used up before the main loop runs again. Were it still pending, the refresh's
  // delayed turn could launch it a second time.
  EXPECT_FALSE(split->hasPendingCallback());
  // The refresh's delayed turn finds the link already launched.
  support::runMainLoopFor(2);
  // A second launch would leave EventViewController on the stack twice, which the full list of
  // names would reveal.
  EXPECT_EQ(names(*split->rightNavigationController()),
            (std::vector<std::string>{"PoiViewController", "EventViewController"}));
}

TEST_F(SplitViewTest, TheCallbackIsConsumedOnceWhicheverComesFirst) {
  openGuide();
  struct Case {
    const char* name;
    bool refreshFirst;
  };
  for (const Case c : {Case{"refresh then appear", true}, Case{"appear then refresh", false}}) {
    SCOPED_TRACE(c.name);
    // Made through the slot and not by showSplitView(), which pushes at once and would leave no
    // room for a refresh before the view appears.
    auto split = std::dynamic_pointer_cast<SplitViewController>(kestroval::KTAppShellParts::shared().makeSplitViewController());
    auto delegate = std::make_shared<CountingCallback>();
    split->setCallBackURLdelegate(delegate);
    if (c.refreshFirst) {
      split->refreshContent();
      // A refresh alone must keep the link waiting until the view is on screen; the push that
      // follows releases it.
      EXPECT_EQ(delegate->calls, 0);
      main->pushViewControllerAnimated(split, false);
    } else {
      main->pushViewControllerAnimated(split, false);
      split->refreshContent();
    }
    // Both orders have made exactly one call by now, without any turn of the main loop in between.
    EXPECT_EQ(delegate->calls, 1);
    // Waits a little past the delay, so that a delayed turn left over from refreshContent() would
    // show as a second call.
    support::runMainLoopFor(SplitViewController::kCallbackDelay + 0.1);
    EXPECT_EQ(delegate->calls, 1);
    // Takes the split view off again, so the next case pushes onto the same main stack as this one
    // did.
    main->popViewControllerAnimated(false);
  }
}

TEST_F(SplitViewTest, TheDelayedCallbackRunsAfterOneAndAHalfSecondsWhenTheSplitViewIsAlreadyUp) {
  openGuide();
  auto split = showSplitView();
  // Set only after the view has appeared, so the appearance cannot consume it and the delayed path
  // is the one left to run it.
  auto delegate = std::make_shared<CountingCallback>();
  split->setCallBackURLdelegate(delegate);
  split->refreshContent();
  // The two waits bracket the delay: no call after 1.4 seconds, one call after 1.4 + 0.2 = 1.6
  // seconds.
  support::runMainLoopFor(1.4);
  EXPECT_EQ(delegate->calls, 0);
  support::runMainLoopFor(0.2);
  EXPECT_EQ(delegate->calls, 1);
  // Without a delegate a refresh schedules nothing.
  split->refreshContent();
  // The call above used the delegate up, so this refresh finds none. Two seconds is longer than
  // the delay, so a scheduled call would have been counted by now.
  support::runMainLoopFor(2);
  EXPECT_EQ(delegate->calls, 1);
}

TEST_F(SplitViewTest, TheCornerImageShowsOnlyForALightThemeImageAlone) {
  struct Case {
    std::optional<std::string> light, dark;
    bool hidden;
  };
  // Light alone shows the image, light with dark hides it, and neither hides it too. The image
  // therefore depends on both options and not just on the light one.
  for (const auto& c : {Case{"light.png", std::nullopt, false}, Case{"light.png", "dark.png", true},
                        Case{std::nullopt, std::nullopt, true}}) {
    SCOPED_TRACE(c.light.value_or("-") + " / " + c.dark.value_or("-"));
    // A new builder for each case, since the options differ and a dark image left from an earlier
    // case would change the result.
    auto b = support::installedGuide("expo", 7, "Expo");
    if (c.light) b.option("theme-title-logo", *c.light);
    if (c.dark) b.option("theme-title-logo-dark", *c.dark);
    b.write();
    guide.openInstalledGuide("expo", 7);
    // Never pushed: the image's hidden state has to be right as soon as the view can be asked for
    // it.
    auto split = std::make_shared<SplitViewController>();
    EXPECT_EQ(split->rightCornerImage()->isHidden(), c.hidden);
    // Closed so that the next case opens its rewritten guide from the same starting point.
    guide.closeGuide();
  }
}

TEST_F(SplitViewTest, TheSearchPopoverKeepsItsWidthFollowsTheHeightAndPointsAtTheButton) {
  openGuide();
  auto split = showSplitView();
  split->searchButtonPressed();
  auto popover = split->popOverController();
  ASSERT_TRUE(popover);
  ASSERT_TRUE(popover->isPopoverVisible());
  EXPECT_EQ(popover->popoverArrowDirection(), platform::PopoverArrowDirection::Up);
  // The popover's height is the window's height less this bar. A bar of 44 points, for example,
  // would give 980 upright and 724 in landscape, with the width staying at 320.
  const double barHeight = main->navigationBar()->frame().size.height;
  EXPECT_EQ(popover->popoverContentSize(), (platform::Size{320, 1024 - barHeight}));
  auto button = split->searchButton();
  // Converted out of the button's own coordinates, so that it can be compared with popoverFrame().
  auto below = button->convertRectToView(button->bounds(), nullptr);
  const platform::Rect portraitFrame = popover->popoverFrame();
  // An arrow pointing up means the popover hangs below the button, and its left and right edges
  // must enclose the button's middle for the arrow to reach it.
  EXPECT_GT(portraitFrame.minY(), below.minY());
  EXPECT_LE(portraitFrame.minX(), below.midX());
  EXPECT_GE(portraitFrame.maxX(), below.midX());
  // A result that opens closes the popover.
  split->guideSearchDisplayController()->searchResultSelectedCallback()();
  EXPECT_FALSE(popover->isPopoverVisible());
  // Turned while closed: it stays closed. Pressed again: the same width, the new height.
  ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, platform::InterfaceOrientation::LandscapeLeft));
  support::runMainLoopFor(1);
  EXPECT_FALSE(popover->isPopoverVisible());
  split->searchButtonPressed();
  // Closing by a chosen result keeps the popover object for the next press. Leaving the split
  // view, as the next test shows, drops it.
  EXPECT_EQ(split->popOverController(), popover);
  EXPECT_EQ(popover->popoverContentSize(), (platform::Size{320, 768 - barHeight}));
  // The button sits at a fixed distance from the pane's right edge, so the turn moved it and the
  // old rectangle no longer applies.
  below = button->convertRectToView(button->bounds(), nullptr);
  EXPECT_LE(popover->popoverFrame().minX(), below.midX());
  EXPECT_GE(popover->popoverFrame().maxX(), below.midX());
  // Shows that the popover was aimed again; reusing the upright position would give the same left
  // edge.
  EXPECT_NE(popover->popoverFrame().minX(), portraitFrame.minX());
  // Turned while open: it moves with the button.
  ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, platform::InterfaceOrientation::Portrait));
  support::runMainLoopFor(1);
  ASSERT_TRUE(popover->isPopoverVisible());
  // Turning back upright while open must give exactly the first position, so no shift is left over
  // from the landscape showing.
  EXPECT_EQ(popover->popoverFrame().minX(), portraitFrame.minX());
  EXPECT_EQ(popover->popoverFrame().minY(), portraitFrame.minY());
}

TEST_F(SplitViewTest, LeavingTheSplitViewClosesTheSearchAndALaterPressOpensItAgain) {
  openGuide();
  auto split = showSplitView();
  split->searchButtonPressed();
  // Holds its own reference, because the split view gives up the popover when it is covered and
  // the test still has to ask whether it closed.
  auto first = split->popOverController();
  main->pushViewControllerAnimated(std::make_shared<TestScreen>("Over"), false);
  EXPECT_FALSE(first->isPopoverVisible());
  EXPECT_FALSE(split->popOverController());
  main->popViewControllerAnimated(false);
  split->searchButtonPressed();
  // The popover was dropped, so this press has to make one again and show it.
  ASSERT_TRUE(split->popOverController());
  EXPECT_TRUE(split->popOverController()->isPopoverVisible());
}

TEST_F(SplitViewTest, AnUpdateRebuildsTheLeftMenu) {
  openGuide();
  auto split = showSplitView();
  auto before = topMenu(*split);
  // Serves as a marker: 1 is a real item's id, and it goes back to -1, meaning no selection, only
  // if the menu loads again.
  kestroval::LeftMenuSelection::shared().selectedMenuItemID = 1;
  auto updater = kestroval::KTUpdateManager::initWithGuideProductId("expo");
  // The updater is given just the product id, so it has to find the menu through shared state;
  // showSplitView() had registered the split view with the application manager.
  updater->applyUpdateToLeftMenu_iPad();
  // The same menu ran its loading again, which forgets the remembered selection.
  EXPECT_EQ(topMenu(*split), before);
  EXPECT_EQ(kestroval::LeftMenuSelection::shared().selectedMenuItemID, -1);
}

// ---- the context popover

class ContextPopoverTest : public hometest::TabletShellFixture {};

TEST_F(ContextPopoverTest, TheManagerMakesTheTabletsContextPopoverOfTheShell) {
  // The slot has to be filled before loadContextMenu() is called, so that the popover gets a plain
  // test screen as its content.
  kestroval::KTAppShellParts::shared().makeContextMenu = [] { return std::make_shared<TestScreen>("Drawer"); };
  auto& manager = kestroval::KTAppManager::sharedManager();
  manager.loadContextMenu();
  auto popover = std::dynamic_pointer_cast<kestroval::KTPopoverController>(manager.popOverController());
  ASSERT_TRUE(popover);
  EXPECT_EQ(popover->popoverContentSize(), (platform::Size{280, 550}));
}

// Dismisses a visible popover with animation and checks that completions wait for the check timer.
// Each then runs once, with the popover no longer visible, even if dismissals overlap or the last
// outside reference is released first.
TEST_F(ContextPopoverTest, ACompletionRunsOnceAfterThePopoverIsGone) {
  struct Case {
    const char* name;
    int dismissals;
    bool releaseBeforeCheck;
  };
  for (const Case c : {Case{"one dismissal", 1, false}, Case{"two overlapping dismissals", 2, false},
                       Case{"released before the check", 1, true}}) {
    SCOPED_TRACE(c.name);
    auto popover = kestroval::KTPopoverController::create(std::make_shared<TestScreen>("Drawer"));
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated({10, 10, 30, 30}, window,
                                                                           platform::PopoverArrowDirection::Any, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    // One counter for each dismissal: with a single sum, one completion running twice could hide
    // another that never ran.
    std::vector<int> runs(c.dismissals, 0);
    std::vector<bool> visibleWhenRun;
    // The completions capture a weak pointer. A shared one would keep the popover alive and defeat
    // the released case.
    std::weak_ptr<kestroval::KTPopoverController> weak = popover;
    for (int i = 0; i < c.dismissals; ++i)
      popover->dismissPopoverAnimatedCompletion(true, [&runs, &visibleWhenRun, weak, i] {
        ++runs[i];
        auto p = weak.lock();
        // A popover that is already destroyed counts as not visible, so the released case passes
        // this check as well.
        visibleWhenRun.push_back(p && p->isPopoverVisible());
      });
    // Nothing may run inside the dismiss call itself, even where a second dismissal follows the
    // first at once.
    EXPECT_EQ(runs, std::vector<int>(c.dismissals, 0));
    // Kept in a variable of its own, so the timer can still be examined after the popover has been
    // reset.
    auto check = popover->dismissalCheckTimer();
    ASSERT_TRUE(check);
    if (c.releaseBeforeCheck) popover.reset();
    // A single interval has to serve all the dismissals of a case; the second must not push the
    // check further back.
    support::runMainLoopFor(kestroval::KTPopoverController::kDismissalCheckInterval);
    EXPECT_EQ(runs, std::vector<int>(c.dismissals, 1));
    for (bool visible : visibleWhenRun) EXPECT_FALSE(visible);
    EXPECT_FALSE(check->isValid());
    // Another second shows that the timer does not fire again and repeat the completions.
    support::runMainLoopFor(1);
    EXPECT_EQ(runs, std::vector<int>(c.dismissals, 1));
    // In the released case the pointer is null here, so only a surviving popover can be asked
    // whether it let go of its timer.
    if (popover) {
      EXPECT_FALSE(popover->dismissalCheckTimer());
    }
  }
}

// ---- pictures

class SplitViewSnapshotTest : public hometest::TabletShellFixture {};

TEST_F(SplitViewSnapshotTest, TheDemoGuideInBothOrientations) {
  const auto& demo = demoguides::demoGuides().front();
  // The folder is named after the product identifier, the same name openInstalledGuide() is given
  // on the next line.
  demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
  guide.openInstalledGuide(demo.productIdentifier, demo.guideId);
  auto split = showSplitView();
  auto menu = topMenu(*split);
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->menuItemsArray().empty());
  // Gives pending main loop work a second to finish, so that the kept picture shows the settled
  // screen.
  support::runMainLoopFor(1);
  auto portrait = window->snapshot();
  ASSERT_TRUE(portrait);
  support::keepSnapshot(*portrait, "split-demo-portrait.png");
  EXPECT_EQ(portrait->size(), (platform::Size{768, 1024}));
  ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, platform::InterfaceOrientation::LandscapeLeft));
  support::runMainLoopFor(1);
  auto landscape = window->snapshot();
  ASSERT_TRUE(landscape);
  support::keepSnapshot(*landscape, "split-demo-landscape.png");
  // The left pane takes 320 points and one more lies between the panes: 1024 - 321 = 703.
  EXPECT_EQ(split->rightView()->frame().size.width, 1024 - 321);
  EXPECT_EQ(menu->view()->frame().size.height, 768);
}

}  // namespace

namespace {

// Counts the three stages of a turn. Each override calls the base class first, so the screen still
// behaves as a TestScreen does.
class TurnCountingScreen : public TestScreen {
 public:
  using TestScreen::TestScreen;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation o, double d) override {
    TestScreen::willRotateToInterfaceOrientationDuration(o, d);
    ++willRotate;
  }
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation o, double d) override {
    TestScreen::willAnimateRotationToInterfaceOrientationDuration(o, d);
    ++willAnimate;
  }
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation o) override {
    TestScreen::didRotateFromInterfaceOrientation(o);
    ++didRotate;
  }
  int willRotate = 0, willAnimate = 0, didRotate = 0;
};

TEST_F(SplitViewTest, EveryScreenOfTheRightStackHearsATurnOnce) {
  openGuide();
  auto split = showSplitView();
  auto lower = std::make_shared<TurnCountingScreen>("Lower");
  auto upper = std::make_shared<TurnCountingScreen>("Upper");
  // Puts two counting screens on the stack, so one of them is covered by the other during the
  // turn.
  split->rightNavigationController()->setViewControllers({lower, upper}, false);
  ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, platform::InterfaceOrientation::LandscapeLeft));
  support::runMainLoopFor(1);
  for (const auto& screen : {lower, upper}) {
    SCOPED_TRACE(screen->name());
    // Exactly one, not at least one: this catches a covered screen that is passed over as well as
    // a top screen told twice.
    EXPECT_EQ(screen->willRotate, 1);
    EXPECT_EQ(screen->willAnimate, 1);
    EXPECT_EQ(screen->didRotate, 1);
  }
  EXPECT_EQ(split->view()->frame(), platform::Rect(0, 0, 1024, 768));
}

TEST_F(SplitViewTest, WithTheStatusBarHiddenATurnPlacesTheSplitViewBelowIt) {
  openGuide();
  auto split = showSplitView();
  platform::Application::sharedApplication().setStatusBarHidden(true);
  // Calls the rotation step directly, without turning the window, so the frame has to follow from
  // the orientation passed in.
  split->willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation::LandscapeRight, 0);
  // The top 20 points stay free and the height shrinks by as much: 768 - 20 = 748, and upright
  // below 1024 - 20 = 1004. With the bar showing, the turn in the test above fills the window from
  // 0.
  EXPECT_EQ(split->view()->frame(), platform::Rect(0, 20, 1024, 748));
  split->willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation::PortraitUpsideDown, 0);
  EXPECT_EQ(split->view()->frame(), platform::Rect(0, 20, 768, 1004));
}

}  // namespace

namespace {

class SplitViewWithoutInfoPageTest : public hometest::TabletShellFixture {
 protected:
  // Runs after the base constructor, which has registered a test screen under the same name, so
  // this registration has to replace that one.
  SplitViewWithoutInfoPageTest() {
    builder.menuItem({.id = 1, .name = "Schedule", .url = "kestroval://guide/7/schedule/"});
    // No information page composed: the registry makes none.
    kestroval::KTScreenRegistry::sharedRegistry().registerScreen("PoiViewController", [] { return nullptr; });
  }
};

// Without an information page composed the right pane stays empty under its bar.
TEST_F(SplitViewWithoutInfoPageTest, WithoutAnInformationPageTheRightPaneStaysEmpty) {
  openGuide();
  auto split = showSplitView();
  EXPECT_TRUE(split->rightNavigationController()->viewControllers().empty());
  // The bar must not depend on a screen being on the stack, since here there is none.
  EXPECT_FALSE(split->rightNavigationController()->navigationBar()->isHidden());
}

// The status bar's ground is one colour across both panes.
TEST_F(SplitViewWithoutInfoPageTest, TheStatusBarGroundIsOneColourAcrossBothPanes) {
  openGuide();
  auto split = showSplitView();
  window->layoutIfNeeded();
  // At scale 1 a pixel is a point, so the frame's values can be used directly as pixel positions.
  auto shot = window->snapshot(1);
  ASSERT_TRUE(shot);
  const double left = split->leftView()->frame().size.width;
  // With a left pane of 320 points this compares x 80 with x 420 near the top of the status bar.
  // The next line compares x 316 with x 420 close to its lower edge.
  EXPECT_EQ(shot->colorAtPixel(int(left / 4), 3), shot->colorAtPixel(int(left + 100), 3));
  EXPECT_EQ(shot->colorAtPixel(int(left - 4), 18), shot->colorAtPixel(int(left + 100), 18));
}

}  // namespace
