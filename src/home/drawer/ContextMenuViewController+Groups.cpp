// How the context menu's groups are built, removed and given a screen's rows, and the last-update text.
#include "home/drawer/ContextMenuViewController.h"

#include <algorithm>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/screens/KTDevice.h"
#include "data/Guide.h"
#include "data/KTUser.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "home/drawer/ContextMenuCell.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/TableView.h"
#include "service/ExternalServiceSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "service/KTUserUtilities.h"
#include "ui/KTDateUtils.h"
#include "ui/KTObjectLink.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using Kind = ContextMenuGroup::Kind;

namespace {

constexpr const char* kContextMenuAccessibilityLabel = "Context Menu";

// Keeps one text for each product, for example "abc_lastUpdate" for the identifier "abc". Guides
// without an identifier share the bare suffix as their key.
std::string lastUpdateKeyFor(const Guide& guide) { return guide.productIdentifier.value_or("") + "_lastUpdate"; }

}  // namespace

// ---- building

void ContextMenuViewController::loadMenu() {
  // Builds the whole menu anew. This first step leaves only the user group, which loadUserGroup()
  // then replaces, so calling loadMenu() again does not double any group. Sharing is loaded here
  // and not in refreshMenu().
  removeAllGuideMenuItems();
  if (tableView_) tableView_->setAccessibilityLabel(kContextMenuAccessibilityLabel);
  loadUserGroup();
  removeGlobalMenu();
  loadGlobalMenu();
  loadShareMenu();
  if (tableView_) tableView_->reloadData();
}

// Rebuilds only the user and guide groups. The share group and the current screen's rows stay, so
// a refresh in the middle of a screen does not lose them.
void ContextMenuViewController::refreshMenu() {
  loadUserGroup();
  removeGlobalMenu();
  loadGlobalMenu();
  // Without a table the groups are still rebuilt, and only the display work below is left out.
  if (!tableView_) return;
  tableView_->reloadData();
  refreshPushToggleView();
  blurredCover_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
}

void ContextMenuViewController::loadUserGroup() {
  // The old group goes before either kind is built, so a login or logout replaces the group
  // instead of adding a second one.
  removeUserMenu();
  if (KTUserSessionManager::sharedManager().doesUserExist()) loadUserMenu();
  else loadUserLoginMenu();
}

ContextMenuViewController::Link ContextMenuViewController::userRow(const std::string& title, const char* icon,
                                                                   void (ContextMenuViewController::*action)()) {
  // The row is kept by a group that this controller owns. A strong reference in its action would
  // close a circle and keep both alive.
  std::weak_ptr<ContextMenuViewController> weak = std::static_pointer_cast<ContextMenuViewController>(shared_from_this());
  auto row = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      title, std::nullopt, std::nullopt, icon ? platform::Image::imageNamed(icon) : nullptr,
      std::weak_ptr<void>(weak.lock()), [weak, action](KTObjectLink&) {
        // Calls the member function given by the caller; once the controller is gone, the row does
        // nothing.
        if (auto self = weak.lock()) ((*self).*action)();
      });
  // On a phone the account rows stay in the drawer; a tablet's popover closes first.
  row->setClosesContextMenu(!KTDevice::isPad());
  return row;
}

