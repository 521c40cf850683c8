/*
 * Checks a side drawer that lies under the main view and is uncovered as that view slides left,
 * down to -270 on a 320-point phone. The tests open or close the drawer by button, tap, drag or
 * row link, run the main loop just past the animation time, then read the main view's position,
 * the recorded animations and the showing flag. Later tests cover the tablet, where a row's link
 * waits on a popover, and a full launch that installs the drawer and fills its menu. The shared
 * shell, the application object and the recorded animations are common state, so tests set or
 * clear what they depend on before acting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppShellWiring.h"
#include "app/KTAppManager.h"
#include "service/ExternalServiceSyncManager.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/ModalNavigationViewController.h"
#include "home/DrawerFixture.h"
#include "home/tablet/KTPopoverController.h"
#include "library/GuideSelectViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Touches.h"
#include "ui/KTObjectLink.h"

namespace {

using kestroval::ContextMenuNavController;
using kestroval::KTObjectLink;

class ContextMenuNavControllerTest : public hometest::DrawerFixture {
 protected:
  // The drawer opened by its button and settled.
  void openSettled() {
    // The wait must outlast the 0.3 second opening animation, because the showing flag is set by
    // its completion. Tests that start from an open drawer would otherwise act in the middle of
    // the opening.
    drawer->showhideMenu();
    support::runMainLoopFor(0.31);
  }
  static double lastBlockDuration() {
    const auto& all = platform::View::recordedAnimations();
    // Walks from the newest record backwards and stops at the first block animation, so records of
    // other kinds made after it don't hide it. With none recorded it returns -1, which matches no
    // expected duration.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->kind == platform::AnimationRecord::Kind::Block) return it->duration;
    return -1;
  }
  // The title is localized from its key because the drawer treats rows differently by title: links
  // built this same way run at different moments for "CHANGE_GUIDE" and "UPDATES_CHECK_FOR". The
  // action ignores the link it is handed and just calls record.
  static std::shared_ptr<KTObjectLink> recordingLink(const std::string& titleKey, std::shared_ptr<void> target,
                                                     std::function<void()> record) {
    return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString(titleKey), std::nullopt, std::nullopt, nullptr, target,
        [record](KTObjectLink&) { record(); });
  }
};

// One position of the main view, with the drawer's expected scale and opacity there.
struct ScaleCase {
  double parentX;
  double scale;
  double opacity;
};

class DrawerScaleTest : public hometest::DrawerFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DrawerScaleTest, ScalesAndFadesWithTheMainViewsPosition) {
  const auto& c = GetParam();
  setParentX(c.parentX);
  // Takes no argument: the drawer reads the main view's current position itself, so setParentX()
  // has to come first.
  drawer->scaleView();
  EXPECT_NEAR(drawer->view()->layer().affineTransform().a, c.scale, 1e-9);
  EXPECT_NEAR(drawer->view()->layer().affineTransform().d, c.scale, 1e-9);
  EXPECT_NEAR(drawer->view()->layer().opacity(), c.opacity, 1e-9);
}

// Scale runs from 0.9 to 1 and opacity from 0 to 1 over the first 125 points of travel, and both
// are held at their ends. At -62.5 half the way is done, giving 0.9 + 0.1 * 0.5 = 0.95 and opacity
// 0.5; at -270 both stay at 1.
INSTANTIATE_TEST_SUITE_P(Positions, DrawerScaleTest,
                         ::testing::Values(ScaleCase{0, 0.9, 0}, ScaleCase{-62.5, 0.95, 0.5}, ScaleCase{-125, 1, 1},
                                           ScaleCase{-270, 1, 1},
                                           // Dragged right of rest: never smaller than closed.
                                           ScaleCase{40, 0.9, 0}));

TEST_F(ContextMenuNavControllerTest, TheButtonOpensTheDrawerOverTheMainViewAndLeavesAStrip) {
  drawer->showhideMenu();
  EXPECT_FALSE(drawer->view()->isHidden());
  EXPECT_DOUBLE_EQ(lastBlockDuration(), 0.3);
  // The frame holds its final value as soon as the animation starts, while the flag below waits
  // for the end. Of 320 points, 320 - 270 = 50 stay visible as the strip.
  EXPECT_EQ(parentX(), -270);
  EXPECT_FALSE(drawer->isShowingFlag()) << "set only when the opening has finished";
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->isShowingFlag());
  EXPECT_DOUBLE_EQ(drawer->view()->alpha(), 1);
  EXPECT_DOUBLE_EQ(drawer->view()->layer().affineTransform().a, 1);
  // The overlay lies front-most on the main view, with both recognisers.
  auto overlay = drawer->gestureView();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(main->view()->subviews().back(), overlay);
  EXPECT_EQ(overlay->frame(), platform::Rect(0, 0, 320, main->view()->frame().size.height));
  EXPECT_EQ(overlay->gestureRecognizers().size(), 2u);
  EXPECT_EQ(platform::Application::sharedApplication().statusBarStyle(), platform::StatusBarStyle::LightContent);
  auto bar = std::dynamic_pointer_cast<kestroval::KTNavigationBar>(main->navigationBar());
  // The status bar check applies just where the main bar is a KTNavigationBar that has its custom
  // status bar view; the opened drawer fades that view out.
  if (bar && bar->statusBarCustom()) {
    EXPECT_DOUBLE_EQ(bar->statusBarCustom()->alpha(), 0);
  }
}

TEST_F(ContextMenuNavControllerTest, TheButtonClosesAnOpenOrHalfDraggedDrawer) {
  // Fully open, then dragged back to 40 points from closed. Each pass leaves the drawer closed, so
  // the next can open it afresh.
  for (double x : {-270.0, -40.0}) {
    SCOPED_TRACE(x);
    openSettled();
    setParentX(x);
    drawer->showhideMenu();
    EXPECT_DOUBLE_EQ(lastBlockDuration(), 0.3);
    EXPECT_EQ(parentX(), 0);
    // Checked before the loop runs: the overlay leaves when the closing starts, not when it ends.
    // Hiding the drawer and clearing the flag wait for the animation's end.
    EXPECT_FALSE(drawer->gestureView()->superview()) << "the main view takes touches again";
    support::runMainLoopFor(0.31);
    EXPECT_TRUE(drawer->view()->isHidden());
    EXPECT_FALSE(drawer->isShowingFlag());
    // Closing puts the drawer back to its small size, the scale that belongs to position 0.
    EXPECT_DOUBLE_EQ(drawer->view()->layer().affineTransform().a, 0.9);
  }
}

TEST_F(ContextMenuNavControllerTest, TheOverlayAndItsRecognisersAreMadeOnceAndReused) {
  openSettled();
  auto overlay = drawer->gestureView();
  auto tap = drawer->tapRecognizer();
  drawer->hideMenu();
  support::runMainLoopFor(0.31);
  openSettled();
  EXPECT_EQ(drawer->gestureView(), overlay);
  EXPECT_EQ(drawer->tapRecognizer(), tap);
  // Still two after the second opening: the recognisers were not added to the reused overlay a
  // second time.
  EXPECT_EQ(overlay->gestureRecognizers().size(), 2u);
}

TEST_F(ContextMenuNavControllerTest, ATapOnTheVisibleStripCloses) {
  openSettled();
  // x = 25 falls inside the 50 points of the main view that remain visible, so the overlay there
  // receives the tap.
  platform::Touches::tap(*window, platform::Point(25, 300));
  EXPECT_EQ(parentX(), 0);
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->view()->isHidden());
}

// Releasing a drag of the open drawer's overlay.
struct ReleaseCase {
  double x;
  // Positive is rightwards, towards closed. A zero or negative value can't give a closing time of
  // its own.
  double velocity;
  double duration;  // of the closing or bouncing animation
  // 0 when the release closes the drawer, -270 when it bounces back to open.
  double settledX;
};

class DrawerReleaseTableTest : public hometest::DrawerFixture, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DrawerReleaseTableTest, ClosesAtItsOwnSpeedOnlyWhenQuickOrBouncesBack) {
  const auto& c = GetParam();
  drawer->showMenu();
  support::runMainLoopFor(0.31);
  setParentX(c.x);
  // Drops the opening's records, so that the single record expected below can come from the
  // release alone.
  platform::View::clearRecordedAnimations();
  drawer->releaseDragAtPositionWithVelocity(c.x, c.velocity);
  const auto& all = platform::View::recordedAnimations();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all.back().duration, c.duration, 1e-9);
  EXPECT_EQ(parentX(), c.settledX);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, DrawerReleaseTableTest,
    ::testing::Values(ReleaseCase{-100, 1000, 0.1, 0}, ReleaseCase{-100, 200, 0.3, 0}, ReleaseCase{-100, -500, 0.3, 0},
                      ReleaseCase{-100, 0, 0.3, 0}, ReleaseCase{-300, 50, 0.25, -270}, ReleaseCase{-300, -800, 0.25, -270}));

TEST_F(ContextMenuNavControllerTest, AReleaseRightAtTheOpenPositionDoesNothing) {
  openSettled();
  platform::View::clearRecordedAnimations();
  // Exactly -270 is neither right of open, which would close, nor left of it, which would bounce.
  // Even a velocity towards closed starts no animation.
  drawer->releaseDragAtPositionWithVelocity(-270, 300);
  EXPECT_TRUE(platform::View::recordedAnimations().empty());
  EXPECT_EQ(parentX(), -270);
}

TEST_F(ContextMenuNavControllerTest, TheBounceEasesIn) {
  openSettled();
  setParentX(-300);
  platform::View::clearRecordedAnimations();
  drawer->bounceBackFromPosition(-300);
  ASSERT_EQ(platform::View::recordedAnimations().size(), 1u);
  // The mask keeps bits 16 and 17, which hold the curve, so other option flags can't upset the
  // comparison.
  EXPECT_EQ(platform::View::recordedAnimations().back().options & (3u << 16), platform::AnimationOptions::CurveEaseIn);
}

TEST_F(ContextMenuNavControllerTest, OpensFromADragOfTheBarAndClosesFromADragOfTheStrip) {
  // The bar dragged 130 points left and let go slowly: the drawer opens the rest of the way.
  platform::Touches::drag(*window, platform::Point(250, 40), platform::Point(120, 40), 2.0, 20);
  // Checked before the loop runs again: the drag itself uncovered the drawer and scaled it, since
  // 130 points is past the 125 where scaling ends.
  EXPECT_FALSE(drawer->view()->isHidden());
  EXPECT_DOUBLE_EQ(drawer->view()->layer().opacity(), 1) << "past 125 points the drawer is full size";
  support::runMainLoopFor(0.31);
  EXPECT_EQ(parentX(), -270);
  EXPECT_TRUE(drawer->isShowingFlag());
  EXPECT_FALSE(main->isDragging());
  // The strip dragged 60 points back right, slowly: closed in the default time.
  platform::Touches::drag(*window, platform::Point(25, 300), platform::Point(85, 300), 2.0, 20);
  // The strip was let go at about -270 + 60 = -210. At this slow pace the remaining way would take
  // far longer than 0.3 seconds, so the default time applies.
  EXPECT_EQ(parentX(), 0);
  EXPECT_DOUBLE_EQ(lastBlockDuration(), 0.3);
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->view()->isHidden());
  EXPECT_FALSE(drawer->isShowingFlag());
}

TEST_F(ContextMenuNavControllerTest, AStripDraggedFurtherLeftBouncesBack) {
  openSettled();
  platform::Touches::drag(*window, platform::Point(40, 300), platform::Point(5, 300), 1.0, 10);
  // Dragging 35 points left takes the main view to about -305, beyond open, so the release
  // bounces. The flag stays set throughout, as the drawer never closed.
  EXPECT_EQ(parentX(), -270);
  EXPECT_DOUBLE_EQ(lastBlockDuration(), 0.25);
  EXPECT_TRUE(drawer->isShowingFlag());
}

TEST_F(ContextMenuNavControllerTest, ARowWithoutALinkOnlyCloses) {
  openSettled();
  // A null link is allowed and means there is nothing to run after closing.
  drawer->hideMenuWithLink(nullptr);
  EXPECT_EQ(parentX(), 0);
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->view()->isHidden());
}

TEST_F(ContextMenuNavControllerTest, ARowThatStaysInTheDrawerPushesItsScreenOnTheDrawersStack) {
  openGuide();
  openSettled();
  auto link = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated("Schedule", std::nullopt, std::nullopt,
                                                                                nullptr, "kestroval://guide/7/schedule/", false);
  // With this flag set, the row leaves the drawer open and its screen goes on the drawer's own
  // stack, whatever the name suggests.
  link->setClosesContextMenu(true);
  drawer->hideMenuWithLink(link);
  support::runMainLoopFor(0.5);
  EXPECT_EQ(parentX(), -270) << "the drawer stays open";
  auto top = std::dynamic_pointer_cast<apptest::TestScreen>(drawer->navController()->topViewController());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name(), "ScheduleViewController");
  EXPECT_EQ(main->viewControllers().size(), 1u) << "nothing pushed on the main stack";
}

// "Change Guide" runs its link while the guide is still open (its "select" link changes nothing on a
// phone; run after the pop, it would find the guide closed and open it again), then pops to the guides.
TEST_F(ContextMenuNavControllerTest, ChangeGuideRunsItsLinkBeforeItPopsToTheGuidesList) {
  auto guides = kestroval::GuideSelectViewController::create();
  auto schedule = std::make_shared<apptest::TestScreen>("Schedule");
  // The guides list lies at the bottom with two screens above it, so a pop to it visibly changes
  // the top screen.
  main->setViewControllers({guides, root, schedule}, false);
  openSettled();
  // Stays null until the link runs, so it tells both whether the link ran and which screen was on
  // top at that moment.
  std::shared_ptr<platform::ViewController> topWhenRun;
  // Serves just as the link's target. The local pointer keeps it alive to the end of the test,
  // whether or not the link holds its target.
  auto owner = std::make_shared<int>(0);
  drawer->hideMenuWithLink(recordingLink("CHANGE_GUIDE", owner, [&] { topWhenRun = main->topViewController(); }));
  // -320 is the full width, 50 points further than open, so no strip shows while the stack
  // changes.
  EXPECT_EQ(parentX(), -320) << "the main view slides out of sight first";
  EXPECT_FALSE(topWhenRun) << "not before the main view is out of sight";
  support::runMainLoopFor(0.31);
  ASSERT_TRUE(topWhenRun);
  EXPECT_EQ(topWhenRun, schedule) << "run before the pop";
  // The first wait covered the slide out of sight; this one covers the main view's return to 0,
  // after which the drawer is hidden.
  support::runMainLoopFor(0.31);
  EXPECT_EQ(main->topViewController(), guides);
  EXPECT_TRUE(drawer->view()->isHidden());
  EXPECT_FALSE(drawer->isShowingFlag());
  EXPECT_EQ(parentX(), 0);
}

TEST_F(ContextMenuNavControllerTest, CheckForUpdatesRunsItsLinkWhenTheDrawerHasClosed) {
  openSettled();
  // 1 stands for "not run": the link is expected to see 0, so the two can't be confused.
  double xWhenRun = 1;
  auto owner = std::make_shared<int>(0);
  drawer->hideMenuWithLink(recordingLink("UPDATES_CHECK_FOR", owner, [&] { xWhenRun = parentX(); }));
  support::runMainLoopFor(0.31);
  // One default animation time has passed and the link still has not run. It runs during the
  // second wait, with the main view at 0.
  EXPECT_EQ(xWhenRun, 1) << "not yet";
  support::runMainLoopFor(0.31);
  EXPECT_EQ(xWhenRun, 0);
  EXPECT_TRUE(drawer->view()->isHidden());
}

TEST_F(ContextMenuNavControllerTest, AnyOtherRowClosesAndRunsItsLinkAtOnce) {
  openSettled();
  int runs = 0;
  auto owner = std::make_shared<int>(0);
  auto link = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Other", std::nullopt, std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++runs; });
  drawer->hideMenuWithLink(link);
  support::runMainLoopFor(0.31);
  EXPECT_EQ(runs, 1);
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->view()->isHidden());
  // Counted again after the closing is long over, to show that the link is not run a second time
  // by a later step.
  EXPECT_EQ(runs, 1);
}

TEST_F(ContextMenuNavControllerTest, PoppingToAClassThatIsNotOnTheStackPopsNothing) {
  auto other = std::make_shared<apptest::TestScreen>("Other");
  main->pushViewControllerAnimated(other, false);
  // The stack is searched for a screen of the given class; with none there the result is null and
  // the stack is left as it was.
  EXPECT_FALSE(drawer->popNavigationToClass<kestroval::GuideSelectViewController>(true));
  EXPECT_EQ(main->topViewController(), other);
  // Of several of the class, the lowest is the one popped to.
  main->pushViewControllerAnimated(std::make_shared<apptest::TestScreen>("Top"), false);
  // All three screens, root, "Other" and "Top", are of this class. The match nearest the bottom
  // wins, so both upper ones go.
  EXPECT_EQ(drawer->popNavigationToClass<apptest::TestScreen>(true), root);
  EXPECT_EQ(main->viewControllers().size(), 1u);
}

TEST_F(ContextMenuNavControllerTest, AModalScreenGoingAwayRestoresTheLightStatusBarOnlyWhileOpen) {
  auto& application = platform::Application::sharedApplication();
  auto post = [] {
    platform::NotificationCenter::defaultCenter().post(
        kestroval::ModalNavigationViewController::kModalViewWillDisappearNotification);
  };
  // First with the drawer closed: the notification must leave the style alone.
  application.setStatusBarStyle(platform::StatusBarStyle::Default);
  post();
  EXPECT_EQ(application.statusBarStyle(), platform::StatusBarStyle::Default);
  openSettled();
  // Opening has already set the light style, so it is put back to the default here. Without this
  // the last check would pass even if the notification did nothing.
  application.setStatusBarStyle(platform::StatusBarStyle::Default);
  post();
  EXPECT_EQ(application.statusBarStyle(), platform::StatusBarStyle::LightContent);
}

TEST_F(ContextMenuNavControllerTest, OnATabletClosingChangesNothing) {
  switchToTablet();
  makeDrawer();
  bool completed = false;
  // On a tablet this call neither animates nor runs its completion, so work that must happen there
  // can't be left to the completion.
  drawer->hideMenuWithDurationCompletion(0.3, [&] { completed = true; });
  drawer->hideMenuWithDuration(0.3);
  support::runMainLoopFor(0.5);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(platform::View::recordedAnimations().empty());
}

// The application's popover runs the row's link once it is really gone; a plain popover at once.
TEST_F(ContextMenuNavControllerTest, OnATabletARowsLinkRunsWhenThePopoverHasGone) {
  switchToTablet();
  makeDrawer();
  struct Case {
    const char* popover;
    // Chooses the application's own popover class over the platform's plain one.
    bool own;
  };
  for (const Case& c : {Case{"application's", true}, Case{"plain", false}}) {
    SCOPED_TRACE(c.popover);
    std::shared_ptr<platform::PopoverController> popover =
        c.own ? std::static_pointer_cast<platform::PopoverController>(kestroval::KTPopoverController::create(drawer))
              : platform::PopoverController::create(drawer);
    // The drawer finds its popover through this shared hook, so it has to be set before the row is
    // chosen. The closure holds the popover, which keeps it alive until the hook is replaced.
    kestroval::KTScreenShell::shared().popOverController = [popover] { return popover; };
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        platform::Rect(700, 10, 30, 30), main->view(), platform::PopoverArrowDirection::Up, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    int runs = 0;
    auto owner = std::make_shared<int>(0);
    drawer->hideMenuWithLink(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        "Other", std::nullopt, std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++runs; }));
    // Both kinds stop being visible at once; they differ in when the link runs.
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(runs, c.own ? 0 : 1) << "the application's popover has not yet seen itself gone";
    // The application's popover notices its dismissal at a timed check, so the wait goes just past
    // one interval. The plain popover's count must stay at 1 meanwhile.
    support::runMainLoopFor(kestroval::KTPopoverController::kDismissalCheckInterval + 0.01);
    EXPECT_EQ(runs, 1);
    support::runMainLoopFor(1);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(ContextMenuNavControllerTest, TheOwnStackHoldsTheMenuBelowTheStatusBarWithItsBarHidden) {
  auto nav = drawer->navController();
  ASSERT_TRUE(nav);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_EQ(nav->viewControllers().front(), menu());
  // The stack's view starts 20 points down, leaving the status bar's height free above the menu.
  EXPECT_EQ(nav->view()->frame(), platform::Rect(0, 20, 320, drawer->view()->frame().size.height));
  EXPECT_EQ(menu()->ctxDelegate(), drawer);
}

}  // namespace

namespace {

// The application launched on the fixture's window and main stack, with the home installed.
class DrawerLaunchTest : public hometest::HomeFixture {
 protected:
  // The wiring, window and main stack are in place before installHome(), and the launch comes
  // last. The shared drawer hook is cleared so that a drawer left by an earlier test can't pass
  // for the one this launch provides. Returns the launch's own result, which callers assert before
  // using the manager.
  bool launch() {
    kestroval::installAppShellWiring();
    auto& manager = kestroval::KTAppManager::sharedManager();
    manager.setWindow(window);
    manager.setNavigationController(main);
    kestroval::KTScreenShell::shared().contextDrawer = nullptr;
    kestroval::installHome();
    return manager.attemptToLaunchWithOptions(platform::Application::sharedApplication(), {});
  }
};

TEST_F(DrawerLaunchTest, TheLaunchPutsTheDrawerUnderTheMainViewAndAGuideFillsItsMenu) {
  auto& manager = kestroval::KTAppManager::sharedManager();
  ASSERT_TRUE(launch());
  auto drawer = std::dynamic_pointer_cast<ContextMenuNavController>(manager.contextNavMenuController());
  ASSERT_TRUE(drawer);
  EXPECT_EQ(kestroval::KTScreenShell::drawer(), drawer);
  EXPECT_EQ(drawer->parentView(), main->view());
  auto view = drawer->view();
  EXPECT_TRUE(view->isHidden());
  EXPECT_EQ(view->frame(), platform::Rect(0, 0, 320, 568));
  // Subviews run from back to front, so an earlier place means lying underneath. Both searches use
  // this one list, since iterators can be compared only within the same container.
  const auto& layers = window->subviews();
  auto under = std::find(layers.begin(), layers.end(), view);
  auto over = std::find(layers.begin(), layers.end(), main->view());
  ASSERT_NE(under, layers.end());
  EXPECT_LT(under, over);
  // Opening a guide builds the menu; closing it takes the guide's groups away again.
  openGuide();
  // Asserted rather than expected, because the next line reads entry 1. Entry 0 is there without a
  // guide too, which is why one entry remains after closeGuide().
  ASSERT_GE(drawer->contextMenu()->menuItems().size(), 2u);
  EXPECT_EQ(drawer->contextMenu()->menuItems()[1]->title, platform::localizedString("GLOBAL"));
  EXPECT_FALSE(drawer->isContextMenuEmpty());
  guide.closeGuide();
  EXPECT_EQ(drawer->contextMenu()->menuItems().size(), 1u);
  // The main bar's drag reaches the drawer.
  platform::Touches::drag(*window, platform::Point(250, 40), platform::Point(120, 40), 2.0, 20);
  support::runMainLoopFor(0.31);
  EXPECT_EQ(main->view()->frame().origin.x, -270);
  EXPECT_TRUE(drawer->isShowingFlag());
}

}  // namespace

namespace {

TEST_F(DrawerLaunchTest, ThePlannerRowOffersSetUpThenASyncThatIsDisabledWhileRunning) {
  auto& manager = kestroval::KTAppManager::sharedManager();
  ASSERT_TRUE(launch());
  auto drawer = std::dynamic_pointer_cast<ContextMenuNavController>(manager.contextNavMenuController());
  auto planner = manager.mapYourShowSyncManager();
  ASSERT_TRUE(drawer && planner);
  // The option and the signed-in user come before openGuide(), because the first set of rows is
  // read without a refreshMenu() in between.
  builder.option("mysSyncing", "true");
  hometest::signInUser();
  openGuide();
  // Fetches the rows anew at each call, so that the checks after refreshMenu() see the current
  // rows and not ones kept from before.
  auto guideRows = [&] { return drawer->contextMenu()->menuItems()[1]->items; };
  auto titles = [&] {
    std::vector<std::string> all;
    for (const auto& row : guideRows()) all.push_back(row->title());
    return all;
  };
  // With no account linked yet, the third row offers to set up the sync.
  EXPECT_EQ(titles(), (std::vector<std::string>{platform::localizedString("GUIDE_HOME"), platform::localizedString("CHANGE_GUIDE"),
                                                platform::localizedString("SETUP_SCHEDULE_SYNC"),
                                                platform::localizedString("UPDATES_CHECK_FOR")}));
  // Linking the account turns the third row from set-up into sync, and the running status disables
  // it. The planner is changed first, then refreshMenu() brings the change into the rows.
  planner->setExternalServiceAccountLinkedForGuideID(true, 7);
  planner->setGuideSyncStatusForGuideID(kestroval::ExternalServiceSyncManager::kInProgress, 7);
  drawer->refreshMenu();
  ASSERT_EQ(titles()[2], platform::localizedString("SYNC_MY_SCHEDULES"));
  EXPECT_TRUE(guideRows()[2]->disabled());
  EXPECT_EQ(guideRows()[2]->subtitle(), planner->syncStatusStringForGuideID(7));
  // A finished sync enables the row again, once the menu has been refreshed.
  planner->setGuideSyncStatusForGuideID(kestroval::ExternalServiceSyncManager::kDone, 7);
  drawer->refreshMenu();
  EXPECT_FALSE(guideRows()[2]->disabled());
}

}  // namespace
