// The tablet's grid of installed guides: its geometry in both orientations, the stored order, edit mode,
// deleting, turning the device and opening a guide.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/PopupNavigationViewController.h"
#include "app/screens/KTNavigationController.h"
#include "data/AppDatabase.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "demo-guides/DemoGuides.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/padgrid/GuideSelectMenuItem.h"
#include "home/padgrid/GuideSelectViewController_iPad.h"
#include "home/padgrid/TabletGuideGridInstaller.h"
#include "library/GuideOpeningSeams.h"
#include "library/GuideSelectRegistration.h"
#include "library/GuideSelectViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "support/InstalledGuide.h"
#include "support/KeptSnapshot.h"
#include "support/MainStackRoot.h"
#include "support/ScreenFixture.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTAppShell.h"

namespace fs = std::filesystem;
using kestroval::DataController;
using kestroval::GuideSelectViewController_iPad;
using kestroval::IconSpacingSpec;
using platform::InterfaceOrientation;

namespace {

// Counts starts, so the opening test can tell that the timer was started exactly once.
class GuideGridTimer : public kestroval::GuideTimerService {
 public:
  void startTimer() override { ++starts; }
  void stopTimer() override {}
  int starts = 0;
};

// A class of its own lets a cast tell the split view from other controllers on the stack.
class StandInSplitView : public platform::ViewController {};

class GuideGridTest : public support::ScreenFixture {
 protected:
  GuideGridTest() {
    useTablet();
    kestroval::KTAppShellParts::shared().makeSplitViewController = [] { return std::make_shared<StandInSplitView>(); };
    // The same updater is handed out whatever the argument, so its count covers every start in a
    // test. The lambda captures the fixture and reads the member when called.
    kestroval::NeighbourServices::shared().makeUpdateManager = [this](const std::string&) { return updater; };
  }

  // Listed guides (summary.xml only) with ids 1..count, named so that the list keeps id order.
  static void listGuides(int count) {
    for (int id = 1; id <= count; ++id) {
      char name[32];
      // The zero padding keeps text order equal to number order up to 99: "Guide 02" sorts before
      // "Guide 10", while "Guide 2" would sort after it.
      std::snprintf(name, sizeof name, "Guide %02d", id);
      support::writeSummaryXML("guide" + std::to_string(id), id, name);
    }
  }

  // Loads the guide list before making the screen, so guides have to be on disk before this call.
  // Each call replaces screen and nav with new ones, which lets a second call play a relaunch;
  // pointers taken from the first screen then belong to the old one.
  std::shared_ptr<GuideSelectViewController_iPad> show() {
    DataController::sharedDataController().loadMyGuides();
    screen = GuideSelectViewController_iPad::create();
    nav = support::showAsMainStackRoot(window, screen);
    window->layoutIfNeeded();
    return screen;
  }

  // Turns the window and lets the turn finish. A test that wants to look at the middle of a turn
  // has to call the rotation itself. A failed ASSERT here leaves only this helper, and the calling
  // test goes on.
  void turnTo(InterfaceOrientation orientation) {
    ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, orientation));
    support::runMainLoopFor(1);
  }

  // Reads the arranger's order, which is the order on screen, whereas tileOf() searches the
  // screen's own buttons by guide id.
  std::vector<int> tileIds() const {
    std::vector<int> ids;
    for (const auto& tile : screen->menuItemOrganizer()->menuItemsArray()) ids.push_back(tile->menuItemButtonId());
    return ids;
  }

  // Null once the guide is gone, so a caller that dereferences the result has to be sure the tile
  // is still there.
  std::shared_ptr<kestroval::MenuItemButton> tileOf(int guideId) const {
    for (const auto& tile : screen->guideButtons())
      if (tile->menuItemButtonId() == guideId) return tile;
    return nullptr;
  }

  // The null target view asks for window coordinates, which is what the touch helpers take.
  static platform::Point centreInWindow(const platform::View& view) {
    return view.convertPointToView({view.bounds().size.width / 2, view.bounds().size.height / 2}, nullptr);
  }

  // Holds a tile long enough to lift it and moves it onto another tile's place.
  void dragTileOnto(const kestroval::MenuItemButton& tile, const kestroval::MenuItemButton& target) {
    // Both centres are read before the finger goes down, because the tiles make room and shift
    // during the drag.
    auto from = centreInWindow(tile);
    auto to = centreInWindow(target);
    auto touch = platform::Touches::begin(*window, from);
    // Longer than the 0.7 seconds a long press takes, so the tile is lifted before the first move.
    platform::Touches::wait(0.8);
    // Twenty equal steps: step 10 is halfway and step 20 lands exactly on the target's centre. The
    // arranger sees a path, not one jump.
    for (int step = 1; step <= 20; ++step)
      platform::Touches::move(*window, touch, {from.x + (to.x - from.x) * step / 20, from.y + (to.y - from.y) * step / 20});
    platform::Touches::end(*window, touch);
    support::runMainLoopFor(1);
  }

  // Gives an empty string when no alert is up, so a missing alert fails the comparison instead of
  // dereferencing null.
  static std::string visibleAlertTitle() {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }

  std::shared_ptr<GuideSelectViewController_iPad> screen;
  std::shared_ptr<platform::NavigationController> nav;
  std::shared_ptr<GuideGridTimer> updater = std::make_shared<GuideGridTimer>();
};