void ContextMenuViewController::loadUserMenu() {
  // With login disabled there is no user group at all, so positions in the menu cannot be taken
  // for granted.
  if (KTAppInfo::shouldDisableLogin()) return;
  if (tableView_) tableView_->setAccessibilityLabel(kContextMenuAccessibilityLabel);
  // Comes before the test for a user, so the notices are observed even if there is none to show
  // yet.
  observeUserChanges();
  auto user = KTUserSessionManager::sharedManager().currentUser();
  if (!user) return;
  auto profile = userRow(user->name(), nullptr, &ContextMenuViewController::launchUserSettings);
  // The person's picture shows round, as the drawn placeholders are: an uploaded one is clipped to the
  // circle in a view of the row's own.
  auto avatar = platform::ImageView::create(platform::Rect(0, 0, ContextMenuCell::kIconSide, ContextMenuCell::kIconSide));
  avatar->setContentMode(platform::ContentMode::ScaleAspectFill);
  // Half the side as radius makes a square view round. The radius alone does not cut the picture;
  // that takes the clipping on the next line.
  avatar->layer().setCornerRadius(ContextMenuCell::kIconSide / 2);
  avatar->setClipsToBounds(true);
  // A cached picture shows at once. Otherwise the loader gets the view, the address and a
  // placeholder chosen by gender.
  if (KTUser::hasCachedProfileImage()) {
    avatar->setImage(user->cachedProfileImage());
  } else {
    platform::RemoteImageLoader::shared().setImageWithURL(
        avatar, user->fullProfileImageURL(),
        platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(user->gender)));
  }
  profile->setIconImgView(avatar);
  auto cards = userRow(platform::localizedString("CARDS"), "card", &ContextMenuViewController::launchCardsList);
  auto connections =
      userRow(platform::localizedString("CONNECTIONS"), "users", &ContextMenuViewController::launchConnectionsList);
  // The number is read once, when the row is built. It changes because the connections notice
  // rebuilds the group.
  connections->setNotificationCount(SQLManager::sharedSQLManager().getNumberOfInboundConnections());
  insertGroup(std::make_shared<ContextMenuGroup>(platform::localizedString("ME"), Links{profile, cards, connections},
                                                 Kind::User),
              userGroupIndex());
}

void ContextMenuViewController::observeUserChanges() {
  // One registration each, however often the group is built: the old one goes first.
  connectionsObserver_.reset();
  profileObserver_.reset();
  auto refresh = refreshOnNotice();
  auto& center = platform::NotificationCenter::defaultCenter();
  connectionsObserver_ = center.addObserver(kConnectionsChangedNotification, nullptr, refresh);
  profileObserver_ = center.addObserver(kUserProfileChangedNotification, nullptr, refresh);
}

void ContextMenuViewController::loadUserLoginMenu() {
  if (KTAppInfo::shouldDisableLogin()) return;
  auto login = userRow(platform::localizedString("LOGIN"), "users.png", &ContextMenuViewController::launchUserLogin);
  std::string text = platform::localizedString("LOGIN_TO_NETWORK");
  // In these editions the text names the open guide, or the application when no guide is open.
  // Other editions keep the general text set above.
  if (KTAppInfo::isEnterprise() || KTAppInfo::isStandalone()) {
    auto guide = openGuide();
    text = guide ? platform::stringWithObjectFormat(platform::localizedString("LOGIN_TO_NETWORK_STANDALONE_IN_GUIDE"),
                                                    {guide->name.value_or("")})
                 : platform::stringWithObjectFormat(
                       platform::localizedString("LOGIN_TO_NETWORK_STANDALONE_OUTSIDE_GUIDE"),
                       {KTAppInfo::appShareName().value_or("")});
  }
  login->setSubtitle(text);
  insertGroup(std::make_shared<ContextMenuGroup>(platform::localizedString("ME"), Links{login}, Kind::User),
              userGroupIndex());
}

// Makes a row that opens an address of the open guide: guide 12 with the action "menu" gives a
// path ending in "guide/12/menu/?". With no guide open the number is 0.
ContextMenuViewController::Link ContextMenuViewController::guideURLRow(const std::string& titleKey, const char* icon,
                                                                       const char* action, bool animated,
                                                                       std::optional<std::string> subtitle) {
  auto guide = openGuide();
  const std::string url = "kestroval://guide/" + std::to_string(guide ? guide->id : 0) + "/" + action + "/?";
  return KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconUrlAnimated(
      platform::localizedString(titleKey), std::move(subtitle), std::nullopt,
      icon ? platform::Image::imageNamed(icon) : nullptr, url, animated);
}

