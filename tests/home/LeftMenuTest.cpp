/*
 * Drives the left-hand guide menu of the tablet split view through taps, navigation and running
 * time, and checks its layout, folders, selection, sponsor banner, theme images and event logging.
 * The fixture fills a builder with menu items, a case adds its own items, sponsors or options, and
 * showMenu then opens the guide and returns the menu on the left stack. Builder content therefore
 * has to be in place before showMenu is called. Timed behaviour is reached by running the main
 * loop, and results are read from the views, the shared selection and the analytics records.
 */
#include <gtest/gtest.h>

#include "app/AnalyticsLogger.h"
#include "platform/system/AnalyticsTracker.h"
#include "app/routing/KTURL.h"
#include "data/AppDatabase.h"
#include "data/KTMessage.h"
#include "data/SQLManager.h"
#include "home/TabletShellFixture.h"
#include "home/tablet/LeftMenuSelection.h"
#include "home/tablet/LeftMenuTableCell.h"
#include "RowContrast.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TableView.h"
#include "support/KeptSnapshot.h"
#include "ui/KTUIBarButtonItem.h"

namespace {

using apptest::TestScreen;
using kestroval::LeftMenuTableCell;
using kestroval::LeftMenuViewController;
using platform::IndexPath;

// The cases use section 0 only. With the fixture's items, row 0 is Schedule and row 1 is the Talks
// folder; inside that folder row 0 is Keynotes. Changing the order of the items changes what these
// numbers tap.
IndexPath row(int r) { return IndexPath::indexPathForRowInSection(r, 0); }

class LeftMenuTest : public hometest::TabletShellFixture {
 protected:
  // Items 1 and 2 keep the default parent and form the top level. Items 3 and 4 name their parent
  // as the text "2", the id of Talks, and are listed in its folder.
  LeftMenuTest() {
    builder.menuItem({.id = 1, .name = "Schedule", .url = "kestroval://guide/7/schedule/"});
    builder.menuItem({.id = 2, .name = "Talks", .url = "kestroval://guide/7/folder/"});
    builder.menuItem({.id = 3, .name = "Keynotes", .parent_id = "2", .url = "kestroval://guide/7/schedule/?t=1"});
    builder.menuItem({.id = 4, .name = "Workshops", .parent_id = "2", .url = "kestroval://guide/7/schedule/?t=2"});
    // An explicit nullopt is not the same as the default parent: this item belongs to neither the
    // top level nor the Talks folder.
    builder.menuItem({.id = 5, .name = "Lost", .parent_id = std::nullopt, .url = "kestroval://guide/7/schedule/"});
  }
  // The guide is opened before the split view is built on it. The split view is kept in the member
  // so that a case can reach the left and right stacks; a second call replaces it.
  std::shared_ptr<LeftMenuViewController> showMenu() {
    openGuide();
    split = showSplitView();
    return topMenu(*split);
  }
  // Message ids start at 1 on every call, so a caller that inserts twice has to delete the earlier
  // messages first or the ids repeat. A failed ASSERT_TRUE leaves this helper only, not the case
  // that called it.
  void unreadMessages(int inbox, int count) {
    for (int64_t id = 1; id <= count; ++id) {
      kestroval::KTMessage message;
      message.id = id;
      message.title = "Hello";
      message.has_read = 0;
      message.guide_id = 7;
      message.inbox_id = inbox;
      ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().insertMessage(message));
    }
  }
  std::shared_ptr<kestroval::SplitViewController> split;
};

TEST(LeftMenuHeader, HeightFollowsTheLabelsAndTheBrandingView) {
  struct Case {
    double labels;
    bool brandingHidden;
    double height;
  };
  // The expected heights follow one pattern: the label height, counted as at least 50, plus 64
  // with the branding view or 25 without it. Labels of 60 give 124 or 85, while 40 and 0 are both
  // raised to 50 and give 75 without branding. The rows for 50 and 51 sit on either side of that
  // floor.
  for (const auto& c : {Case{40, false, 114}, Case{40, true, 75}, Case{60, false, 124}, Case{60, true, 85},
                        Case{50, false, 114}, Case{51, true, 76}, Case{0, true, 75}}) {
    EXPECT_EQ(LeftMenuViewController::guideHeaderHeight(c.labels, c.brandingHidden, 44), c.height)
        << c.labels << (c.brandingHidden ? " without" : " with") << " branding";
  }
}