TEST(GuideGridSpacing, EachOrientationHasItsPageShape) {
  struct Case {
    InterfaceOrientation orientation;
    unsigned index;
    platform::Point origin;  // on pages 768 (portrait) or 1024 (landscape) wide
  };
  // A portrait page holds 4 columns by 3 rows at a pitch of 180 by 200, a landscape page 5 by 2 at
  // 198 by 200. In portrait, index 5 is column 1, row 1, at (243, 200), index 11 is the last tile
  // of the page, and index 12 starts the next page at 63 + 768. In landscape, index 9 is the last
  // tile of the page and index 10 opens the second.
  const Case cases[] = {
      {InterfaceOrientation::Portrait, 0, {63, 0}},
      {InterfaceOrientation::Portrait, 5, {63 + 180, 200}},
      {InterfaceOrientation::PortraitUpsideDown, 11, {63 + 540, 400}},
      {InterfaceOrientation::Portrait, 12, {63 + 768, 0}},
      {InterfaceOrientation::LandscapeLeft, 4, {63 + 792, 0}},
      {InterfaceOrientation::LandscapeRight, 9, {63 + 792, 200}},
      {InterfaceOrientation::LandscapeLeft, 10, {63 + 1024, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const IconSpacingSpec& spacing = kestroval::spacingSpecForInterfaceOrientation(c.orientation);
    // The page width has to match the orientation, as it is what moves a tile on the second page
    // to the right.
    const double width = platform::isLandscape(c.orientation) ? 1024 : 768;
    EXPECT_EQ(spacing.originForTileAtIndexPageWidth(c.index, width).x, c.origin.x);
    EXPECT_EQ(spacing.originForTileAtIndexPageWidth(c.index, width).y, c.origin.y);
  }
  EXPECT_EQ(kestroval::kPortraitIconSpacingSpec.rows(), 3u);
  EXPECT_EQ(kestroval::kLandscapeIconSpacingSpec.rows(), 2u);
}

// The grid on screen: where tiles rest, how many pages, and the arranger's idea of the pages.
TEST_F(GuideGridTest, TheGridPlacesTilesAndCountsPagesInBothOrientations) {
  struct Case {
    const char* name;
    int guides;
    bool landscape;
    int lastTileX, lastTileY;
    int pages;
  };
  // The last tile shows the whole layout. With 10 guides its index is 9: in portrait 9 = 2 * 4 +
  // 1, so row 2, column 1; in landscape 9 = 1 * 5 + 4, so row 1, column 4. With 13 in portrait or
  // 11 in landscape it is the first tile of a second page.
  const Case cases[] = {
      {"13 in portrait", 13, false, 63 + 768, 0, 2},
      {"10 in portrait", 10, false, 63 + 180, 400, 1},
      {"10 in landscape", 10, true, 63 + 792, 200, 1},
      {"11 in landscape", 11, true, 63 + 1024, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one sandbox. Without emptying it the 13 guides of the first case would still
    // be listed in the second, which expects 10.
    fs::remove_all(platform::Sandbox::documents());
    fs::create_directories(platform::Sandbox::documents());
    listGuides(c.guides);
    show();
    if (c.landscape) turnTo(InterfaceOrientation::LandscapeLeft);
    const auto& tiles = screen->menuItemOrganizer()->menuItemsArray();
    ASSERT_EQ(tiles.size(), static_cast<size_t>(c.guides));
    EXPECT_EQ(tiles.back()->frame().origin.x, c.lastTileX);
    EXPECT_EQ(tiles.back()->frame().origin.y, c.lastTileY);
    // A tile's tag is 1000 plus its index, so the last of 13 has 1012.
    EXPECT_EQ(tiles.back()->tag(), 1000 + c.guides - 1);
    EXPECT_EQ(screen->pageControl()->numberOfPages(), c.pages);
    // A single page needs no dots, so the control shows only from two pages on.
    EXPECT_EQ(screen->pageControl()->isHidden(), c.pages < 2);
    EXPECT_EQ(screen->myGuidesView()->contentSize().width, c.pages * screen->myGuidesView()->bounds().size.width);
    // The arranger turns pages over the same pages the grid shows.
    EXPECT_EQ(screen->menuItemOrganizer()->totalPages(), c.pages);
    EXPECT_EQ(screen->menuItemOrganizer()->columns(), c.landscape ? 5 : 4);
    EXPECT_FALSE(screen->myGuidesView()->isHidden());
    EXPECT_TRUE(screen->noGuidesViewContainer()->isHidden());
    // The window outlives the case, and the next one expects to start in portrait.
    if (c.landscape) turnTo(InterfaceOrientation::Portrait);
  }
}

TEST_F(GuideGridTest, WithoutGuidesTheWayToTheCatalogShows) {
  // No guide was written, so the list is empty and the grid gives way to the container with the
  // catalog button.
  show();
  EXPECT_FALSE(screen->noGuidesViewContainer()->isHidden());
  EXPECT_TRUE(screen->myGuidesView()->isHidden());
  EXPECT_EQ(screen->getGuideButton()->currentTitle(), "Get your first guide");
  EXPECT_TRUE(screen->pageControl()->isHidden());
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "guide-grid-empty.png");
}

TEST_F(GuideGridTest, ScrollingMovesThePageDotsAndADotTurnsThePage) {
  listGuides(13);
  show();
  auto grid = screen->myGuidesView();
  // 768 is one portrait page, so this offset puts the second page, number 1, in view.
  grid->setContentOffset({768, 0});
  EXPECT_EQ(screen->pageControl()->currentPage(), 1);
  // Setting the dot does not turn the page by itself; changePage() then reads the dot and scrolls
  // the grid back to it.
  screen->pageControl()->setCurrentPage(0);
  screen->changePage();
  support::runMainLoopFor(1);
  EXPECT_EQ(grid->contentOffset().x, 0);
  EXPECT_EQ(screen->pageControl()->currentPage(), 0);
}

TEST_F(GuideGridTest, TheBadgeShowsWhileAConnectionRequestWaits) {
  // The connections live in this database, so it has to be ready before the screen and the calls
  // below use it.
  ASSERT_TRUE(kestroval::AppDatabase::prepare({}));
  show();
  EXPECT_TRUE(screen->badge()->isHidden());
  kestroval::KTUserConnection request;
  request.userID = "u1";
  request.state = kestroval::KTUserConnection::kStateInbound;
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections({request}));
  // The badge is brought up to date by this notification, which the test posts itself after each
  // change to the stored connections.
  platform::NotificationCenter::defaultCenter().post(kestroval::kConnectionsChangedNotification, nullptr);
  EXPECT_FALSE(screen->badge()->isHidden());
  EXPECT_TRUE(screen->badge()->image());
  // The badge is sized as well as shown: a visible badge with no width would not be seen.
  EXPECT_EQ(screen->badge()->frame().size.width, 13);
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().deleteUserConnections({request}));
  platform::NotificationCenter::defaultCenter().post(kestroval::kConnectionsChangedNotification, nullptr);
  EXPECT_TRUE(screen->badge()->isHidden());
}

