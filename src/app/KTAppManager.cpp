#include "app/KTAppManager.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/AnalyticsEvents.h"
#include "app/HeldFileAlert.h"
#include "app/KTAppInfo.h"
#include "app/KTAppShellParts.h"
#include "app/ReminderUserInfo.h"
#include "data/AppDatabase.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Zip.h"
#include "platform/foundation/Bundle.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/VectorMapServices.h"
#include "service/ExternalServiceSyncManager.h"
#include "service/KTUserActions.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "ui/KTAppShell.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

constexpr const char* kAppDatabaseKeptAsideTitle = "Personal Data Started Afresh";
// How long a quit waits for a to-do or my-schedule sync under way: long enough for a reply from a service
// that answers, short enough that a quit never hangs on one that does not.
constexpr double kSecondsForSyncsAtQuit = 5;

// Whether the last launch's app.db is there and migrated.
bool& appDatabaseReady() {
  static bool ready = true;
  return ready;
}

// A person whose notes, schedule and messages could not be read is told so at the launch that found it;
// the next launch finds the fresh file and says nothing. A launch that has no file to keep them in at all
// says so at every launch: nothing the person enters would be kept, and that is never silent.
void tellIfAppDatabaseWasKeptAside() {
  if (!appDatabaseReady()) {
    // A file another program keeps locked is no damage: it is left alone, and closing that program mends it.
    const std::string why = AppDatabase::lastFailureWasFileInUse()
                                ? HeldFileAlert::kAppDatabaseMessage
                                : "The file for your notes, schedule and messages cannot be opened or made, so what "
                                  "you enter now is not kept.";
    platform::AlertView::create(HeldFileAlert::kAppDatabaseTitle, why, {}, platform::localizedString("OK"))
        ->show();
    return;
  }
  const auto aside = AppDatabase::keptAsideFile();
  if (aside.empty()) return;
  platform::AlertView::create(kAppDatabaseKeptAsideTitle,
                              "The file holding your notes, schedule and messages could not be read. It was kept as \"" +
                                  aside.filename().string() + "\" and a new one was started.",
                              {}, platform::localizedString("OK"))
      ->show();
}

}  // namespace

KTAppManager& KTAppManager::sharedManager() {
  static platform::SharedSlot<KTAppManager> slot([] { return std::shared_ptr<KTAppManager>(new KTAppManager()); });
  return slot.get();
}

KTAppManager::KTAppManager() = default;

KTAppManager::~KTAppManager() { *self_ = nullptr; }

// ---- launch

bool KTAppManager::attemptToLaunchWithOptions(platform::Application& application,
                                               const platform::LaunchOptions& options) {
  mapYourShowSyncManager_ = std::make_shared<ExternalServiceSyncManager>(ExternalServiceSyncManager::kMapYourShow);
  setUpSyncManagers();
  observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      platform::kCurrentLocaleDidChangeNotification, nullptr,
      [](const platform::Notification&) { KTDateUtils::updateLocaleAndTimezone(); }));

  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (defaults.objectForKey(kAttendeesTimestampKey).is_null()) {
    defaults.setObjectForKey(platform::Value::object(), kAttendeesTimestampKey);
    defaults.synchronize();
  }
  application.setStatusBarStyle(platform::StatusBarStyle::BlackOpaque);
  notificationStack_.clear();

  // The delegate runs it before it makes the first screen; a launch without it runs it here.
  if (!appDatabaseMigratedForLaunch_) migrateAppDatabase();
  appDatabaseMigratedForLaunch_ = false;

  if (window_ && navigationController_) {
    window_->setRootViewController(navigationController_);
    window_->setAlpha(1.0);
    window_->makeKeyAndVisible();
  }
  tellIfAppDatabaseWasKeptAside();

  loadContextMenu();
  placeContextMenuInWindow(application);
  if (options.localNotification) {
    if (auto reminder = ReminderUserInfo::read(options.localNotification->userInfo)) {
      jumpToEventInConvention(reminder->eventId, reminder->guideId);
    } else {
      KT_LOG("the reminder the application was opened from names no event and guide");
    }
  }
  setUserAgent();
  themeStatusBarText();
  if (application.userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad) {
    if (auto make = KTAppShellParts::shared().makeSplitViewController) splitViewController_ = make();
  }

  if (KTAppInfo::isStandalone()) {
    openStandaloneGuide();
  } else if (shouldShowUserAgreementView()) {
    if (auto make = KTAppShellParts::shared().makeUserAgreementViewController) presentModally(make());
  }

  if (!options.empty() && options.remoteNotification) launchKTMessageWithInfo(*options.remoteNotification);

  auto& session = KTUserSessionManager::sharedManager();
  if (session.doesUserExist()) {
    if (auto user = session.currentUser()) user->registerForUserBasedPushNotifications();
  }

  platform::VectorMapServices::sharedServices().provideAPIKey(KTAppInfo::mapServiceAPIKey().value_or(""));
  platform::CrashReporter::sharedReporter().startWithAPIKey(KTAppInfo::crashReporterAPIKey().value_or(""));
  return true;
}