TEST(LeftMenuRow, TheNameGivesWayToEveryDigitOfTheCountAfterTheFirst) {
  struct Case {
    int unread;
    double width;
  };
  // Each digit after the first costs the name 8 points: 99 leaves 240 - 8 = 232, 100 leaves 224
  // and 1000 leaves 216. No messages and a single digit both keep the full 240, so 9 and 10 mark
  // the first step.
  for (const auto& c : {Case{0, 240}, Case{1, 240}, Case{9, 240}, Case{10, 232}, Case{99, 232}, Case{100, 224},
                        Case{1000, 216}})
    EXPECT_EQ(LeftMenuTableCell::titleWidthForCellWidth(320, 50, c.unread), c.width) << c.unread;
}

TEST_F(LeftMenuTest, TheTopLevelListsItemsWithAnEmptyParentOnly) {
  auto menu = showMenu();
  ASSERT_TRUE(menu);
  std::vector<int> ids;
  for (const auto& item : menu->menuItemsArray()) ids.push_back(item->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  // Item 5 must not slip into a folder either, so the parent "2" is searched as well as the top
  // level.
  for (const auto& item : menu->menuItemsWithParent("2")) EXPECT_NE(item->id, 5);
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 2);
  // Row 2 is one past the last item, and asking for it yields nothing rather than failing.
  EXPECT_FALSE(menu->menuAtIndexPath(row(2)));
}

TEST_F(LeftMenuTest, TheHeaderIsAsHighAsItsLabelsAndTheListStartsBelowIt) {
  builder.venue({});
  auto menu = showMenu();
  // Each label height loses its fraction before it is added, so the sum passed to
  // guideHeaderHeight is in whole points. The header must come out at the same height as the
  // static calculation, which ties the real layout to the table of heights tested above.
  int sum = 0;
  for (const auto& label : {menu->guideTitleLabel(), menu->addressLabel1(), menu->addressLabel2()}) {
    EXPECT_FALSE(label->isHidden());
    sum += static_cast<int>(label->frame().size.height);
  }
  auto header = menu->guideTitleView()->frame();
  EXPECT_EQ(header.size.height, LeftMenuViewController::guideHeaderHeight(sum, false, 44));
  EXPECT_EQ(menu->tableViewContainerView()->frame().minY(), header.maxY() + 2);
  EXPECT_EQ(menu->guideTitleLabel()->text(), "Expo");
  EXPECT_EQ(menu->addressLabel1()->text(), "San Francisco, CA");
}

TEST_F(LeftMenuTest, AMessagesRowShowsItsUnreadCountAndAShorterName) {
  // The item becomes row 2, after Schedule and Talks. The i=4 in its address is the inbox that
  // unreadMessages fills below.
  builder.menuItem({.id = 6, .name = "Inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/?i=4"});
  struct Case {
    int unread;
    bool badge;
    double shorter;
  };
  ASSERT_TRUE(kestroval::AppDatabase::prepare({}));
  auto menu = showMenu();
  // The menu is already loaded when the messages are inserted, so the count has to be read when
  // the row is laid out and not when the menu loads. The widths match the static calculation: 100
  // unread messages shorten the name by 16, from 240 to 224.
  for (const auto& c : {Case{0, false, 0}, Case{9, true, 0}, Case{10, true, 8}, Case{100, true, 16}}) {
    SCOPED_TRACE(c.unread);
    if (c.unread > 0) unreadMessages(4, c.unread);
    // A new cell for each count keeps a badge from the previous round out of the check, which
    // matters most for the row that expects none.
    auto cell = LeftMenuTableCell::create(320);
    cell->layoutWithMenuItem(*menu->menuAtIndexPath(row(2)));
    EXPECT_EQ(static_cast<bool>(cell->badgeImageView()), c.badge);
    EXPECT_EQ(cell->titleLabel()->frame().size.width, 240 - c.shorter);
    if (c.badge) {
      auto badge = cell->badgeImageView()->frame();
      // The badge's right edge stays at 315, 5 points inside the 320 wide cell, for one, two and
      // three digits alike. Extra digits can therefore widen it only to the left, where the name
      // gives way.
      EXPECT_EQ(badge.maxX(), 315);
      EXPECT_NEAR(badge.midY(), 22, 0.5);
    }
    // Clears the messages so that the next round starts from zero and can use the ids from 1
    // again.
    kestroval::SQLManager::sharedSQLManager().deleteMessagesForGuideID(7);
  }
}