// Remembers the name it was registered under, so a popup can be told by name without the real
// tutorial or about screens.
class NamedPopupScreen : public platform::ViewController {
 public:
  explicit NamedPopupScreen(std::string name) : name(std::move(name)) {}
  std::string name;
};

// The popup the main stack shows now: its first screen's class name and its size.
std::pair<std::string, platform::Size> shownPopup(const platform::NavigationController& main) {
  // An empty name means no popup at all, and "?" a popup holding some other screen, so a failure
  // shows which of the two happened.
  auto popup = std::dynamic_pointer_cast<kestroval::PopupNavigationViewController>(main.presentedViewController());
  if (!popup) return {"", {}};
  auto screen = std::dynamic_pointer_cast<NamedPopupScreen>(popup->viewControllers().front());
  return {screen ? screen->name : "?", popup->customSize()};
}

TEST_F(GuideGridTest, TheTutorialPopsUpOnceOnTheFirstLaunchAndAboutOnATap) {
  auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
  for (const char* name : {"TutorialViewController", "AboutViewController"})
    registry.registerScreen(name, [name] { return std::make_shared<NamedPopupScreen>(name); });
  // Looks nav up on each call, so it also serves the navigation controller made by the second
  // show().
  kestroval::KTAppShell::shared().navigationController = [this] { return nav; };
  show();
  // The two waits bracket the delay: nothing after 0.3 seconds, the tutorial after 0.4.
  support::runMainLoopFor(0.3);
  EXPECT_EQ(shownPopup(*nav).first, "");
  support::runMainLoopFor(0.1);
  auto [tutorial, tutorialSize] = shownPopup(*nav);
  EXPECT_EQ(tutorial, "TutorialViewController");
  EXPECT_EQ(tutorialSize.width, 540);
  EXPECT_EQ(tutorialSize.height, 620);
  // The mark of the first launch is stored as the text "true", not as a boolean.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey("appFirstLaunch"), "true");
  nav->dismissViewControllerAnimatedCompletion(false);
  support::runMainLoopFor(1);

  // Takes the old screen off the window before a new one is made. The user defaults stay, so this
  // show() counts as a later launch and a full second passes without a tutorial.
  window->setRootViewController(nullptr);
  show();
  support::runMainLoopFor(1);
  EXPECT_EQ(shownPopup(*nav).first, "");
  platform::Touches::tap(*screen->aboutButton());
  support::runMainLoopFor(1);
  auto [about, aboutSize] = shownPopup(*nav);
  EXPECT_EQ(about, "AboutViewController");
  EXPECT_EQ(aboutSize.width, 320);
  EXPECT_EQ(aboutSize.height, 568);
}

