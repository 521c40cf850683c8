/*
 * Checks the home screen from its pure rules up to a person's drag. The first tests call static
 * functions for slot geometry, item order, sponsor display time and folder limits with tables of
 * values. The fixture tests fill the builder with items and sponsors, open the guide and then show
 * the home, in that order, because the screen is built from what the guide holds. They follow taps
 * and drops through to the screen that opens or the order that is stored. The last groups cover
 * analytics, simulated touches and builds for a single guide.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/StorageArchive.h"
#include "app/AnalyticsLogger.h"
#include "app/routing/KTURLManager.h"
#include "home/CategoryViewController.h"
#include "platform/system/AnalyticsTracker.h"
#include "home/HomeFixture.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/View.h"
#include "ui/KTPageControl.h"
#include "ui/KTTutorialManager.h"
#include "platform/kit/Label.h"
#include "platform/graphics/Font.h"

namespace {

using hometest::HomeFixture;
using kestroval::MenuItem;
using kestroval::MenuViewController;
using platform::Rect;

TEST(HomeGridGeometry, ColumnsRowsAndSlotSizesForPhoneSizes) {
  struct Case {
    double width, height;
    int columns, rows;
    int columnWidth, rowHeight;
  };
  // The margin comes off both sides, and as many slots fit as can each be more than 90 points. For
  // 320 x 412, 320 - 40 = 280 gives 3 columns of 93.3 and 412 - 48 = 364 gives 4 rows of 91.
  // Exactly 90 points left, as in 130 x 138, is too little for one slot, while 91 gives one. With
  // no slots the sizes are 0 too.
  for (auto c : {Case{320, 412, 3, 4, 93, 91}, Case{320, 324, 3, 3, 93, 92}, Case{375, 500, 3, 5, 111, 90},
                 Case{414, 600, 4, 6, 93, 92}, Case{100, 100, 0, 0, 0, 0}, Case{130, 138, 0, 0, 0, 0}, Case{131, 139, 1, 1, 91, 91}}) {
    auto view = platform::View::create(Rect(0, 0, c.width, c.height));
    platform::Point margin{20, 24};
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(MenuViewController::numberOfColumnsPerPageWithViewMargin(*view, margin), c.columns);
    EXPECT_EQ(MenuViewController::numberOfRowsPerPageWithViewMargin(*view, margin), c.rows);
    // The cast drops the fraction: 375 - 40 = 335 over 3 columns is 111.67, compared as 111.
    EXPECT_EQ(static_cast<int>(MenuViewController::columnWidthForPageWithViewMargin(*view, margin)), c.columnWidth);
    EXPECT_EQ(static_cast<int>(MenuViewController::rowHeightForPageWithViewMargin(*view, margin)), c.rowHeight);
  }
}

std::vector<std::shared_ptr<const MenuItem>> itemsWithIds(std::initializer_list<int> ids) {
  std::vector<std::shared_ptr<const MenuItem>> items;
  for (int id : ids) {
    auto item = std::make_shared<MenuItem>();
    item->id = id;
    items.push_back(item);
  }
  return items;
}

TEST(HomeGridOrder, PlacedItemsFirstThenTheRestInRankOrder) {
  struct Case {
    std::map<int, int> stored;
    std::vector<int> expected;
  };
  // stored maps an item's id to its rank. With {1: 5, 2: 2}, item 2 comes before item 1, and item
  // 3, which has no rank, goes last. Equal ranks keep the incoming order, and an id with no item,
  // such as 99, is ignored.
  for (const auto& c : {Case{{}, {1, 2, 3}}, Case{{{1, 5}, {2, 2}}, {2, 1, 3}}, Case{{{1, 4}, {2, 4}}, {1, 2, 3}},
                        Case{{{99, 0}, {3, 1}}, {3, 1, 2}}, Case{{{3, 0}, {1, 1}, {2, 2}}, {3, 1, 2}}}) {
    auto sorted = MenuViewController::sortMenuArrayWithSortDict(itemsWithIds({1, 2, 3}), c.stored);
    std::vector<int> ids;
    for (auto& item : sorted) ids.push_back(item->id);
    EXPECT_EQ(ids, c.expected);
  }
}

TEST(HomeSponsors, DisplayTimeFollowsTheWeight) {
  struct Case {
    std::optional<std::string> weight;
    double seconds;
  };
  // Whole numbers above 1 are taken as seconds. A weight that is missing, empty, not a number,
  // negative or 1 falls back to 10, so a sponsor of weight 1 stays longer than one of weight 5.
  for (const auto& c : {Case{"5", 5}, Case{"1", 10}, Case{"", 10}, Case{"heavy", 10}, Case{std::nullopt, 10},
                        Case{"2", 2}, Case{"-3", 10}}) {
    kestroval::Sponsor s;
    s.weight = c.weight;
    EXPECT_EQ(MenuViewController::sponsorDisplaySeconds(s), c.seconds) << c.weight.value_or("(none)");
  }
}

TEST(HomeFolders, LimitDecidesTheListScreen) {
  struct Case {
    std::string url;
    size_t children;
    bool list;
  };
  // Each unit of the limit allows three children: limit=2 accepts 6 and sends 7 to the list
  // screen. A limit of 0 is a real limit that one child already exceeds, while a negative, empty
  // or absent one means no limit.
  for (const auto& c : {Case{"kestroval://guide/7/folder/3?limit=2", 7, true},
                        Case{"kestroval://guide/7/folder/3?limit=2", 6, false},
                        Case{"kestroval://guide/7/folder/3", 40, false}, Case{"kestroval://guide/7/folder/3?limit=", 9, false},
                        Case{"kestroval://guide/7/folder/3?limit=-1", 1, false},
                        Case{"kestroval://guide/7/folder/3?limit=0", 1, true}}) {
    MenuItem folder;
    folder.url = c.url;
    EXPECT_EQ(MenuViewController::folderExceedsLimit(folder, c.children), c.list) << c.url << " " << c.children;
  }
}

class HomeScreenTest : public HomeFixture {
 protected:
  // The id, the name and the n parameter of the link carry the same number, so a test can tell
  // from the opened screen which item was launched.
  void addItems(int count) {
    for (int i = 1; i <= count; ++i)
      builder.menuItem({.id = i, .name = "Item " + std::to_string(i), .url = "kestroval://guide/7/schedule/?n=" + std::to_string(i)});
  }
};

TEST_F(HomeScreenTest, TheGridPlacesIconsByTheFormulas) {
  addItems(13);
  openGuide();
  auto home = showHome();
  auto scroll = home->scrollView();
  int columns = MenuViewController::numberOfColumnsPerPageWithViewMargin(*scroll, {20, 24});
  int rows = MenuViewController::numberOfRowsPerPageWithViewMargin(*scroll, {20, 24});
  // Slot sizes are cut to whole points before they are multiplied. Keeping the fractions would
  // make the expected frames drift away from the real ones along a row.
  int cw = static_cast<int>(MenuViewController::columnWidthForPageWithViewMargin(*scroll, {20, 24}));
  int rh = static_cast<int>(MenuViewController::rowHeightForPageWithViewMargin(*scroll, {20, 24}));
  ASSERT_EQ(columns, 3);
  int perPage = columns * rows;
  const auto& icons = home->menuItemOrganizer()->menuItemsArray();
  ASSERT_EQ(icons.size(), 13u);
  for (int k = 0; k < 13; ++k) {
    int page = k / perPage, rest = k % perPage;
    // With a slot width of 93 the icon is inset by (93 - 60) / 2 = 16 in integer division, so icon
    // 1 starts at x = 20 + 93 + 16 = 129. There is no such centring vertically.
    Rect expected(20 + (rest % columns) * cw + (cw - 60) / 2 + page * 320, 24 + (rest / columns) * rh, 60, 50);
    EXPECT_EQ(icons[static_cast<size_t>(k)]->frame(), expected) << k;
  }
  // Rounds up, so a partly filled last page still counts.
  int pages = (13 + perPage - 1) / perPage;
  EXPECT_EQ(home->pageControl()->numberOfPages(), pages);
  EXPECT_EQ(home->pageControl()->isHidden(), pages == 1);
  // The content is 20 points wider than its pages and 20 points taller than the frame.
  EXPECT_EQ(scroll->contentSize().width, 20 + pages * 320.0);
  EXPECT_EQ(scroll->contentSize().height, scroll->frame().size.height + 20);
}

TEST_F(HomeScreenTest, AnEmptyHomeHasOneHiddenPage) {
  openGuide();
  auto home = showHome();
  EXPECT_TRUE(home->menuItemOrganizer()->menuItemsArray().empty());
  // Even without icons the page count does not fall to 0.
  EXPECT_EQ(home->pageControl()->numberOfPages(), 1);
  EXPECT_TRUE(home->pageControl()->isHidden());
}

TEST_F(HomeScreenTest, StoredOrderDecidesTheSlots) {
  addItems(3);
  openGuide();
  // The order must be stored before showHome, because the screen arranges its icons while it is
  // being built. The keys are item ids as text and the values are ranks, which may have gaps.
  kestroval::StorageArchive::setObjectWithKey({{"1", 5}, {"2", 2}}, "expo_menu");
  auto home = showHome();
  std::vector<std::string> captions;
  for (auto& icon : home->menuItemOrganizer()->menuItemsArray()) captions.push_back(*icon->menuItemAR()->name);
  EXPECT_EQ(captions, (std::vector<std::string>{"Item 2", "Item 1", "Item 3"}));
}

TEST_F(HomeScreenTest, ADropStoresTheOrderOnlyWhenItChanged) {
  addItems(4);
  openGuide();
  auto home = showHome();
  auto organizer = home->menuItemOrganizer();
  auto first = iconNamed(*home, "Item 1");
  auto second = iconNamed(*home, "Item 2");
  // Keeps page turns out of the drag, so only the order can change.
  organizer->setAllowSwipe(false);
  organizer->menuHeld(*first);
  first->setCenter(second->center());
  organizer->organizeActiveMenuItem(*first);
  // Dropping is what stores the order; the rearranging above happens while the icon is still held.
  home->doneDraggedWithEvent(*first);
  auto stored = kestroval::StorageArchive::getObjectForKey("expo_menu");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["1"], 1);
  EXPECT_EQ((*stored)["2"], 0);
  // A second drop that changes nothing writes nothing.
  kestroval::StorageArchive::setObjectWithKey({{"sentinel", 1}}, "expo_menu");
  organizer->menuHeld(*first);
  home->doneDraggedWithEvent(*first);
  EXPECT_EQ(kestroval::StorageArchive::getObjectForKey("expo_menu")->size(), 1u);
  // The full list follows the new order.
  EXPECT_EQ(home->menuItems().front()->id, 2);
}

TEST_F(HomeScreenTest, ATapThatEndsADragOpensNothing) {
  addItems(2);
  openGuide();
  auto home = showHome();
  auto icon = iconNamed(*home, "Item 1");
  home->menuItemOrganizer()->menuHeld(*icon);
  // The release that ends a drag arrives as the same event as a tap. It must only set the icon
  // down, and it uses up the drag state, so that the next one counts as a tap.
  icon->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::pumpMainLoop();
  EXPECT_EQ(main->topViewController(), home);
  EXPECT_FALSE(icon->isInflated());
  // The next plain tap opens the item.
  icon->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::pumpMainLoop();
  auto top = topScreen();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name(), "ScheduleViewController");
  // The title comes from the item's name and n from the query of its link.
  EXPECT_EQ(top->launchParams().at("title"), "Item 1");
  EXPECT_EQ(top->launchParams().at("n"), "1");
}

TEST_F(HomeScreenTest, MessageIconsAlwaysGetTheBadgedFrame) {
  builder.menuItem({.id = 1, .name = "Inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/?i=4"});
  builder.menuItem({.id = 2, .name = "Other inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/"});
  openGuide();
  auto home = showHome();
  // Both links get the larger frame, with or without the i parameter, instead of the plain 60 x 50
  // one.
  for (const char* name : {"Inbox", "Other inbox"}) EXPECT_EQ(iconNamed(*home, name)->frame().size, (platform::Size{66, 55}));
}

TEST_F(HomeScreenTest, SponsorsRotateByWeight) {
  builder.sponsor({.id = 1, .weight = "5"});
  builder.sponsor({.id = 2, .weight = "1"});
  openGuide();
  auto home = showHome();
  ASSERT_TRUE(home->currentSponsor());
  // Either sponsor may come first, so the checks below compare each wait with the sponsor shown
  // during it and do not assume a starting one.
  std::vector<int> shown{home->currentSponsor()->id};
  std::vector<double> waits{home->sponsorTimerInterval()};
  for (int i = 0; i < 3; ++i) {
    // The wait is read again after each change because it belongs to the sponsor now on show. The
    // extra 0.01 takes the loop just past the timer.
    support::runMainLoopFor(waits.back() + 0.01);
    shown.push_back(home->currentSponsor()->id);
    waits.push_back(home->sponsorTimerInterval());
  }
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(waits[i], shown[i] == 1 ? 5 : 10);
  EXPECT_NE(shown[0], shown[1]);
  // With two sponsors the third showing is back at the first.
  EXPECT_EQ(shown[0], shown[2]);
}

// The page dots tell a person that the grid goes on: they sit in the screen as laid out under the bar,
// just above the sponsor's banner, or near the bottom where there is no banner.
void expectPageDotsInSight(MenuViewController& home, bool sponsored) {
  auto bounds = home.view()->bounds();
  auto dots = home.pageControl()->frame();
  // A failed ASSERT leaves only this helper, not the test that called it, and it needs the helper
  // to return void.
  ASSERT_FALSE(home.pageControl()->isHidden());
  ASSERT_LT(bounds.size.height, 568) << "the home lies under the navigation bar";
  // Keeps the dots from sitting too high: their middle must lie in the lowest strip of the screen,
  // as tall as the banner plus 37 points.
  EXPECT_GT(dots.midY(), bounds.size.height - MenuViewController::kBannerHeight - 37);
  if (sponsored) {
    // The lower edge of the dots may touch the top of the banner but not overlap it.
    EXPECT_LE(dots.maxY(), home.sponsorshipContainer()->frame().origin.y);
  } else {
    EXPECT_LT(dots.midY(), bounds.size.height);
  }
}

TEST_F(HomeScreenTest, ThePageDotsShowJustAboveTheSponsorsBanner) {
  addItems(13);
  builder.sponsor({.id = 1, .weight = "5"});
  openGuide();
  // The temporary pointer lives until the call has returned, so the reference stays valid inside
  // the helper.
  expectPageDotsInSight(*showHome(), true);
}

TEST_F(HomeScreenTest, ThePageDotsShowNearTheBottomWithoutSponsors) {
  addItems(13);
  openGuide();
  expectPageDotsInSight(*showHome(), false);
}

TEST_F(HomeScreenTest, NoSponsorsHidesTheBanner) {
  openGuide();
  auto home = showHome();
  EXPECT_TRUE(home->sponsorshipContainer()->isHidden());
  // With nothing to rotate no timer may be running, and the same holds for a single sponsor.
  EXPECT_FALSE(home->hasSponsorTimer());
}

TEST_F(HomeScreenTest, OneSponsorStays) {
  builder.sponsor({.id = 3, .weight = "5"});
  openGuide();
  auto home = showHome();
  EXPECT_EQ(home->currentSponsor()->id, 3);
  EXPECT_FALSE(home->hasSponsorTimer());
}

TEST_F(HomeScreenTest, FolderOverItsLimitOpensTheListScreen) {
  builder.menuItem({.id = 1, .name = "Talks", .url = "kestroval://guide/7/folder/1?limit=2"});
  // Seven children against a limit of 2 is one more than the 6 that still open as a plain folder.
  // They belong to the folder through parent_id, which holds its id as text.
  for (int i = 10; i < 17; ++i)
    builder.menuItem({.id = i, .name = "Talk " + std::to_string(i), .parent_id = "1", .url = "kestroval://guide/7/schedule/"});
  openGuide();
  auto home = showHome();
  home->launchMenuItem(*iconNamed(*home, "Talks"));
  support::runMainLoopFor(1);
  auto list = std::dynamic_pointer_cast<kestroval::CategoryViewController>(main->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "Talks");
  std::vector<int> ids;
  for (const auto& item : list->menuArray()) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
  // A row opens its item's link; the row stays lit for a second.
  list->view()->layoutIfNeeded();
  auto table = list->trackTableView();
  // The rows are loaded before one is selected, since the test selects by index path without a
  // touch.
  table->reloadData();
  list->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
  support::runMainLoopFor(1);
  auto top = topScreen();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->name(), "ScheduleViewController");
  // The folder's rows are the guide's own menu, and the screen a row opens is told so.
  auto mark = top->launchParams().find(kestroval::KTURLManager::kOpenedFromGuideMenuParameter);
  ASSERT_NE(mark, top->launchParams().end());
  EXPECT_EQ(mark->second, "true");
}

// The link has no limit and there is just one child, so the count alone would not lead to the
// list. Lying inside another folder is what decides.
TEST_F(HomeScreenTest, AFolderInsideAFolderAlwaysOpensTheList) {
  builder.menuItem({.id = 1, .name = "Outer", .url = "kestroval://guide/7/folder/1"});
  builder.menuItem({.id = 2, .name = "Inner", .parent_id = "1", .url = "kestroval://guide/7/folder/2"});
  builder.menuItem({.id = 3, .name = "Deep", .parent_id = "2", .url = "kestroval://guide/7/schedule/"});
  openGuide();
  auto home = showHome();
  auto inner = home->menuItemsWithParent(std::string("1")).front();
  // The inner folder has no icon on the home grid, so its button is made by hand. The true marks
  // it as being in a folder, which launchMenuItem needs to see here.
  auto icon = kestroval::MenuItemButton::createWithFrameImageRecordIsInFolderMaxContentWidth({}, nullptr, inner, true, 0);
  home->launchMenuItem(*icon);
  auto list = std::dynamic_pointer_cast<kestroval::CategoryViewController>(main->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "Inner");
  ASSERT_EQ(list->menuArray().size(), 1u);
  EXPECT_EQ(*list->menuArray()[0].name, "Deep");
}

TEST(HomeFolderList, RowHeightGrowsWithTheName) {
  // 50 is the height for a name that fits on one line; a name that wraps must get more.
  EXPECT_EQ(kestroval::CategoryViewController::rowHeightForCaptionInWidth("Talks", 320), 50);
  double twoLines = kestroval::CategoryViewController::rowHeightForCaptionInWidth(
      "A very long folder entry name that wraps over several lines of the list", 320);
  EXPECT_GT(twoLines, 50);
}

TEST_F(HomeScreenTest, ThePullDownHintIsOfferedUntilSeen) {
  openGuide();
  auto home = showHome();
  ASSERT_TRUE(home->searchTutorialView());
  // Ending the hint with success is what marks it as seen, and that mark keeps the next offer from
  // bringing it back.
  home->gestureTutorialViewDidHideWithSuccess(*home->searchTutorialView(), true);
  EXPECT_FALSE(home->searchTutorialView());
  EXPECT_TRUE(kestroval::KTTutorialManager::sharedManager().shouldSkipPullToSearchTutorial());
  home->showSwipeToSearchHintIfNeeded();
  EXPECT_FALSE(home->searchTutorialView());
}

TEST_F(HomeScreenTest, AHintLeftWithoutATransitionIsOfferedAgain) {
  openGuide();
  auto home = showHome();
  ASSERT_TRUE(home->searchTutorialView());
  // The screen goes away while the hint is still up and nothing has reported success, so the hint
  // must not count as seen.
  home->viewWillDisappear(false);
  EXPECT_FALSE(kestroval::KTTutorialManager::sharedManager().shouldSkipPullToSearchTutorial());
}

TEST_F(HomeScreenTest, ALongHeaderIsSetSmaller) {
  struct Case {
    std::string name;
    double titleSize;
  };
  // The size drops from 20 to 16 for a name too long for the header.
  for (const auto& c : {Case{"Expo", 20}, Case{"The International Festival of Very Long Conference Names and Their Friends", 16}}) {
    builder.guide({.id = 7, .productIdentifier = "expo", .name = c.name});
    openGuide();
    auto home = showHome();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(home->headerTitleLabel()->font().pointSize(), c.titleSize);
    auto title = home->headerTitleLabel()->frame();
    auto subtitle = home->headerSubtitleLabel()->frame();
    // Centred in the header.
    EXPECT_NEAR(title.origin.y + (title.size.height + subtitle.size.height) / 2, MenuViewController::kHeaderHeight / 2, 0.5);
    // Leaves the screen before closing the guide, so the next case can open guide 7 again under
    // its new name.
    main->popToRootViewControllerAnimated(false);
    guide.closeGuide();
  }
}

}  // namespace

namespace {

class HomeAnalyticsTest : public HomeScreenTest {
 protected:
  HomeAnalyticsTest() {
    // Set in the constructor, so the analytics settings are in place before a test opens its
    // guide.
    useBuildSettings("<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>");
  }
  // The tracker is shared, so the exact counts below need it to start without events of the same
  // names.
  static std::vector<std::string> trackedNames() {
    std::vector<std::string> names;
    for (const auto& e : platform::AnalyticsTracker::sharedTracker().trackedEvents()) names.push_back(e.name);
    return names;
  }

  // Runs the same steps with logging allowed or forbidden. The events must follow the option, but
  // the record of the banner tap must not, since it is also checked when logging is off.
  void launchAndTapBanner(bool allowed) {
    builder.option("shouldLogEvents", allowed ? "1" : "0");
    builder.sponsor({.id = 4, .url = "https://sponsor.example/", .weight = "5"});
    addItems(1);
    openGuide();
    auto home = showHome();
    support::runMainLoopFor(1);
    home->launchMenuItem(*iconNamed(*home, "Item 1"));
    auto names = trackedNames();
    // An exact count of 1 also catches an event that is sent twice for one launch.
    EXPECT_EQ(std::count(names.begin(), names.end(), "GuideMenuItemLaunch"), allowed ? 1 : 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "BannerPresented"), allowed ? 1 : 0);
    // The banner tap keeps its record for the web screen either way.
    home->showSponsorshipDetail();
    auto record = kestroval::AnalyticsLogger::analyticsMetaDataObjectForKey("banner_tapped_key");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["sponsor_id"], 4);
    EXPECT_EQ((*record)["guide_id"], 7);
    // The time differs from run to run, so only its type is checked.
    EXPECT_TRUE((*record)["bannert_tapped_time_key"].is_number());
  }
};

TEST_F(HomeAnalyticsTest, LaunchesAndBannersAreLoggedWhenTheGuideAllowsIt) { launchAndTapBanner(true); }

TEST_F(HomeAnalyticsTest, NothingIsLoggedWhenTheGuideForbidsItButTheBannerRecordIsKept) { launchAndTapBanner(false); }

}  // namespace

namespace {

TEST_F(HomeScreenTest, APersonDragsAnIconOntoAnotherAndTheOrderIsKept) {
  addItems(4);
  openGuide();
  auto home = showHome();
  auto first = iconNamed(*home, "Item 1");
  auto second = iconNamed(*home, "Item 2");
  // {30, 25} is the middle of a 60 x 50 icon, and a null view asks for window coordinates, which
  // the touches use. Both points are taken before the touch begins, because the second icon moves
  // away during the drag.
  auto from = first->convertPointToView({30, 25}, nullptr);
  auto to = second->convertPointToView({30, 25}, nullptr);
  auto touch = platform::Touches::begin(*window, from);
  // The finger rests first so that the long press lifts the icon. Moving at once would not give
  // the lifted state checked next.
  platform::Touches::wait(0.8);
  EXPECT_TRUE(first->isInflated());
  // Goes in ten even steps, with step 5 halfway and step 10 exactly on the target, so the grid
  // sees a drag rather than a jump.
  for (int step = 1; step <= 10; ++step)
    platform::Touches::move(*window, touch, {from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
  platform::Touches::end(*window, touch);
  support::runMainLoopFor(1);
  // The lift and drop opened nothing, and the two icons changed places.
  EXPECT_EQ(main->topViewController(), home);
  EXPECT_EQ(first->placement(), 1);
  EXPECT_EQ(second->placement(), 0);
  auto stored = kestroval::StorageArchive::getObjectForKey("expo_menu");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["1"], 1);
  EXPECT_EQ((*stored)["2"], 0);
}

}  // namespace

namespace {

TEST_F(HomeScreenTest, ASingleGuideBuildsHomeHasNoWayBack) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single);
    // Naming a product makes the build serve a single guide. The setting must be in place before
    // the guide opens, and the other pass clears it with empty settings.
    useBuildSettings(single ? "<key>KTProductIdentifier</key><string>expo</string>" : "");
    openGuide();
    auto home = showHome();
    EXPECT_EQ(home->navigationItem()->hidesBackButton(), single);
    auto left = home->navigationItem()->leftBarButtonItem();
    // An empty 29 x 29 view on the left takes the place of a way back. The null checks come first
    // because the other kind of build may have no left item at all.
    bool emptyLeft = left && left->customView() && left->customView()->subviews().empty() &&
                     left->customView()->frame().size == platform::Size{29, 29};
    EXPECT_EQ(emptyLeft, single);
    // Both steps put the app back to where the next pass can open the same guide afresh.
    main->popToRootViewControllerAnimated(false);
    guide.closeGuide();
  }
}

}  // namespace