// Gives at most one row: setting up the sync comes first, then the sync itself, and an empty list
// if neither is offered or there is no manager.
ContextMenuViewController::Links ContextMenuViewController::plannerRows(int guideId) {
  auto planner = KTAppManager::sharedManager().mapYourShowSyncManager();
  if (!planner) return {};
  // The rows hold the manager weakly, so choosing one after the manager is gone does nothing.
  std::weak_ptr<ExternalServiceSyncManager> weak = planner;
  if (planner->shouldShowSetupSyncOption()) {
    return {KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("SETUP_SCHEDULE_SYNC"), std::nullopt, std::nullopt,
        platform::Image::imageNamed("icon-setup-sync-schedule"), std::weak_ptr<void>(planner), [weak](KTObjectLink&) {
          if (auto manager = weak.lock()) manager->displaySetupSyncFormWithPassword();
        })};
  }
  if (!planner->shouldShowSyncOption()) return {};
  auto row = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("SYNC_MY_SCHEDULES"), planner->syncStatusStringForGuideID(guideId), std::nullopt,
      platform::Image::imageNamed("icon-sync-schedule"), std::weak_ptr<void>(planner), [weak](KTObjectLink&) {
        if (auto manager = weak.lock()) manager->syncSchedule();
      });
  // While a sync of this guide is in progress the row is disabled. The state is read when the row
  // is built, so it takes a rebuild of the group to enable it again.
  row->setDisabled(planner->syncStatusForGuideID(guideId) == ExternalServiceSyncManager::kInProgress);
  return {row};
}

// The order of the rows matters: the update check must stay last, because setLastUpdated() writes
// its text into the group's last row.
void ContextMenuViewController::loadGlobalMenu() {
  auto guide = openGuide();
  if (!guide) return;
  Links rows;
  if (!KTDevice::isPad()) rows.push_back(guideURLRow("GUIDE_HOME", "home", "menu", false));
  if (!KTAppInfo::isStandalone()) rows.push_back(guideURLRow("CHANGE_GUIDE", nullptr, "select", true));
  for (auto& row : plannerRows(guide->id)) rows.push_back(row);
  std::optional<std::string> lastUpdate;
  // A missing value or one that is not a string leaves the row without a subtitle.
  if (auto stored = StorageArchive::getObjectForKey(lastUpdateKeyFor(*guide)); stored && stored->is_string())
    lastUpdate = stored->get<std::string>();
  rows.push_back(guideURLRow("UPDATES_CHECK_FOR", "refresh", "update", false, lastUpdate));
  // insertGroup() would move too high an index to the end. This test leaves the group out instead:
  // with an index of 1 and an empty list, nothing is inserted.
  if (static_cast<int>(menuItems_.size()) >= guideGroupIndex())
    insertGroup(std::make_shared<ContextMenuGroup>(platform::localizedString("GLOBAL"), rows, Kind::Guide),
                guideGroupIndex());
}

void ContextMenuViewController::loadShareMenu() {
  auto guide = openGuide();
  // Kept in a member because addShare() asks later whether a screen may add its own row. It is set
  // before the return, so a guide without sharing also turns off what an earlier one allowed.
  enableSharing_ = guide && guide->optionsSharing();
  if (!enableSharing_) return;
  auto share = userRow(platform::localizedString("SHARE_GUIDE"), "share", &ContextMenuViewController::launchGuideShareView);
  // Overrides the value from userRow(), which is false on a tablet. The row is thus treated the
  // same on both devices, and the drawer does not dismiss the popover before it acts.
  share->setClosesContextMenu(true);
  insertGroup(std::make_shared<ContextMenuGroup>(platform::localizedString("SHARE"), Links{share}, Kind::Share),
              shareGroupIndex());
}

// ---- removing: each takes away the groups of its own kind, wherever they stand

void ContextMenuViewController::insertGroup(Group group, int index) {
  // Keeps the position inside the list: with three groups, -1 becomes 0 and 7 becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(menuItems_.size()));
  menuItems_.insert(menuItems_.begin() + index, std::move(group));
}

// Goes by kind and not by position or title, so it stays right when other groups come and go. If
// no group matches, nothing changes.
void ContextMenuViewController::removeGroupsOfKind(Kind kind) {
  std::erase_if(menuItems_, [kind](const Group& group) { return group->kind == kind; });
}