TEST_F(GuideGridTest, BothCatalogButtonsPresentANewCatalogEachTime) {
  int made = 0;
  // Counts the catalogs made: a screen that kept its first catalog and presented it again would
  // leave the count at 1.
  kestroval::GuideOpeningSeams::shared().makeStoreNavigationController = [&made] {
    ++made;
    return std::make_shared<platform::ViewController>();
  };
  show();
  platform::Touches::tap(*screen->getGuideButton());
  support::runMainLoopFor(1);
  EXPECT_EQ(made, 1);
  // Holding on to the first catalog keeps it alive, so the second cannot turn up at the same
  // address and the comparison at the end means something.
  auto first = screen->presentedViewController();
  ASSERT_TRUE(first);
  screen->dismissViewControllerAnimatedCompletion(false);
  support::runMainLoopFor(1);
  // With a guide in the list the other catalog button is tried. The list is reloaded under the
  // same screen, without another show().
  listGuides(1);
  DataController::sharedDataController().loadMyGuides();
  platform::Touches::tap(*screen->downloadButton());
  support::runMainLoopFor(1);
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(screen->presentedViewController());
  EXPECT_NE(screen->presentedViewController(), first);
}

TEST_F(GuideGridTest, GuidesWithoutAStoredPlacementComeFirstAndThenAllArePlaced) {
  listGuides(4);
  // The placement maps a guide's id, as text, to its index in the grid. Guides 1 and 3 are left
  // out on purpose, as if installed since the order was last saved.
  kestroval::StorageArchive::setObjectWithKey({{"2", 0}, {"4", 1}}, GuideSelectViewController_iPad::kGuideSelectMenuKey);
  show();
  auto ids = tileIds();
  ASSERT_EQ(ids.size(), 4u);
  // The two new guides lead (in either order), the placed ones follow in their order.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.begin() + 2), (std::set<int>{1, 3}));
  EXPECT_EQ(ids[2], 2);
  EXPECT_EQ(ids[3], 4);
  // Showing the grid also writes the order back, now for all four guides: 2 moves from index 0 to
  // 2 and 4 from 1 to 3.
  auto stored = kestroval::StorageArchive::getObjectForKey(GuideSelectViewController_iPad::kGuideSelectMenuKey);
  ASSERT_TRUE(stored);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ((*stored)[std::to_string(ids[i])], static_cast<int>(i));
}