void KTAppManager::placeContextMenuInWindow(platform::Application& application) {
  // On a phone the drawer lies in the window under the main view, at its right edge, and is revealed
  // by sliding the main view aside.
  if (application.userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad) return;
  if (!contextNavMenuController_ || !window_ || !navigationController_) return;
  auto drawer = contextNavMenuController_->view();
  platform::Rect frame = drawer->frame();
  frame.origin.x = platform::Screen::mainScreen().bounds().size.width - kContextMenuWidth;
  drawer->setFrame(frame);
  window_->insertSubviewBelowSubview(drawer, navigationController_->view());
}

void KTAppManager::migrateAppDatabase() {
  appDatabaseMigratedForLaunch_ = true;
  // Extracts the prepared app.db on the first launch only, then brings it to the current schema; the
  // steps already applied are skipped, so every launch runs this.
  appDatabaseReady() = AppDatabase::prepare();
  if (!appDatabaseReady()) {
    KT_LOG(AppDatabase::lastFailureWasFileInUse() ? "app.db is in use by another program; no migration ran"
                                                  : "app.db cannot be opened or made; no migration ran");
  }
}

void KTAppManager::openStandaloneGuide() {
  const std::string productId = KTAppInfo::guideProductId().value_or("");
  auto folder = DataController::directoryPathForGuide(productId);
  // Extracted when missing, and again when an earlier launch kept the guide's database aside as unusable:
  // the build carries the guide, so the person gets it back by opening the application again.
  std::error_code ec;
  if (folder && (!platform::FileManager::defaultManager().fileExistsAtPath(*folder) ||
                 !std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(*folder) / "guide.db", ec))))
    extractStandalone();
  auto& data = DataController::sharedDataController();
  data.loadMyGuides();
  auto summary = data.guideForProdId(productId);
  const int guideId = summary ? summary->guideId : 0;
  // The guide's link opens it as any link does, its updater and message poller with it.
  auto startStep = [guideId] {
    if (auto& launch = KTAppShell::shared().launchUrl) {
      launch("kestroval://guide/" + std::to_string(guideId) + "/menu", false, nullptr, false, nullptr);
    }
  };
  if (shouldShowPasscodeForm()) {
    // The guide opens only through the passcode screen; without one the guide stays closed.
    auto make = KTAppShellParts::shared().makePasscodeViewController;
    auto passcode = make ? make(startStep) : nullptr;
    if (!passcode) {
      KT_LOG("the passcode screen is missing; the guide stays closed");
      return;
    }
    passcodeViewController_ = passcode;
    presentModally(passcode);
    return;
  }
  startStep();
}

void KTAppManager::extractStandalone() {
  auto archive = platform::Bundle::mainBundle().pathForResourceOfType("bundle", "zip");
  auto folder = DataController::directoryPathForGuide(KTAppInfo::guideProductId().value_or(""));
  if (!folder) {
    KT_LOG("the build's product identifier is no folder name");
    return;
  }
  if (archive) {
    auto result = platform::Zip::extract(*archive, *folder, true);
    if (!result.ok) KT_LOG("cannot extract the bundled guide: " + result.error);
  } else {
    KT_LOG("the bundled guide is missing");
  }
  platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification);
  if (!DataController::addSkipBackupAttributeToItemAtPath(*folder)) KT_LOG("cannot exclude the guide from backup");
}

void KTAppManager::setUpSyncManagers() {
  // The sync managers live with the session's data sync, which makes them on first use.
  KTUserDataSync::shared().todoSyncManager();
  KTUserDataSync::shared().myScheduleItemManager();
}

// ---- lifecycle

void KTAppManager::applicationDidBecomeActive(platform::Application&) {
  if (KTUserSessionManager::sharedManager().doesUserExist()) {
    KTUserActions::sharedActions().resendPendingRequests();
    beginUserTimers();
    syncUserData();
    beginSyncTimer();
  }
  AnalyticsEvents::recordAppSessionStart();
}

void KTAppManager::applicationWillResignActive(platform::Application&) { AnalyticsEvents::logAppSession(); }

void KTAppManager::applicationWillTerminate(platform::Application& application) {
  applicationWillResignActive(application);
  KTUserDataSync::shared().endSyncsWithin(kSecondsForSyncsAtQuit);
}

// ---- sync and timers

std::shared_ptr<KTSyncManager> KTAppManager::todoSyncManager() const { return KTUserDataSync::shared().todoSyncManager(); }

std::shared_ptr<KTSyncManager> KTAppManager::myScheduleItemManager() const {
  return KTUserDataSync::shared().myScheduleItemManager();
}

void KTAppManager::syncDownUserData() { KTUserDataSync::shared().syncDownUserData(); }

void KTAppManager::syncUpUserData() { KTUserDataSync::shared().syncUpUserData(); }

void KTAppManager::syncUserData() { KTUserDataSync::shared().syncUserData(); }
void KTAppManager::beginUserTimers() { KTUserDataSync::shared().beginUserTimers(); }
void KTAppManager::cancelUserTimers() { KTUserDataSync::shared().cancelUserTimers(); }
void KTAppManager::beginSyncTimer() { KTUserDataSync::shared().beginSyncTimer(); }
void KTAppManager::cancelSyncTimer() { KTUserDataSync::shared().cancelSyncTimer(); }
bool KTAppManager::isSyncTimerValid() const { return KTUserDataSync::shared().isSyncTimerValid(); }

void KTAppManager::removeAttendeeSyncTimestampForGuide(const std::string& guideId) {
  if (auto& remove = NeighbourServices::shared().removeAttendeeSyncTimestampForGuide) remove(guideId);
}

}  // namespace kestroval
