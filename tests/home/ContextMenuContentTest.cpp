/*
 * Checks the drawer's context menu, its groups, rows, push switch, badges and links, against the
 * session, the open guide and the build settings. A test first sets those conditions, then opens
 * the guide or calls refreshMenu, and reads menuItems or the table. Screens hand in their rows
 * through the drawer, and a chosen row goes back through the drawer's hideMenuWithLink. Much of
 * the state sits in shared objects for push, session and shell, and some shell hooks are replaced
 * by lambdas that catch the screen to be shown. Slides and taps get main loop time before their
 * result is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/AppDatabase.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "demo-guides/DemoGuides.h"
#include "home/DrawerFixture.h"
#include "home/drawer/ContextMenuCell.h"
#include "RowContrast.h"
#include "library/GuideOpeningSeams.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Touches.h"
#include "platform/system/RemoteNotifications.h"
#include "app/KTPushManager.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/web/KTContextMenuRows.h"
#include "service/KTServiceHooks.h"
#include "service/KTSessionShell.h"
#include "service/KTUserStore.h"
#include "support/KeptSnapshot.h"
#include "ui/KTBadge.h"
#include "ui/KTObjectLink.h"
#include "ui/KTSwitch.h"
#include "ui/KTTutorialManager.h"

namespace {

using kestroval::ContextMenuCell;
using kestroval::ContextMenuViewController;
using kestroval::KTObjectLink;

// Gives the titles in section order as the menu holds them, already localized. Expectations for
// the menu's own groups therefore go through localizedString, while a screen's title such as "Map"
// is compared as it stands.
std::vector<std::string> titlesOf(const ContextMenuViewController& menu) {
  std::vector<std::string> titles;
  for (const auto& group : menu.menuItems()) titles.push_back(group->title);
  return titles;
}

std::vector<std::string> localized(std::initializer_list<const char*> keys) {
  std::vector<std::string> texts;
  for (const char* key : keys) texts.push_back(platform::localizedString(key));
  return texts;
}

// A row given no subtitle, picture or target, enough for tests that look at where rows end up and
// not at what choosing them does.
std::shared_ptr<KTObjectLink> plainRow(const std::string& title) {
  return KTObjectLink::create(title, std::nullopt, std::nullopt, nullptr);
}

class ContextMenuContentTest : public hometest::DrawerFixture {
 protected:
  // Call this before the menu is built, so that the groups are made under the setting.
  void disableSignIn() {
    useBuildSettings("<key>KTFeatures</key><dict><key>DisableLogin</key><true/></dict>");
  }
  // The options have to reach the builder before openGuide. A false flag leaves its option out
  // altogether instead of writing "false".
  void openGuideWithOptions(bool sharing, bool push = false) {
    if (sharing) builder.option("sharing", "true");
    if (push) builder.option("allowPush", "true");
    openGuide();
  }
  // The home as the application makes it, with its pull-down search.
  std::shared_ptr<kestroval::MenuViewController> showAppHome() {
    // Set before the home is made, so that it comes up without the pull-to-search tutorial.
    kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
    auto home = std::dynamic_pointer_cast<kestroval::MenuViewController>(
        kestroval::GuideOpeningSeams::shared().makeMenuViewController(false));
    main->pushViewControllerAnimated(home, false);
    window->layoutIfNeeded();
    home->view()->layoutIfNeeded();
    return home;
  }
  // Returns the menu's own group and not a copy, so a caller that keeps the pointer sees rows
  // added or replaced in that group later. Gives null when no group has the title.
  ContextMenuViewController::Group groupTitled(const char* key) const {
    for (const auto& group : menu()->menuItems())
      if (group->title == platform::localizedString(key)) return group;
    return nullptr;
  }
};

// Which groups the menu holds, and where each kind of group goes, for the build and the session.
struct GroupCase {
  // Becomes part of the test's name in googletest, so it has to be unique and made of letters,
  // digits and underscores.
  const char* name;
  bool signInDisabled;
  bool signedIn;
  bool guideOpen;
  bool sharing;
  std::vector<const char*> groups;
  // Expected indexes for each kind of group, given even when the group is absent. In the table the
  // guide's index is the user's plus one and the share index is the guide's plus one; the module
  // index equals the share index without sharing and is one higher with it. Only the user index
  // turns to -1, when sign-in is disabled, and the others then move up by one.
  int user, guide, share, module;
};
// googletest prints a failing parameter through this function; without it the output would show
// the bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class ContextMenuGroupTable : public ContextMenuContentTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(ContextMenuGroupTable, GroupsStandInTheirOrderAndAScreensGroupComesAndGoesAtTheEnd) {
  const auto& c = GetParam();
  if (c.signInDisabled) disableSignIn();
  if (c.signedIn) signIn();
  // Opening a guide rebuilds the menu by itself. Without one, refreshMenu has to be called for the
  // menu to pick up the build settings and the session set just before.
  if (c.guideOpen) openGuideWithOptions(c.sharing);
  else menu()->refreshMenu();
  std::vector<std::string> expected;
  for (const char* key : c.groups) expected.push_back(platform::localizedString(key));
  EXPECT_EQ(titlesOf(*menu()), expected);
  EXPECT_EQ(menu()->userGroupIndex(), c.user);
  EXPECT_EQ(menu()->guideGroupIndex(), c.guide);
  EXPECT_EQ(menu()->shareGroupIndex(), c.share);
  EXPECT_EQ(menu()->moduleGroupIndex(), c.module);
  // A screen's group, added and cleared three times as screens come and go, is there once at most.
  for (int i = 0; i < 3; ++i) {
    drawer->addShareMenuItemMenuTitleMenuItems(nullptr, "Map", std::vector{plainRow("Floor 1")});
    ASSERT_EQ(menu()->menuItems().size(), expected.size() + 1);
    EXPECT_EQ(menu()->menuItems().back()->title, "Map");
    // With a guide open the module index equals the number of the menu's own groups: 3 after ME,
    // GLOBAL and SHARE, which is where Map lands. Without a guide the index also counts places
    // that are not filled: signed out it is 2, while Map stands at 1. The two are therefore
    // compared only for an open guide.
    if (c.guideOpen) {
      EXPECT_EQ(static_cast<int>(expected.size()), c.module);
    }
    drawer->clearMenu();
    EXPECT_EQ(titlesOf(*menu()), expected);
  }
  // The partial rebuild leaves the screen's group alone.
  drawer->addShareMenuItemMenuTitleMenuItems(nullptr, "Map", std::vector{plainRow("Floor 1")});
  drawer->refreshMenu();
  EXPECT_EQ(menu()->menuItems().back()->title, "Map");
  EXPECT_EQ(menu()->menuItems().size(), expected.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, ContextMenuGroupTable,
    ::testing::Values(
        GroupCase{"SignedOutNoGuide", false, false, false, false, {"ME"}, 0, 1, 2, 2},
        GroupCase{"SignedInGuideSharing", false, true, true, true, {"ME", "GLOBAL", "SHARE"}, 0, 1, 2, 3},
        GroupCase{"SignedInGuideNoSharing", false, true, true, false, {"ME", "GLOBAL"}, 0, 1, 2, 2},
        GroupCase{"SignInDisabledGuideSharing", true, false, true, true, {"GLOBAL", "SHARE"}, -1, 0, 1, 2},
        GroupCase{"SignInDisabledNoGuide", true, false, false, false, {}, -1, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextMenuContentTest, ClosingTheGuideLeavesTheUserGroupAlone) {
  openGuideWithOptions(true);
  drawer->addShareMenuItemMenuTitleMenuItems(nullptr, "Map", std::vector{plainRow("Floor 1")});
  // The menu holds ME, GLOBAL, SHARE and Map at this point. Closing the guide has to take away the
  // last three, the screen's group included.
  guide.closeGuide();
  EXPECT_EQ(titlesOf(*menu()), localized({"ME"}));
}

TEST_F(ContextMenuContentTest, TheGuideGroupsRowsAndTheirLinks) {
  openGuideWithOptions(true);
  auto global = groupTitled("GLOBAL");
  ASSERT_TRUE(global);
  ASSERT_EQ(global->items.size(), 3u);
  EXPECT_EQ(global->items[0]->title(), platform::localizedString("GUIDE_HOME"));
  // The 7 in these links is the id of the fixture's guide; the same id appears in the push channel
  // "g7" and as the shared content's id.
  EXPECT_EQ(global->items[0]->url(), "kestroval://guide/7/menu/?");
  EXPECT_FALSE(global->items[0]->animated());
  EXPECT_EQ(global->items[1]->title(), platform::localizedString("CHANGE_GUIDE"));
  EXPECT_EQ(global->items[1]->url(), "kestroval://guide/7/select/?");
  EXPECT_TRUE(global->items[1]->animated());
  EXPECT_EQ(global->items[2]->title(), platform::localizedString("UPDATES_CHECK_FOR"));
  EXPECT_EQ(global->items[2]->url(), "kestroval://guide/7/update/?");
  for (const auto& row : global->items) EXPECT_FALSE(row->closesContextMenu());
  auto share = groupTitled("SHARE");
  ASSERT_TRUE(share);
  ASSERT_EQ(share->items.size(), 1u);
  EXPECT_TRUE(share->items[0]->closesContextMenu());
  // Signed out: one sign-in row that stays in the drawer on a phone.
  auto me = groupTitled("ME");
  ASSERT_TRUE(me);
  ASSERT_EQ(me->items.size(), 1u);
  EXPECT_EQ(me->items[0]->title(), platform::localizedString("LOGIN"));
  EXPECT_EQ(me->items[0]->subtitle(), platform::localizedString("LOGIN_TO_NETWORK"));
  EXPECT_TRUE(me->items[0]->closesContextMenu());
}

TEST_F(ContextMenuContentTest, SignInAndSignOutRebuildTheUserGroup) {
  openGuideWithOptions(false);
  signIn();
  // The refresh goes through the session shell and not through menu(), so the way from the session
  // to the drawer is covered as well.
  kestroval::KTSessionShell::shared().refreshMenu();
  auto me = groupTitled("ME");
  ASSERT_TRUE(me);
  ASSERT_EQ(me->items.size(), 3u);
  EXPECT_EQ(me->items[1]->title(), platform::localizedString("CARDS"));
  EXPECT_EQ(me->items[2]->title(), platform::localizedString("CONNECTIONS"));
  EXPECT_EQ(titlesOf(*menu()), localized({"ME", "GLOBAL"}));
  kestroval::KTUserSessionManager::sharedManager().setCurrentUser(std::nullopt);
  kestroval::KTSessionShell::shared().refreshMenu();
  // Looked up again, because the pointer from before the sign-out may belong to a group that the
  // rebuild has replaced.
  me = groupTitled("ME");
  ASSERT_TRUE(me);
  ASSERT_EQ(me->items.size(), 1u);
  EXPECT_EQ(me->items[0]->title(), platform::localizedString("LOGIN"));
}

// Counts the rebuilds and still carries them out. refreshMenu is virtual, so a call made by the
// base class in answer to a notification arrives here too.
class CountingMenu : public ContextMenuViewController {
 public:
  void refreshMenu() override {
    ++refreshes;
    ContextMenuViewController::refreshMenu();
  }
  int refreshes = 0;
};

TEST_F(ContextMenuContentTest, TheUserGroupsObserversAreRegisteredOnceHoweverOftenItIsBuilt) {
  signIn();
  // This menu stands beside the fixture's own one. Both may answer the same notifications, but
  // only the calls on this object are counted.
  auto counting = std::make_shared<CountingMenu>();
  counting->loadViewIfNeeded();
  for (int i = 0; i < 3; ++i) counting->refreshMenu();
  // The builds above have raised the counter as well, so it starts again from zero. If each of the
  // three builds had added an observer of its own, a single post would now add three and not one.
  counting->refreshes = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(kestroval::kConnectionsChangedNotification);
  EXPECT_EQ(counting->refreshes, 1);
  center.post(kestroval::kUserProfileChangedNotification);
  EXPECT_EQ(counting->refreshes, 2);
  center.post(kestroval::kRefreshContextMenuNotification);
  EXPECT_EQ(counting->refreshes, 3);
}

TEST_F(ContextMenuContentTest, AScreensShareRowJoinsTheGuidesAndAnEmptyRowListAddsNoGroup) {
  openGuideWithOptions(true);
  auto first = plainRow("Share event");
  // The share row is taken although the empty list adds no Event group. The element type is
  // written out because std::vector{} would have nothing to deduce it from.
  drawer->addShareMenuItemMenuTitleMenuItems(first, "Event", std::vector<std::shared_ptr<KTObjectLink>>{});
  EXPECT_EQ(titlesOf(*menu()), localized({"ME", "GLOBAL", "SHARE"}));
  auto share = groupTitled("SHARE");
  ASSERT_EQ(share->items.size(), 2u);
  EXPECT_EQ(share->items[1], first);
  auto second = plainRow("Share map");
  drawer->addShareMenuItemMenuTitleMenuItems(second, std::nullopt, std::nullopt);
  // The group holds the guide's own share row and one place for the current screen's, so a second
  // screen leaves it at 2 and not 3. The pointer dates from before the second call, which shows
  // that the group is changed in place.
  ASSERT_EQ(share->items.size(), 2u) << "the last screen's share row is replaced";
  EXPECT_EQ(share->items[1], second);
}

TEST_F(ContextMenuContentTest, AShareRowIsDroppedWhenTheGuideDoesNotShare) {
  openGuideWithOptions(false);
  // Without sharing there is no SHARE group for the first argument to join, but the Event group
  // does not depend on it and is still added.
  drawer->addShareMenuItemMenuTitleMenuItems(plainRow("Share event"), "Event", std::vector{plainRow("Note")});
  // The extra parentheses keep the commas of the braced list from being taken as separate macro
  // arguments.
  EXPECT_EQ(titlesOf(*menu()), (std::vector<std::string>{platform::localizedString("ME"), platform::localizedString("GLOBAL"), "Event"}));
}

TEST_F(ContextMenuContentTest, TheLastUpdateIsStoredPerGuideAndShownUnderCheckForUpdates) {
  openGuideWithOptions(false);
  menu()->setLastUpdated("May 1, 2026 9:00");
  EXPECT_EQ(kestroval::StorageArchive::getObjectForKey("expo_lastUpdate"), platform::Value("May 1, 2026 9:00"));
  EXPECT_EQ(groupTitled("GLOBAL")->items.back()->subtitle(), "May 1, 2026 9:00");
  // This builds the menu's content again, so the subtitle now has to come from the stored value
  // and not from the earlier call to setLastUpdated.
  menu()->loadMenu();
  EXPECT_EQ(groupTitled("GLOBAL")->items.back()->subtitle(), "May 1, 2026 9:00");
  // Through the drawer, as the updater records a finished update.
  drawer->setLastUpdatedAuto();
  auto stamped = kestroval::StorageArchive::getObjectForKey("expo_lastUpdate");
  ASSERT_TRUE(stamped && stamped->is_string());
  // The new text is not known in advance, so the test asks only that it differs from the old one
  // and that the row shows exactly what was stored.
  EXPECT_NE(stamped->get<std::string>(), "May 1, 2026 9:00");
  EXPECT_EQ(groupTitled("GLOBAL")->items.back()->subtitle(), stamped->get<std::string>());
}

TEST_F(ContextMenuContentTest, WithoutAGuideTheLastUpdateIsNotStored) {
  menu()->refreshMenu();
  menu()->setLastUpdated("May 1");
  // With no guide there is nothing to put in front of "_lastUpdate", so the bare key is the one to
  // look under for a value stored by mistake.
  EXPECT_FALSE(kestroval::StorageArchive::getObjectForKey("_lastUpdate"));
}

// The push switch by the device's allowed types and the guide's channel.
struct SwitchCase {
  bool alertsAllowed;
  bool subscribed;
  bool shownOn;
};

class PushSwitchTable : public ContextMenuContentTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PushSwitchTable, ShowsOnOnlyForASubscribedGuideWithAlertsAllowed) {
  const auto& c = GetParam();
  auto& remote = platform::RemoteNotifications::sharedNotifications();
  remote.registerForRemoteNotificationTypes(7);
  // 7 contains the bit 4 and 3 does not. Taking that one bit away is what refuses alerts here,
  // while the types in the other two bits stay allowed.
  remote.setUserAllowedTypes(c.alertsAllowed ? 7 : 3);
  // The subscription has to be in place before the switch row is refreshed, because the switch is
  // not tapped in this test and can only show what it finds.
  if (c.subscribed) kestroval::KTPushManager::sharedManager().addUniqueObjectForKey("g7", "channels");
  openGuideWithOptions(false, true);
  menu()->refreshPushToggleView();
  auto row = menu()->togglePushCell();
  ASSERT_FALSE(row->isHidden());
  ASSERT_TRUE(row->switchView());
  EXPECT_EQ(row->switchView()->isOn(), c.shownOn);
  EXPECT_TRUE(row->arrowImage()->isHidden());
  // The phone's screen is 568 points high. With the switch row shown the table is 60 points
  // shorter, which leaves 508, and the row's top lies at 568 - 50 - 20 = 498.
  EXPECT_EQ(menu()->tableView()->frame().size.height, 568 - 60);
  EXPECT_EQ(row->frame().origin.y, 568 - 50 - 20);
}

INSTANTIATE_TEST_SUITE_P(Types, PushSwitchTable,
                         ::testing::Values(SwitchCase{true, true, true}, SwitchCase{true, false, false},
                                           SwitchCase{false, true, false}, SwitchCase{false, false, false}));

TEST_F(ContextMenuContentTest, TappingTheSwitchSubscribesWhenAlertsAreAllowedAndExplainsWhenNot) {
  auto& remote = platform::RemoteNotifications::sharedNotifications();
  remote.registerForRemoteNotificationTypes(7);
  openGuideWithOptions(false, true);
  menu()->refreshPushToggleView();
  auto toggle = menu()->togglePushCell()->switchView();
  // Reads the list afresh at each call, since a copy taken earlier would not show a later
  // subscription. value_or turns a missing list into an empty one, so the search below needs no
  // special case.
  auto channels = [] { return kestroval::KTPushManager::sharedManager().channels().value_or(std::vector<std::string>{}); };
  auto holdsGuide = [&] {
    auto list = channels();
    return std::find(list.begin(), list.end(), "g7") != list.end();
  };
  // Each tap is followed by 0.4 s of main loop, so that the switch has settled and the
  // subscription is updated before either is read.
  toggle->handleTap();
  support::runMainLoopFor(0.4);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(holdsGuide());
  toggle->handleTap();
  support::runMainLoopFor(0.4);
  EXPECT_FALSE(holdsGuide());
  // Alerts refused: the switch goes back off and an alert says why.
  remote.setUserAllowedTypes(3);
  toggle->handleTap();
  support::runMainLoopFor(0.4);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(holdsGuide());
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), platform::localizedString("ENABLE_PUSH_HEADER"));
  EXPECT_EQ(alert->message(), platform::localizedString("ENABLE_PUSH_TEXT"));
}

TEST_F(ContextMenuContentTest, WithoutPushTheSwitchRowIsHiddenAndTheTableTakesTheScreen) {
  // The push argument is left at false, so the guide is built without its allowPush option and the
  // switch row has no reason to appear.
  openGuideWithOptions(false);
  menu()->refreshPushToggleView();
  EXPECT_TRUE(menu()->togglePushCell()->isHidden());
  EXPECT_EQ(menu()->tableView()->frame(), platform::Rect(0, 0, 320, 568));
}

TEST_F(ContextMenuContentTest, TheBadgeShowsACountWithItsRightEdge25PointsIn) {
  auto cell = ContextMenuCell::create();
  auto row = plainRow("Connections");
  cell->layoutWithObject(row);
  EXPECT_TRUE(cell->notificationBadge()->isHidden());
  row->setNotificationCount(3);
  // The count is set on the row object and not on the cell, so the cell is laid out again to turn
  // it into a badge.
  cell->layoutWithObject(row);
  auto badge = cell->notificationBadge();
  EXPECT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->badgeValue(), 3);
  // The edge is measured from the cell's own width: in a cell 320 points wide the badge would end
  // at 295.
  EXPECT_DOUBLE_EQ(badge->frame().maxX(), cell->bounds().size.width - 25);
  EXPECT_DOUBLE_EQ(badge->frame().midY(), cell->bounds().size.height / 2);
}

TEST_F(ContextMenuContentTest, ADisabledRowTakesNoTouchesAndAReusedRowStartsAfresh) {
  // One cell is laid out twice, as a table does when it reuses a row. What the disabled row hides
  // or switches off has to be actively set back by the second layout, otherwise it would leak into
  // the next row.
  auto cell = ContextMenuCell::create();
  auto busy = plainRow("Sync");
  busy->setDisabled(true);
  cell->layoutWithObject(busy);
  EXPECT_FALSE(cell->isUserInteractionEnabled());
  EXPECT_TRUE(cell->arrowImage()->isHidden());
  EXPECT_TRUE(cell->subtitleLabel()->isHidden());
  // A title with no subtitle under it starts at 0; the second row has a subtitle, and its title
  // has to start elsewhere.
  EXPECT_EQ(cell->titleLabel()->frame().origin.y, 0);
  auto next = KTObjectLink::create("Cards", std::string("3 cards"), std::nullopt, nullptr);
  cell->layoutWithObject(next);
  EXPECT_TRUE(cell->isUserInteractionEnabled());
  EXPECT_FALSE(cell->arrowImage()->isHidden());
  EXPECT_FALSE(cell->subtitleLabel()->isHidden());
  EXPECT_NE(cell->titleLabel()->frame().origin.y, 0);
  EXPECT_TRUE(cell->menuImageView()->image()) << "the default picture of a row without an icon";
}

TEST_F(ContextMenuContentTest, ChoosingARowHandsItToTheDrawer) {
  openGuideWithOptions(false);
  drawer->showMenu();
  // Gives the opening slide time to finish before a row is tapped.
  support::runMainLoopFor(0.31);
  // Serves as the link's target. The local variable keeps it alive until the row has run,
  // whichever way the link holds on to it.
  auto owner = std::make_shared<int>(0);
  int runs = 0;
  auto row = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Floor 1", std::nullopt, std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++runs; });
  drawer->addShareMenuItemMenuTitleMenuItems(nullptr, "Map", std::vector{row});
  auto table = menu()->tableView();
  // The screen's group comes last, so its section is the number of groups less one: 2 for ME,
  // GLOBAL and Map.
  const int section = static_cast<int>(menu()->menuItems().size()) - 1;
  table->tapRowAtIndexPath(platform::IndexPath{section, 0});
  support::runMainLoopFor(0.31);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // The link has already run and the selection is cleared, but the drawer's view is hidden only
  // once the closing slide is over, hence a second wait.
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(drawer->view()->isHidden());
}

TEST_F(ContextMenuContentTest, TheHeaderDragsTheDrawerOpenSideways) {
  openGuide();
  kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
  auto home = showHome();
  ASSERT_TRUE(home->headerDrawerPan());
  auto header = home->headerView();
  // The point in the middle of the header's height is converted to window coordinates, because the
  // drag is made on the window. It then moves 150 points to the left with y unchanged, so the
  // movement is purely sideways.
  auto from = header->convertPointToView(platform::Point(280, header->bounds().size.height / 2), nullptr);
  platform::Touches::drag(*window, from, platform::Point(from.x - 150, from.y), 2.0, 20);
  support::runMainLoopFor(0.31);
  // The main view comes to rest further out than the 150 points of the drag: letting go completes
  // the opening. On a screen 320 points wide this leaves a strip of 50 points of the home.
  EXPECT_EQ(parentX(), -270);
  EXPECT_TRUE(drawer->isShowingFlag());
}

TEST_F(ContextMenuContentTest, SnapshotOfTheOpenDrawerOverTheDemoGuidesHome) {
  const auto& demo = demoguides::demoGuides().front();
  // The guide's folder has to be in the documents before openInstalledGuide is asked for it.
  demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
  kestroval::installServiceHooks();  // the user's display name and stand-in picture
  signIn();
  guide.openInstalledGuide(demo.productIdentifier, demo.guideId);
  kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
  showHome();
  // A fixed text, so that the kept picture does not change with the time of the run.
  menu()->setLastUpdated("Dec 14, 2026 18:00");
  drawer->showhideMenu();
  support::runMainLoopFor(0.31);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "drawer-open-demo-guide.png");
  // Signed in, the ME group has three rows, so a fourth visible cell means that the guide's group
  // has reached the screen too.
  EXPECT_GE(menu()->tableView()->visibleCells().size(), 4u);
  // The drawer shows where the main view slid away from; the strip of the home stays at the left.
  auto inDrawer = shot->colorAtPixel(static_cast<int>(200 * shot->scale()), static_cast<int>(500 * shot->scale()));
  auto inStrip = shot->colorAtPixel(static_cast<int>(25 * shot->scale()), static_cast<int>(500 * shot->scale()));
  // Adds up the differences of the three channels. The test needs only a visible difference
  // between the two places, so it does not depend on the exact colours of either.
  EXPECT_GT(std::abs(inDrawer.red() - inStrip.red()) + std::abs(inDrawer.green() - inStrip.green()) +
                std::abs(inDrawer.blue() - inStrip.blue()),
            0.05);
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, SnapshotOfTheSwitchRowTheShareGroupAndABadge) {
  platform::RemoteNotifications::sharedNotifications().registerForRemoteNotificationTypes(7);
  // The subscription and the registration above are made before the guide opens, so the switch
  // comes up on without a tap and is on in the picture.
  kestroval::KTPushManager::sharedManager().addUniqueObjectForKey("g7", "channels");
  openGuideWithOptions(true, true);
  auto inbox = plainRow("Messages");
  inbox->setNotificationCount(3);
  drawer->addShareMenuItemMenuTitleMenuItems(nullptr, "Inbox", std::vector{inbox});
  drawer->showhideMenu();
  support::runMainLoopFor(0.31);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "drawer-open-switch-share-badge.png");
  EXPECT_TRUE(menu()->togglePushCell()->switchView()->isOn());
  EXPECT_EQ(titlesOf(*menu()).back(), "Inbox");
}

}  // namespace

namespace {

// Takes the place of the share sheet and keeps the object it was made with, so that the test can
// read what would have been shared.
class RecordingSheet : public platform::ViewController {
 public:
  explicit RecordingSheet(std::shared_ptr<kestroval::KTSharable> what) : sharable(std::move(what)) {}
  std::shared_ptr<kestroval::KTSharable> sharable;
};

TEST_F(ContextMenuContentTest, ShareGuidePushesTheShareSheetOfTheOpenGuideOnTheDrawersStack) {
  openGuideWithOptions(true);
  auto share = groupTitled("SHARE");
  ASSERT_TRUE(share);
  // Without a share sheet the row does nothing.
  kestroval::KTScreenShell::shared().makeShareViewController = nullptr;
  drawer->hideMenuWithLink(share->items[0]);
  EXPECT_EQ(drawer->navController()->viewControllers().size(), 1u);
  // The same row object is chosen again with only the hook changed. The row therefore has to ask
  // for its sheet at the moment it is chosen, not when the menu is built.
  kestroval::KTScreenShell::shared().makeShareViewController = [](std::shared_ptr<kestroval::KTSharable> sharable) {
    return std::make_shared<RecordingSheet>(std::move(sharable));
  };
  drawer->hideMenuWithLink(share->items[0]);
  auto sheet = std::dynamic_pointer_cast<RecordingSheet>(drawer->navController()->topViewController());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(menu()->contextMenuShareViewController(), sheet);
  ASSERT_TRUE(sheet->sharable);
  EXPECT_EQ(sheet->sharable->getShareContentType(), "Guide");
  EXPECT_EQ(sheet->sharable->getShareContentId(), "7");
  // The move to the sheet is an animation on the layer of the drawer's stack. It is read before
  // the main loop runs again, while it is still attached.
  auto transition = drawer->navController()->view()->layer().animationForKey("transition");
  ASSERT_TRUE(transition);
  EXPECT_DOUBLE_EQ(transition->duration, 0.25);
}

TEST_F(ContextMenuContentTest, TheSignInRowShowsTheSignInScreenInAModalStack) {
  menu()->refreshMenu();
  auto signInScreen = std::make_shared<apptest::TestScreen>("SignIn");
  // Asking for sign-up gives null, so the check for signInScreen below passes only if the row
  // asked for signing in.
  kestroval::KTAppShellParts::shared().makeLoginViewController = [signInScreen](bool signUp) {
    return signUp ? nullptr : signInScreen;
  };
  std::shared_ptr<platform::ViewController> shown;
  // Catches the controller that would have been presented, so that the test can look inside the
  // modal stack.
  kestroval::KTScreenShell::shared().showUserViewController = [&](std::shared_ptr<platform::ViewController> c) { shown = c; };
  auto login = groupTitled("ME")->items[0];
  drawer->hideMenuWithLink(login);
  auto modal = std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(shown);
  ASSERT_TRUE(modal);
  EXPECT_EQ(modal->viewControllers().front(), signInScreen);
  // The account screens are not linked into this program: their rows are without effect.
  signIn();
  menu()->refreshMenu();
  // Emptied first, so that the modal stack left from the sign-in row cannot be taken for something
  // an account row has shown.
  shown.reset();
  for (const auto& row : groupTitled("ME")->items) drawer->hideMenuWithLink(row);
  EXPECT_FALSE(shown);
}

TEST_F(ContextMenuContentTest, OnATabletARowClosesThePopoverAndRunsItsLink) {
  // The device has to be switched before makeDrawer, which then builds a drawer and menu for the
  // tablet in place of the phone's.
  switchToTablet();
  makeDrawer();
  auto popover = platform::PopoverController::create(drawer);
  // The drawer reaches the popover it sits in through this hook, so it has to be set before a row
  // is chosen.
  kestroval::KTScreenShell::shared().popOverController = [popover] { return popover; };
  popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(platform::Rect(900, 10, 40, 40), main->view(),
                                                                        platform::PopoverArrowDirection::Up, false);
  ASSERT_TRUE(popover->isPopoverVisible());
  int runs = 0;
  auto owner = std::make_shared<int>(0);
  drawer->hideMenuWithLink(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Floor 1", std::nullopt, std::nullopt, nullptr, owner, [&](KTObjectLink&) { ++runs; }));
  support::runMainLoopFor(0.5);
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_EQ(runs, 1);
  // The tablet's menu: no home row, and the account rows close the popover first.
  openGuideWithOptions(false);
  EXPECT_EQ(groupTitled("GLOBAL")->items.front()->title(), platform::localizedString("CHANGE_GUIDE"));
  // The opposite of the phone, where the same sign-in row has this flag set.
  EXPECT_FALSE(groupTitled("ME")->items.front()->closesContextMenu());
}

TEST_F(ContextMenuContentTest, TheHeadersDrawerDragWorksTogetherWithItsPullDownSearch) {
  openGuide();
  // The home has to be the application's own here, because the header's second recogniser comes
  // with the pull-down search.
  auto home = showAppHome();
  const auto& recognisers = home->headerView()->gestureRecognizers();
  ASSERT_EQ(recognisers.size(), 2u);
  EXPECT_EQ(recognisers.front(), home->headerDrawerPan()) << "the drawer's drag comes first";
  // Both recognisers sit on the same header. If the home refused this, the one that starts first
  // would shut the other out.
  EXPECT_TRUE(home->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*recognisers[0], *recognisers[1]));
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, AnEnterpriseBuildsSignInRowNamesTheGuideOrTheApplication) {
  // Has to be in force before refreshMenu, because the row's subtitle is chosen while the user
  // group is built.
  useBuildSettings("<key>KTDefaultStoreCategory</key><integer>4</integer>");
  menu()->refreshMenu();
  EXPECT_EQ(groupTitled("ME")->items[0]->subtitle(),
            platform::stringWithObjectFormat(platform::localizedString("LOGIN_TO_NETWORK_STANDALONE_OUTSIDE_GUIDE"),
                                             {"Kestroval"}));
  // No refreshMenu follows. Opening the guide has to rebuild the user group by itself, and the
  // subtitle then names the guide, Expo, and no longer the application.
  openGuide();
  EXPECT_EQ(groupTitled("ME")->items[0]->subtitle(),
            platform::stringWithObjectFormat(platform::localizedString("LOGIN_TO_NETWORK_STANDALONE_IN_GUIDE"), {"Expo"}));
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, SnapshotOfTheTabletPopoverMenu) {
  switchToTablet();
  makeDrawer();
  platform::RemoteNotifications::sharedNotifications().registerForRemoteNotificationTypes(7);
  openGuideWithOptions(true, true);
  // Whoever shows the popover shows the drawer's view, which the launch leaves hidden.
  drawer->view()->setHidden(false);
  auto popover = platform::PopoverController::create(drawer);
  // Narrower than the phone's 320 points and lower than its 568, so a switch row or an arrow still
  // placed for the phone would stick out and fail the checks below.
  popover->setPopoverContentSize(platform::Size(280, 550));
  popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(platform::Rect(700, 20, 40, 40), main->view(),
                                                                        platform::PopoverArrowDirection::Up, false);
  support::runMainLoopFor(0.5);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "drawer-tablet-popover.png");
  EXPECT_TRUE(menu()->togglePushCell()->hasAdjustedForIpad());
  auto toggle = menu()->togglePushCell();
  ASSERT_FALSE(toggle->isHidden());
  // The row's bounds are converted to the drawer view's coordinates, so that its lower edge can be
  // compared with that view's height whatever lies between the two.
  EXPECT_LE(toggle->convertRectToView(toggle->bounds(), drawer->view().get()).maxY(), drawer->view()->bounds().size.height)
      << "the switch row stays inside the popover";
  auto table = menu()->tableView();
  ASSERT_FALSE(table->visibleCells().empty());
  for (const auto& cell : table->visibleCells()) {
    auto row = std::dynamic_pointer_cast<ContextMenuCell>(cell);
    ASSERT_TRUE(row);
    EXPECT_LE(row->arrowImage()->frame().maxX(), row->bounds().size.width);
  }
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, TheWebPagesRowsBecomeTheScreensGroup) {
  openGuideWithOptions(true);
  // The entry point through which a web page hands over its rows. It has to be filled by the time
  // the drawer is set up, and calling an empty std::function would throw, so the test stops here
  // if it is not.
  auto& rows = kestroval::KTContextMenuRows::shared().addShareMenuItem;
  ASSERT_TRUE(rows);
  rows("Directions", {plainRow("Open in Maps"), plainRow("Copy address")});
  EXPECT_EQ(titlesOf(*menu()).back(), "Directions");
  EXPECT_EQ(menu()->menuItems().back()->items.size(), 2u);
  // Checks the table as well as the list behind it: a group added without a reload would leave the
  // table one section short.
  EXPECT_EQ(menu()->tableView()->numberOfSections(), static_cast<int>(menu()->menuItems().size()));
  EXPECT_EQ(groupTitled("SHARE")->items.size(), 1u) << "no share row of its own";
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, ARowsIconFromAnAddressShowsItsPlaceholderWhileTheLoaderFetchesIt) {
  auto cell = ContextMenuCell::create();
  auto row = plainRow("Ada Lovelace");
  auto placeholder = platform::Image::imageNamed("avatar-female-200");
  ASSERT_TRUE(placeholder);
  row->setIconURLWithPlaceholder("http://127.0.0.1:1/u1.png", placeholder);
  cell->layoutWithObject(row);
  // No main loop has run since the layout, so the placeholder has to be set at once and not when
  // the fetch ends.
  EXPECT_EQ(cell->menuImageView()->image(), placeholder);
  EXPECT_EQ(platform::RemoteImageLoader::shared().currentURLForView(*cell->menuImageView()),
            "http://127.0.0.1:1/u1.png");
  // Reused for a row with its own picture: the address is forgotten, so a late reply cannot land here.
  auto card = platform::Image::imageNamed("card");
  cell->layoutWithObject(KTObjectLink::create("Cards", std::nullopt, std::nullopt, card));
  EXPECT_EQ(cell->menuImageView()->image(), card);
  EXPECT_EQ(platform::RemoteImageLoader::shared().currentURLForView(*cell->menuImageView()), "");
  EXPECT_EQ(cell->menuImageView()->image(), card);
  // The fetch (refused at once by a closed port) ends before the case does; its reply changes nothing.
  bool ended = false;
  // A second load of the same address serves as a marker: once it has ended, the earlier one
  // started by the cell is taken to have ended too.
  platform::RemoteImageLoader::shared().loadImageWithURL("http://127.0.0.1:1/u1.png", {},
                                                         [&](auto, const platform::Error*, bool) { ended = true; });
  // The callback writes to a local of this test, so the wait also makes sure that it has run
  // before that local goes away.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return ended; }, 20));
  EXPECT_EQ(cell->menuImageView()->image(), card);
}

}  // namespace

namespace {

TEST_F(ContextMenuContentTest, TheConnectionsRowCountsInboundRequestsAndFollowsTheirChanges) {
  // The database has to be ready before the menu is built, because the connections row takes its
  // count from the stored requests.
  ASSERT_TRUE(kestroval::AppDatabase::prepare({}));
  signIn();
  menu()->refreshMenu();
  // Looks the row up at each call, since a rebuild may put new rows in place of the old ones. With
  // a signed-in user, index 2 is the connections row, after the cards row at 1.
  auto connectionsRow = [&] { return groupTitled("ME")->items[2]; };
  EXPECT_EQ(connectionsRow()->notificationCount(), 0);
  std::vector<kestroval::KTUserConnection> requests(3);
  for (size_t i = 0; i < requests.size(); ++i) {
    // The ids u10, u11 and u12 differ, so three records are created and not one that is updated
    // twice.
    requests[i].userID = "u" + std::to_string(10 + i);
    requests[i].state = kestroval::KTUserConnection::kStateInbound;
  }
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections(requests));
  // The menu is told of the change only by this notification, which makes it rebuild the user
  // group and count again.
  platform::NotificationCenter::defaultCenter().post(kestroval::kConnectionsChangedNotification);
  EXPECT_EQ(connectionsRow()->notificationCount(), 3);
}

}  // namespace

// A pressed or selected drawer row keeps its white title readable: at least 4.5:1 against its ground.
TEST_F(ContextMenuContentTest, ALitRowKeepsItsTitleReadable) {
  auto cell = ContextMenuCell::create();
  cell->layoutWithObject(plainRow("Guide Home"));
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    // Each pass lights the row in one way only: the first selects it without pressing, the second
    // presses it without selecting. Neither change is animated, so the final colours are there
    // when the contrast is measured.
    cell->setSelected(!pressed, false);
    cell->setHighlighted(pressed, false);
    EXPECT_GE(hometest::titleContrastOfLitRow(*cell, *cell->titleLabel()), 4.5);
  }
}