TEST_F(GuideGridTest, ALongPressOfSevenTenthsOfASecondStartsEditModeAndABackgroundTapEndsIt) {
  listGuides(3);
  show();
  auto tile = tileOf(1);
  auto touch = platform::Touches::begin(*window, centreInWindow(*tile));
  // Together the two waits make 0.75 seconds: 0.65 is still short of the 0.7 needed, and 0.1 more
  // passes it while the finger stays down.
  platform::Touches::wait(0.65);
  EXPECT_FALSE(screen->menuItemOrganizer()->isDraggable());
  platform::Touches::wait(0.1);
  EXPECT_TRUE(screen->menuItemOrganizer()->isDraggable());
  platform::Touches::end(*window, touch);
  support::runMainLoopFor(1);
  // Lifting the finger opens nothing and keeps edit mode: delete buttons, Done in place of the menu button.
  EXPECT_FALSE(screen->progressOverlay());
  for (const auto& each : screen->guideButtons()) EXPECT_TRUE(each->deleteButton());
  EXPECT_EQ(screen->doneButtonContainerView()->alpha(), 1);
  EXPECT_FALSE(screen->doneButtonContainerView()->isHidden());
  EXPECT_EQ(screen->contextMenuButton()->alpha(), 0);

  // A button is not the background.
  platform::Touches::tap(*screen->downloadButton());
  EXPECT_TRUE(screen->menuItemOrganizer()->isDraggable());
  // A point low on the page, well below the three tiles, which all lie in the first row.
  platform::Touches::tap(*window, {700, 990});
  support::runMainLoopFor(1);
  EXPECT_FALSE(screen->menuItemOrganizer()->isDraggable());
  EXPECT_EQ(screen->doneButtonContainerView()->alpha(), 0);
  // A tile may keep its dance enabled as long as it is not dancing; only both together would mean
  // that edit mode left it moving.
  for (const auto& each : screen->guideButtons()) EXPECT_FALSE(each->enabledDance() && each->isDancing());

  // Going to the background ends it too.
  platform::Touches::longPress(*tile);
  ASSERT_TRUE(screen->menuItemOrganizer()->isDraggable());
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification, nullptr);
  // Checked without running the main loop: edit mode has to end while the notification is being
  // delivered.
  EXPECT_FALSE(screen->menuItemOrganizer()->isDraggable());
}

TEST_F(GuideGridTest, ADraggedTileKeepsItsNewPlaceAfterARelaunch) {
  listGuides(3);
  show();
  ASSERT_EQ(tileIds(), (std::vector<int>{1, 2, 3}));
  // Guide 1 goes from index 0 to index 2 and the other two close up, giving 2, 3, 1.
  dragTileOnto(*tileOf(1), *tileOf(3));
  // Letting go of a dragged tile must not count as a tap that opens its guide.
  EXPECT_FALSE(screen->progressOverlay());
  EXPECT_EQ(tileIds(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(tileOf(1)->frame().origin.x, 63 + 2 * 180);

  // A fresh screen, as after a relaunch.
  window->setRootViewController(nullptr);
  show();
  // The new screen has only the saved placement to go by; by name the order would be 1, 2, 3
  // again.
  EXPECT_EQ(tileIds(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(tileOf(1)->frame().origin.x, 63 + 2 * 180);
}

// The tablet's edit mode asks no confirmation: the delete button removes the guide at once.
TEST_F(GuideGridTest, DeletingATileRemovesTheGuideAndItsPlacementWithoutAsking) {
  listGuides(3);
  show();
  // The delete buttons come with edit mode, so the long press has to be first.
  platform::Touches::longPress(*tileOf(2));
  auto deleteButton = tileOf(2)->deleteButton();
  ASSERT_TRUE(deleteButton);
  deleteButton->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
  EXPECT_EQ(tileIds(), (std::vector<int>{1, 3}));
  // Deleting has to reach the folder, the guide list, the saved placement and the screen's own
  // arrays. One left behind would bring the guide back or leave a gap, so each is checked, with
  // guide 1 as proof that its neighbour is untouched.
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "guide2"));
  EXPECT_TRUE(fs::exists(platform::Sandbox::documents() / "guide1"));
  EXPECT_FALSE(DataController::sharedDataController().guideForId(2));
  auto stored = kestroval::StorageArchive::getObjectForKey(GuideSelectViewController_iPad::kGuideSelectMenuKey);
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->contains("2"));
  EXPECT_TRUE(stored->contains("1"));
  // Guide 3 moves up from index 2 to 1, so its tag drops from 1002 to 1001 to stay in step with
  // its place.
  EXPECT_EQ(screen->menuItemOrganizer()->menuItemsArray()[1]->tag(), 1001);
  EXPECT_EQ(screen->guideButtons().size(), 2u);
  EXPECT_EQ(screen->menuItemsArray().size(), 2u);
}

// A bundle that failed its check is reported on the tablet as on the phone.
TEST_F(GuideGridTest, AnInvalidBundleIsReportedAndTypeTwoRemovesTheGuide) {
  listGuides(2);
  show();
  // The notification names the guide by its product ID, which is its folder name here, not by its
  // numeric id.
  auto post = [](int type) {
    platform::NotificationCenter::defaultCenter().post(kestroval::kGuideSummaryInvalidGuideBundleNotification, nullptr,
                                                       {{"guideProductID", "guide1"}, {"invalidType", type}});
  };
  // Type 1 is only reported: the guide stays in the grid.
  post(1);
  EXPECT_EQ(visibleAlertTitle(), "Guide incomplete");
  EXPECT_EQ(tileIds(), (std::vector<int>{1, 2}));
  // The first alert has to go, or the next title read could still be its own.
  platform::AlertView::visibleAlertView()->pressButtonAtIndex(0);
  // Type 2 also takes the guide's tile and folder away. The main loop runs before the checks so
  // that the removal can finish.
  post(2);
  support::runMainLoopFor(1);
  EXPECT_EQ(visibleAlertTitle(), "Guide could not be installed");
  EXPECT_EQ(tileIds(), (std::vector<int>{2}));
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "guide1"));
}