TEST_F(LeftMenuTest, AFolderPushesItsMenuAndLeavesTheSelectionAlone) {
  auto menu = showMenu();
  menu->tableView()->tapRowAtIndexPath(row(0));
  ASSERT_EQ(menu->selectedCellIndexPath(), row(0));
  // Tapping a folder opens another menu but launches nothing in its place, so the row selected
  // earlier stays selected.
  menu->tableView()->tapRowAtIndexPath(row(1));
  EXPECT_EQ(menu->selectedCellIndexPath(), row(0));
  auto folder = topMenu(*split);
  ASSERT_NE(folder, menu);
  // Gives the push time to finish before the folder's views are checked and the snapshot is taken.
  support::runMainLoopFor(1);
  EXPECT_TRUE(folder->isFolderMenu());
  EXPECT_FALSE(folder->guideTitleView());
  EXPECT_EQ(folder->folderView()->superview(), folder->view());
  EXPECT_EQ(folder->folderTitleLabel()->text(), "Talks");
  std::vector<std::string> names;
  for (const auto& item : folder->menuItemsArray()) names.push_back(*item->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Keynotes", "Workshops"}));
  auto shot = window->snapshot();
  support::keepSnapshot(*shot, "split-left-menu-folder.png");
  folder->backFolder();
  support::runMainLoopFor(1);
  // Going back must reveal the same menu object, not a rebuilt one, since the menu holds its own
  // selection.
  EXPECT_EQ(topMenu(*split), menu);
}

TEST_F(LeftMenuTest, TheSelectionComesBackOnlyToTheMenuThatWasLoadedLast) {
  auto menu = showMenu();
  auto left = split->leftNavigationController();
  menu->tableView()->tapRowAtIndexPath(row(0));
  ASSERT_EQ(kestroval::LeftMenuSelection::shared().selectedMenuItemID, 1);
  // Covered by another screen and shown again: the row is selected again.
  left->pushViewControllerAnimated(std::make_shared<TestScreen>("Cover"), false);
  left->popViewControllerAnimated(false);
  EXPECT_EQ(menu->selectedCellIndexPath(), row(0));
  EXPECT_EQ(menu->tableView()->indexPathForSelectedRow(), row(0));
  // A folder's menu was loaded in between, and its own selection names another item at row 0.
  menu->tableView()->tapRowAtIndexPath(row(1));
  support::runMainLoopFor(1);
  auto folder = topMenu(*split);
  EXPECT_EQ(kestroval::LeftMenuSelection::shared().selectedMenuItemID, -1);
  folder->tableView()->tapRowAtIndexPath(row(0));
  EXPECT_EQ(kestroval::LeftMenuSelection::shared().selectedMenuItemID, 3);
  left->popViewControllerAnimated(false);
  EXPECT_FALSE(menu->selectedCellIndexPath());
  EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow());
}

TEST_F(LeftMenuTest, TappingTheSelectedRowAgainLaunchesItAgain) {
  auto menu = showMenu();
  auto right = split->rightNavigationController();
  menu->tableView()->tapRowAtIndexPath(row(0));
  auto first = right->topViewController();
  ASSERT_EQ(std::dynamic_pointer_cast<TestScreen>(first)->name(), "ScheduleViewController");
  menu->tableView()->tapRowAtIndexPath(row(0));
  auto second = right->topViewController();
  // A different object on top shows that the screen was built anew, and a stack size of 1 shows
  // that it replaced the old one instead of being pushed over it.
  EXPECT_NE(second, first);
  EXPECT_EQ(right->viewControllers().size(), 1u);
  EXPECT_EQ(menu->selectedCellIndexPath(), row(0));
}

