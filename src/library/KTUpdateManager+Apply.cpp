// The application of an installed update to the open guide: its record, theme and list entry read again,
// the my-schedule reminders moved to the new event times, and every listener told.
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTDevice.h"
#include "app/screens/ModularViewController.h"
#include "data/DataController.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTMyScheduleItem.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/system/LocalNotification.h"
#include "service/KTSessionShell.h"
#include "service/KTSyncManager.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

// The installed-guides screen stays as the root of the phone's stack; it is never made afresh.
constexpr const char* kInstalledGuidesScreenClass = "GuideSelectViewController";

// Whether a scheduled reminder of the event still fires for the event's start time.
// Whether the reminder of this guide's event was scheduled for another start than the event has now.
bool reminderMovedForEvent(const Event& event, int guideId, int eventId) {
  for (const auto& reminder : platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications()) {
    const platform::Value& info = reminder.userInfo;
    if (!KTMyScheduleItem::isReminderUserInfoFor(info, guideId, eventId)) continue;
    double remembered = platform::doubleForKey(info, KTMyScheduleItem::kReminderStartTimeKey);
    double now = event.startTime ? event.startTime->timeIntervalSince1970() : 0;
    return remembered != now;
  }
  return false;
}

}  // namespace

void KTUpdateManager::applyUpdate() {
  KT_LOG("Attempting to apply the update");
  auto nav = KTAppManager::sharedManager().navigationController();
  auto top = nav ? nav->topViewController() : nullptr;
  if (isGuideOpen()) {
    int verdict = Guide::validateGuideBundleWithProductID(guidePid_);
    if (verdict == Guide::kBundleFileMissing || verdict == Guide::kBundleDatabaseMissing) {
      platform::AlertView::create(platform::localizedString("GUIDE_BUNDLE_WARNING"), platform::localizedString("REUPDATE_GUIDE"),
                                  {}, platform::localizedString("OK"))
          ->show();
    }
    KTThemeManager::sharedManager().resetGuideTheme();
    auto& data = DataController::sharedDataController();
    data.refresh();
    data.loadGuideWithProdID(guidePid_);
    checkScheduleChanges();
    if (isMinAppVersionMet()) {
      data.resetMessageUpdater();
      KT_LOG("Applying the update and refreshing the view controllers.");
      rebuildTargetStack();
    } else {
      showAppUpdateAlert();
    }
  }
  if (KTDevice::isPad()) applyUpdateToLeftMenu_iPad();
  // The box goes whenever this run put it up, even when the pull-down hint has since held the box back.
  if (applyHudShown_) {
    applyHudShown_ = false;
    KTAppManager::sharedManager().showHudWithStr(false, "");
    if (auto& theme = NeighbourServices::shared().themeStatusBarText) theme();
  }
  if (auto modular = std::dynamic_pointer_cast<ModularViewController>(top); modular && popGestureSaved_) {
    modular->setAllowsInteractivePopGesture(allowedInteractivePopGesture_);
  }
  popGestureSaved_ = false;
  platform::NotificationCenter::defaultCenter().post(kKTUpdateManagerCompletedNotification);
}

void KTUpdateManager::showApplyHud() {
  // Held back meanwhile (the guide was left, or the home's hint shows): the update is applied unseen.
  if (!shouldShowHud()) return;
  KTAppManager::sharedManager().showHudWithStr(true, platform::localizedString("APPLYING_UPDATE"));
  applyHudShown_ = true;
}

void KTUpdateManager::applyUpdateToLeftMenu_iPad() {
  auto& refresh = KTAppShellParts::shared().refreshLeftMenu;
  if (!refresh) return;
  if (auto split = KTAppManager::sharedManager().splitViewController()) refresh(split);
}

void KTUpdateManager::rebuildTargetStack() {
  auto& manager = KTAppManager::sharedManager();
  auto nav = manager.getNavigationController();
  if (!nav || nav->viewControllers().empty()) return;
  auto& registry = KTScreenRegistry::sharedRegistry();
  std::vector<std::shared_ptr<platform::ViewController>> screens;
  std::vector<std::string> titles;
  for (const auto& old : nav->viewControllers()) {
    auto modular = std::dynamic_pointer_cast<ModularViewController>(old);
    auto className = modular ? registry.classNameOf(*modular) : std::nullopt;
    auto fresh = className && *className != kInstalledGuidesScreenClass
                     ? std::dynamic_pointer_cast<ModularViewController>(registry.makeScreen(*className))
                     : nullptr;
    if (fresh) {
      fresh->setupWithParameters(modular->launchParams());
      screens.push_back(fresh);
    } else {
      screens.push_back(old);
    }
    titles.push_back(old->navigationItem()->title());
  }
  // The new stack replaces the old one in one step. Cutting it down to its root first would show the
  // installed-guides screen for a moment, and showing it closes the open guide and stops its updaters:
  // the new screens would then read a guide that is no longer open. A root made afresh (the tablet's
  // right stack) replaces the old one; the installed-guides screen stays.
  nav->setViewControllers(screens, false);
  for (size_t i = 1; i < screens.size(); ++i) {
    const auto& screen = screens[i];
    // The back button names the screen below by the title it had before the update.
    if (auto modular = std::dynamic_pointer_cast<ModularViewController>(screen)) {
      modular->setUpBackButtonWithTitle(titles[i - 1]);
      modular->updateContextMenuButton();
    }
    // The top screen heard of its appearance from the stack; the ones under it are told here.
    if (i + 1 < screens.size()) screen->viewWillAppear(false);
  }
}

void KTUpdateManager::checkScheduleChanges() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide || guide->id == 0) return;
  auto& sql = SQLManager::sharedSQLManager();
  bool changed = false;
  auto& reschedule = KTSessionShell::shared().setLocalNotification;
  for (const auto& item : sql.getMyScheduleItemsForGuideID(guide->id)) {
    if (!item) continue;
    int eventId = static_cast<int>(item->eventID.value_or(0));
    auto event = sql.getEventWithId(eventId);
    if (!event || reminderMovedForEvent(*event, guide->id, eventId)) changed = true;
    if (reschedule) reschedule(*item);
  }
  if (auto manager = KTAppManager::sharedManager().myScheduleItemManager()) manager->syncUp();
  if (changed) alertNotificationChanged();
}

void KTUpdateManager::alertNotificationChanged() {
  std::weak_ptr<platform::AlertViewDelegate> delegate = std::static_pointer_cast<platform::AlertViewDelegate>(shared_from_this());
  scheduleTimesChangedAlert_ = platform::AlertView::create(platform::localizedString("UPDATES_SCHEDULES_CHANGED_TITLE"),
                                                           platform::localizedString("UPDATES_SCHEDULES_CHANGED_BODY"), delegate,
                                                           platform::localizedString("OKAY"));
  scheduleTimesChangedAlert_->show();
}

}  // namespace kestroval