TEST_F(GuideGridTest, TurningCrossFadesTheTilesAndBringsBackAnOpenPopover) {
  // The factory has to be in place before loadContextMenu(), which uses it to fill the popover
  // asked for below.
  kestroval::KTAppShellParts::shared().makeContextMenu = [] { return std::make_shared<platform::ViewController>(); };
  kestroval::KTAppManager::sharedManager().loadContextMenu();
  listGuides(11);
  show();
  auto popover = kestroval::KTAppManager::sharedManager().popOverController();
  ASSERT_TRUE(popover);
  screen->showContextMenu();
  ASSERT_TRUE(popover->isPopoverVisible());
  // A copy, not a reference: it keeps the old tiles alive after the screen lets go of them, so
  // their missing superview can be checked later.
  auto before = screen->guideButtons();

  // Calls the rotation directly instead of turnTo(), which would run the main loop until the turn
  // is over and the fading tiles are gone.
  ASSERT_TRUE(platform::ViewController::rotateWindowToInterfaceOrientation(*window, InterfaceOrientation::LandscapeRight));
  // While the turn runs the old tiles fade out at places of the new pitches with the old page shape.
  ASSERT_EQ(screen->deadGuideButtons().size(), 11u);
  EXPECT_EQ(screen->deadGuideButtons()[10]->alpha(), 0);
  // Index 4 still counts in rows of four, so it is column 0 of row 1, at (63, 200). In the new
  // landscape shape the same index is column 4 of row 0, at 63 + 792.
  EXPECT_EQ(screen->deadGuideButtons()[4]->frame().origin.x, 63 + 0 * 198);
  EXPECT_EQ(screen->deadGuideButtons()[4]->frame().origin.y, 200);
  // The popover is closed for the turn, and this flag is what remembers to open it again
  // afterwards.
  EXPECT_TRUE(screen->wasPopoverVisibleBeforeOrientationChange());
  EXPECT_FALSE(popover->isPopoverVisible());
  support::runMainLoopFor(1);

  EXPECT_TRUE(screen->deadGuideButtons().empty());
  for (const auto& old : before) EXPECT_FALSE(old->superview());
  const auto& tiles = screen->guideButtons();
  ASSERT_EQ(tiles.size(), 11u);
  EXPECT_EQ(tiles[10]->frame().origin.x, 63 + 1024);
  EXPECT_EQ(tiles[10]->alpha(), 1);
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 2);
  // The arranger keeps its own list of resting places. It has to follow the turn too, or a drag
  // would send tiles to portrait places.
  EXPECT_EQ(screen->menuItemOrganizer()->truePositionsArray()[10].x, 63 + 1024);
  EXPECT_TRUE(popover->isPopoverVisible());

  // Closed by hand before the second turn, so the turn must leave it closed: only a popover that
  // was open comes back.
  popover->dismissPopoverAnimated(false);
  turnTo(InterfaceOrientation::Portrait);
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 1);
  // All 11 tiles fit on one portrait page of 12, and index 10 is column 2 of row 2.
  EXPECT_EQ(screen->guideButtons()[10]->frame().origin.x, 63 + 2 * 180);
}