TEST_F(LeftMenuTest, SponsorsRotateByWeightOnTheClock) {
  builder.sponsor({.id = 1, .weight = "1"});
  builder.sponsor({.id = 2, .weight = "30"});
  auto menu = showMenu();
  ASSERT_TRUE(menu->currentSponsor());
  EXPECT_FALSE(menu->sponsorshipContainer()->isHidden());
  // Either sponsor may come first, so the case records the ids and waits as they appear and
  // compares them afterwards. Starting with sponsor 1, the waits are 10, 30, 10 and 30.
  std::vector<int> shown{menu->currentSponsor()->id};
  std::vector<double> waits{menu->sponsorTimerInterval()};
  // Each change comes exactly its wait after the one before.
  double changedAt = time.now();
  for (int i = 0; i < 3; ++i) {
    // The due time is added up from the waits, not taken from the clock, so the probing offsets do
    // not pile up. Each round looks 0.05 seconds before the change, when the old sponsor must
    // still be there, and 0.05 seconds after it.
    changedAt += waits.back();
    support::runMainLoopFor(changedAt - time.now() - 0.05);
    EXPECT_EQ(menu->currentSponsor()->id, shown.back());
    support::runMainLoopFor(0.1);
    shown.push_back(menu->currentSponsor()->id);
    waits.push_back(menu->sponsorTimerInterval());
  }
  // The weight sets the wait in seconds: 30 waits 30, but 1 waits 10.
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(waits[i], shown[i] == 1 ? 10 : 30);
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
  // Off screen the banner stands still; each appearance moves it on by one.
  auto left = split->leftNavigationController();
  left->pushViewControllerAnimated(std::make_shared<TestScreen>("Cover"), false);
  EXPECT_FALSE(menu->hasSponsorTimer());
  const int before = menu->currentSponsor()->id;
  // Forty seconds is longer than either wait, so a timer still running would have changed the
  // sponsor.
  support::runMainLoopFor(40);
  EXPECT_EQ(menu->currentSponsor()->id, before);
  left->popViewControllerAnimated(false);
  EXPECT_NE(menu->currentSponsor()->id, before);
  EXPECT_TRUE(menu->hasSponsorTimer());
}

TEST_F(LeftMenuTest, OneSponsorStaysWithoutATimerAndNoneHidesTheBanner) {
  {
    auto menu = showMenu();
    EXPECT_TRUE(menu->sponsorshipContainer()->isHidden());
    // Choosing again with no sponsors must leave the taller list in place and start no timer.
    menu->chooseSponsor();
    EXPECT_EQ(menu->tableViewContainerView()->frame().size.height, LeftMenuViewController::kListHeightWithoutSponsors);
    EXPECT_FALSE(menu->hasSponsorTimer());
    EXPECT_FALSE(menu->currentSponsor());
  }
  // The guide is left and closed so that the second showMenu loads it afresh with the added
  // sponsor.
  main->popToRootViewControllerAnimated(false);
  guide.closeGuide();
  builder.sponsor({.id = 9, .weight = "5"});
  auto menu = showMenu();
  EXPECT_EQ(menu->currentSponsor()->id, 9);
  EXPECT_FALSE(menu->hasSponsorTimer());
  EXPECT_EQ(menu->sponsorshipContainer()->frame().size.height, LeftMenuViewController::kPortraitBannerHeight);
  EXPECT_EQ(menu->sponsorshipContainer()->frame().maxY(), menu->view()->bounds().size.height);
}

TEST_F(LeftMenuTest, TheThemeImagesChooseTheHeaderAndTheBar) {
  auto logo = platform::Image::imageWithColor(platform::Color(0.9, 0.4, 0.1, 1), {40, 20});
  builder.option("theme-title-logo", "light.png");
  auto menu = showMenu();
  // The file is written only after the menu was built, so the checks that follow rest on the
  // option being set. The refreshes further down run with the image present.
  logo->writePNG(platform::Sandbox::documents() / "expo" / "light.png");
  // A light image alone: a branded bar with the logo and "Guides", the header without its branding strip.
  EXPECT_TRUE(menu->brandingView()->isHidden());
  EXPECT_FALSE(split->leftNavigationController()->isNavigationBarHidden());
  EXPECT_TRUE(menu->navigationItem()->titleView());
  EXPECT_TRUE(menu->navigationItem()->rightBarButtonItem());
  EXPECT_TRUE(menu->navigationItem()->hidesBackButton());
  EXPECT_EQ(menu->guideTitleView()->frame().minY(), 0);
  // Refreshed after an update, the header stays where it was.
  menu->refreshContent();
  menu->refreshContent();
  EXPECT_EQ(menu->guideTitleView()->frame().minY(), 0);
  EXPECT_EQ(menu->guideTitleTextView()->frame().minY(), 0);
}