// Gives the first group of the kind, or null; callers must test for null.
ContextMenuViewController::Group ContextMenuViewController::groupOfKind(Kind kind) const {
  auto it = std::find_if(menuItems_.begin(), menuItems_.end(), [kind](const Group& group) { return group->kind == kind; });
  return it == menuItems_.end() ? nullptr : *it;
}

void ContextMenuViewController::removeUserMenu() { removeGroupsOfKind(Kind::User); }
void ContextMenuViewController::removeGlobalMenu() { removeGroupsOfKind(Kind::Guide); }
void ContextMenuViewController::removeVcMenu() { removeGroupsOfKind(Kind::Module); }

// Everything tied to a guide or a screen goes, while the user group stays, since it does not
// depend on a guide.
void ContextMenuViewController::removeAllGuideMenuItems() {
  std::erase_if(menuItems_, [](const Group& group) { return group->kind != Kind::User; });
  if (tableView_) tableView_->reloadData();
}

void ContextMenuViewController::removeShare() {
  auto share = groupOfKind(Kind::Share);
  if (!share) return;
  // Without an open guide not even the guide's own share row has a meaning, so the whole group
  // goes.
  if (!openGuide()) {
    removeGroupsOfKind(Kind::Share);
    return;
  }
  // The screen's share row goes; the guide's own stays.
  if (share->items.size() > 1) share->items.resize(1);
}

// Takes away what a screen has added, its own groups and its share row. The user and guide groups
// are not touched.
void ContextMenuViewController::clearMenu() {
  removeVcMenu();
  removeShare();
  if (tableView_) tableView_->reloadData();
}

// ---- the screen's group

void ContextMenuViewController::addShareMenuItemMenuTitleMenuItems(const Link& share,
                                                                   const std::optional<std::string>& title,
                                                                   const std::optional<Links>& rows) {
  // Clearing first means that a new screen's rows replace the last one's, and that a call with
  // nothing to add just empties the screen's part.
  clearMenu();
  if (share) addShare(share);
  // A titled group needs both a title and at least one row, so no heading ever stands here without
  // rows under it.
  if (rows && !rows->empty() && title) addMenuItemsWithGroupTitle(*rows, *title);
}

void ContextMenuViewController::addShare(const Link& share) {
  // The row goes behind the guide's own, which is what lets removeShare() cut the group back to
  // its first row. Without a share group, or with sharing off, it is dropped.
  auto group = groupOfKind(Kind::Share);
  if (group && enableSharing_) group->items.push_back(share);
}

// Appends at the end of the menu and does not reload the table; that is left to the caller.
void ContextMenuViewController::addMenuItemsWithGroupTitle(const Links& rows, const std::string& title) {
  menuItems_.push_back(std::make_shared<ContextMenuGroup>(title, rows, Kind::Module));
}

void ContextMenuViewController::addMenuItemsWithGroupTitleAtIndex(const Links& rows, const std::string& title,
                                                                  int index) {
  insertGroup(std::make_shared<ContextMenuGroup>(title, rows, Kind::Module), index);
}

// ---- last update and the push switch

void ContextMenuViewController::setLastUpdatedAuto() {
  platform::DateFormatter& formatter = KTDateUtils::date_time_update_formatter();
  // The formatter comes by reference and keeps its settings between calls, so the local time zone
  // is set again before each use.
  formatter.setTimeZone(platform::TimeZone::localTimeZone());
  setLastUpdated(formatter.stringFromDate(platform::Date::now()));
}

void ContextMenuViewController::setLastUpdated(const std::string& text) {
  auto guide = openGuide();
  auto group = groupOfKind(Kind::Guide);
  // Without an open guide or its group the text is not stored either, so storage and menu change
  // together.
  if (!guide || !group) return;
  // Stored under the key that loadGlobalMenu() reads, so the text comes back when the group is
  // rebuilt.
  StorageArchive::setObjectWithKey(text, lastUpdateKeyFor(*guide));
  if (!group->items.empty()) group->items.back()->setSubtitle(text);
  if (tableView_) tableView_->reloadData();
}

}  // namespace kestroval