TEST_F(GuideGridTest, ATapOpensTheGuideAndShowsTheSplitViewAfterTheLoad) {
  auto builder = support::installedGuide("expo", 7, "Expo");
  builder.write();
  // The manifest and the files it names let the guide past the check for missing files, which
  // stops the bare guide in a later test.
  builder.writeManifest({"guide.db", "summary.xml"});
  show();
  platform::Touches::tap(*tileOf(7));
  ASSERT_TRUE(screen->progressOverlay());
  // Waits until the overlay is gone or has finished its work, for 10 seconds at most. The two
  // seconds after that leave time for the split view to be pushed.
  platform::RunLoop::main().runUntil([&] { return !screen->progressOverlay() || !screen->progressOverlay()->isExecuting(); }, 10);
  support::runMainLoopFor(2);
  auto split = std::dynamic_pointer_cast<StandInSplitView>(nav->topViewController());
  ASSERT_TRUE(split);
  EXPECT_EQ(kestroval::KTAppManager::sharedManager().splitViewController(), split);
  bool flipped = false;
  // The flip cannot be seen once it is over, so it is looked for in the record of animations: a
  // transition of 0.7 seconds turning from the right.
  for (const auto& record : platform::View::recordedAnimations()) {
    flipped = flipped || (record.kind == platform::AnimationRecord::Kind::Transition && record.duration == 0.7 &&
                          (record.options & platform::AnimationOptions::TransitionFlipFromRight) != 0);
  }
  EXPECT_TRUE(flipped);
  EXPECT_EQ(updater->starts, 1);

  // Coming back closes the guide.
  nav->popToRootViewControllerAnimated(false);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(kestroval::GuideDataManager::sharedGuideDataManager().guideIsLoaded());
}

// The tablet takes the phone's gates: an application too old for the guide, and a guide missing its files.
TEST_F(GuideGridTest, TheGatesStopATapBeforeTheLoad) {
  std::vector<std::string> rebuilt;
  kestroval::GuideOpeningSeams::shared().reconstructGuideWithStoreNavigationController =
      [&rebuilt](const auto& guide, const auto&) { rebuilt.push_back(guide->productIdentifier.value_or("")); };
  auto builder = support::installedGuide("expo", 7, "Expo");
  builder.write();
  builder.writeManifest({"guide.db", "summary.xml"});
  // Only a summary is written, with no database or manifest, so this guide is listed but lacks its
  // files.
  support::writeSummaryXML("bare", 8, "Bare");
  show();
  // Set after show(), since show() loads the list from disk. The number is meant to be higher than
  // any version the application has.
  DataController::sharedDataController().guideForId(7)->minAppVersion = 999999;
  platform::Touches::tap(*tileOf(7));
  EXPECT_EQ(visibleAlertTitle(), "Update needed");
  EXPECT_FALSE(screen->progressOverlay());
  // The alert has to be closed before the second tile is tapped.
  platform::AlertView::visibleAlertView()->pressButtonAtIndex(0);
  platform::Touches::tap(*tileOf(8));
  // Only the bare guide is handed over for rebuilding; guide 7 was stopped by its version before
  // it came that far.
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"bare"}));
  EXPECT_FALSE(screen->progressOverlay());
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(GuideGridTest, WithoutASplitViewNothingIsPushed) {
  // Takes away the factory that the fixture's constructor installed, before the tap can use it.
  kestroval::KTAppShellParts::shared().makeSplitViewController = nullptr;
  auto builder = support::installedGuide("expo", 7, "Expo");
  builder.write();
  builder.writeManifest({"guide.db", "summary.xml"});
  show();
  platform::Touches::tap(*tileOf(7));
  // Waits just as long as the test that does get its split view, so an empty result is not merely
  // a load still under way.
  platform::RunLoop::main().runUntil([&] { return !screen->progressOverlay() || !screen->progressOverlay()->isExecuting(); }, 10);
  support::runMainLoopFor(2);
  EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(GuideGridTest, ADownloadingGuidesTileShowsItsProgressAndOpensNothing) {
  listGuides(1);
  DataController::sharedDataController().loadMyGuides();
  // The flag goes on the listed guide between loading the list and making the screen. show() does
  // both in one go, which is why its steps are written out here.
  DataController::sharedDataController().myGuides().at(0)->setDownloading(true);
  screen = GuideSelectViewController_iPad::create();
  nav = kestroval::KTNavigationController::createWithRootViewController(screen);
  window->setRootViewController(nav);
  platform::RunLoop::main().runUntilIdle();
  auto item = screen->menuItemsArray().at(0);
  EXPECT_FALSE(item->progressBarView()->isHidden());
  EXPECT_FALSE(tileOf(1)->isEnabled());
  item->guideSummaryDownloadProgressDidUpdate(*item->guide(), 0);
  // No progress still shows a bar 10 points wide, and full progress, checked below, stops 2 points
  // short of the track's width.
  EXPECT_EQ(item->progressBarView()->frame().size.width, 10);
  item->guideSummaryDownloadProgressDidUpdate(*item->guide(), 1);
  EXPECT_EQ(item->progressBarView()->frame().size.width, item->progressTrackView()->frame().size.width - 2);
  // Leaves the bar part of the way along for the picture.
  item->guideSummaryDownloadProgressDidUpdate(*item->guide(), 0.4f);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "guide-grid-downloading.png");
  // The disabled tile would not take a tap, so the launch is called directly to check that it
  // refuses by itself.
  screen->launchGuide(*tileOf(1));
  EXPECT_FALSE(screen->progressOverlay());
  // The guide list is shared, so the mark is taken off again at the end.
  DataController::sharedDataController().myGuides().at(0)->setDownloading(false);
}