TEST_F(LeftMenuTest, WithADarkImageTheLogoShowsItAndTheBarComesBackOnAppearing) {
  builder.option("theme-title-logo", "light.png");
  builder.option("theme-title-logo-dark", "dark.png");
  // Written ahead of showMenu so that dark.png can be put in the guide's folder before the menu
  // loads its logo. light.png is never created, so the 40 by 20 image found below can only be the
  // dark one.
  builder.write();
  auto folder = platform::Sandbox::documents() / "expo";
  platform::Image::imageWithColor(platform::Color(0.9, 0.4, 0.1, 1), {40, 20})->writePNG(folder / "dark.png");
  auto menu = showMenu();
  EXPECT_FALSE(menu->brandingView()->isHidden());
  ASSERT_TRUE(menu->themeLogo()->image());
  EXPECT_EQ(menu->themeLogo()->image()->size(), (platform::Size{40, 20}));
  // Loading hid the bar; the appearance that followed showed it again.
  EXPECT_FALSE(split->leftNavigationController()->isNavigationBarHidden());
}

TEST_F(LeftMenuTest, WithoutThemeImagesTheBarIsHiddenAndTheLogoIsTheDarkWordmark) {
  auto menu = showMenu();
  EXPECT_TRUE(split->leftNavigationController()->isNavigationBarHidden());
  EXPECT_FALSE(menu->brandingView()->isHidden());
  EXPECT_TRUE(menu->themeLogo()->image());
}

}  // namespace

namespace {

TEST_F(LeftMenuTest, TheBannerOpensItsSponsorInAPopupAndRemembersTheTap) {
  builder.sponsor({.id = 4, .url = "kestroval://guide/7/web/?dataSource=https%3A%2F%2Fsponsor.example%2F", .weight = "5"});
  auto menu = showMenu();
  menu->sponsorshipButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  auto record = kestroval::AnalyticsLogger::analyticsMetaDataObjectForKey("banner_tapped_key");
  ASSERT_TRUE(record);
  EXPECT_EQ((*record)["sponsor_id"], 4);
  EXPECT_EQ((*record)["guide_id"], 7);
  // An exact match is possible because the test clock does not move between the tap and this
  // check.
  EXPECT_EQ((*record)["bannert_tapped_time_key"], time.now());
  // The sponsor's page is presented over the main stack, not shown in the right-hand pane.
  EXPECT_TRUE(main->presentedViewController());
}

TEST_F(LeftMenuTest, TheGuidesButtonLeavesTheGuide) {
  auto menu = showMenu();
  ASSERT_EQ(main->topViewController(), split);
  menu->guidesButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  EXPECT_EQ(main->topViewController(), root);
}

}  // namespace

namespace {

class LeftMenuAnalyticsTest : public LeftMenuTest {
 protected:
  LeftMenuAnalyticsTest() {
    useBuildSettings("<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>");
  }
  static long count(const std::string& name) {
    auto events = platform::AnalyticsTracker::sharedTracker().trackedEvents();
    return std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; });
  }
  // The permission is a guide option, so it has to be written before the guide opens. The wait
  // lets the banner's transition end, since the banner is checked along with the tap. One tap must
  // log exactly one launch, whereas the number of banner events is left open and only has to be
  // above zero when logging is allowed.
  void expectLogged(bool allowed) {
    builder.option("shouldLogEvents", allowed ? "1" : "0");
    builder.sponsor({.id = 4, .weight = "5"});
    auto menu = showMenu();
    support::runMainLoopFor(LeftMenuViewController::kSponsorTransition + 0.1);
    menu->tableView()->tapRowAtIndexPath(row(0));
    EXPECT_EQ(count("GuideMenuItemLaunch"), allowed ? 1 : 0);
    EXPECT_EQ(count("BannerPresented") > 0, allowed);
  }
};

TEST_F(LeftMenuAnalyticsTest, ALaunchAndAShownBannerAreLogged) { expectLogged(true); }

TEST_F(LeftMenuAnalyticsTest, NothingIsLoggedWhenTheGuideSaysNo) { expectLogged(false); }

}  // namespace

// A selected row keeps its light title readable: at least 4.5:1 against the row's ground as drawn.
TEST_F(LeftMenuTest, ASelectedRowKeepsItsTitleReadable) {
  auto menu = showMenu();
  auto cell = std::dynamic_pointer_cast<LeftMenuTableCell>(menu->tableView()->cellForRowAtIndexPath(row(0)));
  ASSERT_TRUE(cell);
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    // Lights the row in one way at a time: first selected without being pressed, then pressed
    // without being selected. Each state must meet the contrast by itself.
    cell->setSelected(!pressed, false);
    cell->setHighlighted(pressed, false);
    EXPECT_GE(hometest::titleContrastOfLitRow(*cell, *cell->titleLabel()), 4.5);
  }
}