TEST_F(GuideGridTest, ATabletStartsOnTheGridAndAPhoneOnTheList) {
  kestroval::registerGuideSelectScreen();
  kestroval::installTabletGuideGrid();
  // One and the same factory is called before and after the switch to the phone. It has to look at
  // the device on each call, not once when it is installed.
  auto& makeRoot = kestroval::KTAppShellParts::shared().makeRootViewController;
  EXPECT_TRUE(std::dynamic_pointer_cast<GuideSelectViewController_iPad>(makeRoot()));
  platform::Screen::usePhone();
  platform::Application::sharedApplication().resetForTesting();
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::GuideSelectViewController>(makeRoot()));
}

TEST_F(GuideGridTest, TheDemoGuidesShowAsTilesInBothOrientations) {
  for (const auto& demo : demoguides::demoGuides())
    demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
  show();
  const size_t count = demoguides::demoGuides().size();
  ASSERT_EQ(screen->guideButtons().size(), count);
  for (auto orientation : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft}) {
    // The grid comes up in portrait, so only the landscape round needs a turn.
    if (orientation != InterfaceOrientation::Portrait) turnTo(orientation);
    window->layoutIfNeeded();
    auto shot = window->snapshot();
    ASSERT_TRUE(shot);
    support::keepSnapshot(*shot, platform::isLandscape(orientation) ? "guide-grid-landscape.png" : "guide-grid-portrait.png");
    for (const auto& item : screen->menuItemsArray()) {
      SCOPED_TRACE(item->guide()->name.value_or(""));
      auto icon = item->guideImageButton()->currentBackgroundImage();
      ASSERT_TRUE(icon);
      EXPECT_FALSE(item->titleLabel()->text().empty());
      // The logo keeps its proportions: the button it fills has the picture's.
      auto button = item->guideImageButton()->frame().size;
      // The two ratios may differ by 0.02: a picture twice as wide as high passes with a button
      // ratio from 1.98 to 2.02.
      EXPECT_NEAR(button.width / button.height, icon->size().width / icon->size().height, 0.02);
    }
    // Every tile lies inside the grid's first page.
    for (const auto& tile : screen->guideButtons()) {
      // Tile places run on across the pages, so one on a second landscape page would start at 63 +
      // 1024 and fail this check.
      auto frame = tile->frame();
      EXPECT_LE(frame.origin.x + frame.size.width, screen->myGuidesView()->bounds().size.width);
      EXPECT_LE(frame.origin.y + frame.size.height, screen->myGuidesView()->bounds().size.height);
    }
  }
  // The status bar's light text and the light menu icon each stand on a dark ground.
  {
    auto menu = screen->contextMenuButton();
    ASSERT_TRUE(menu);
    menu->setHidden(false);  // shown whenever the drawer has rows; this fixture has no drawer
    auto shot = window->snapshot();
    ASSERT_TRUE(shot);
    const double scale = shot->scale();
    // Takes a point of the window, scales it to the picture's pixels and calls it dark when red,
    // green and blue add up to less than 1 of a possible 3.
    auto darkAt = [&](platform::Point p) {
      platform::Color c = shot->colorAtPixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
      return c.red() + c.green() + c.blue() < 1.0;
    };
    EXPECT_TRUE(darkAt({5, 10}));
    platform::Rect plate = menu->convertRectToView(menu->bounds(), nullptr);
    // Three points inside the button's left edge is dark and six points outside is not, so the
    // dark ground belongs to the button and is not just a dark bar behind it.
    EXPECT_TRUE(darkAt({plate.minX() + 3, plate.midY()}));
    EXPECT_FALSE(darkAt({plate.minX() - 6, plate.midY()}));
  }
  // Edit mode: delete buttons on the tiles, Done in place of the menu button.
  platform::Touches::longPress(*screen->guideButtons().at(1));
  support::runMainLoopFor(1);
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "guide-grid-editing.png");
  EXPECT_FALSE(screen->doneButtonContainerView()->isHidden());
}

}  // namespace
