#pragma once
// The application's spine: one instance for the process. The delegate hands it the window and the main
// navigation controller and calls the launch once; from then on it owns the application-wide objects
// (the sync managers, the planner sync, the context-menu drawer, the tablet split view and popover, the
// progress overlay), runs the sync and user timers, answers the lifecycle and notification events that
// the delegate forwards, and offers small services to every screen. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/system/LaunchOptions.h"
#include "platform/system/LocalNotification.h"

namespace platform {
class Application;
class AlertView;
class AlertViewDelegate;
class NavigationController;
class PopoverController;
class ProgressOverlay;
class ViewController;
class Window;
}  // namespace platform

namespace kestroval {

class ExternalServiceSyncManager;
class KTSyncManager;

class KTAppManager {
 public:
  static constexpr double kContextMenuWidth = 320;
  static constexpr const char* kSignUpViewType = "SignUpViewType";
  static constexpr const char* kUserAgentKey = "UserAgent";
  static constexpr const char* kPasscodeEnteredKey = "KTPasscodeEntered";
  static constexpr const char* kDidShowUserAgreementKey = "didShowUserAgreementView";
  // Alert tags: a reminder alert and a remote-notification alert.
  static constexpr int kLocalNotificationAlertTag = 0;
  static constexpr int kRemoteNotificationAlertTag = 1;
  // Reminders that come faster than they are answered wait as their newest few alerts.
  static constexpr size_t kMostWaitingReminderAlerts = 3;

  // One alert that offers "View", still showing, with the payload it answers for.
  struct PendingNotification {
    std::uint64_t id = 0;
    int tag = kRemoteNotificationAlertTag;
    platform::Value remotePayload;              // tag 1
    platform::LocalNotification localNotification;  // tag 0
    std::shared_ptr<platform::AlertView> alert;
    std::shared_ptr<platform::AlertViewDelegate> delegate;  // the alert holds it weakly
  };

  static KTAppManager& sharedManager();
  ~KTAppManager();
  KTAppManager(const KTAppManager&) = delete;
  KTAppManager& operator=(const KTAppManager&) = delete;

  // ---- launch
  bool attemptToLaunchWithOptions(platform::Application& application, const platform::LaunchOptions& options);
  // The launch's gate to app.db: whatever stands at its journal names is looked at, the file is judged
  // (and kept aside when it cannot be used) and brought to the current schema. The delegate runs it before
  // it makes any screen, since a screen may read app.db as it loads; the launch runs it itself when the
  // delegate did not.
  void migrateAppDatabase();
  static void extractStandalone();
  void setUpSyncManagers();

  // ---- lifecycle
  void applicationDidBecomeActive(platform::Application& application);
  void applicationWillResignActive(platform::Application& application);
  void applicationWillTerminate(platform::Application& application);
  void applicationWillEnterForeground(platform::Application&) {}
  void applicationDidEnterBackground(platform::Application&) {}
  void applicationDidReceiveMemoryWarning(platform::Application&) {}

  // ---- notifications
  void applicationReceivedRemoteNotification(platform::Application& application, const platform::Value& payload);
  void applicationReceivedLocalNotification(platform::Application& application,
                                            const platform::LocalNotification& notification);
  // Launches the payload's link "u", when it has one.
  void launchKTMessageWithInfo(const platform::Value& payload);
  // Ids as numbers or texts, read as integers.
  void jumpToEventInConvention(const platform::Value& eventId, const platform::Value& guideId);
  // The answer to one notification alert: it acts on that alert's own payload, whichever alert is
  // answered first, and drops that alert's entry.
  void notificationAlertClickedButtonAtIndex(std::uint64_t pendingId, int buttonIndex);
  const std::vector<PendingNotification>& notificationStack() const { return notificationStack_; }

  // ---- personal data sync and timers
  void syncDownUserData();
  void syncUpUserData();
  void syncUserData();
  void beginUserTimers();
  void cancelUserTimers();
  void beginSyncTimer();
  void cancelSyncTimer();
  bool isSyncTimerValid() const;
  std::shared_ptr<KTSyncManager> todoSyncManager() const;
  std::shared_ptr<KTSyncManager> myScheduleItemManager() const;
  std::shared_ptr<ExternalServiceSyncManager> mapYourShowSyncManager() const { return mapYourShowSyncManager_; }

  // ---- screens
  // Shows the window-wide overlay with the text, or takes it away.
  void showHudWithStr(bool show, const std::string& text);
  std::shared_ptr<platform::ProgressOverlay> hud() const { return hud_; }
  void showNavigationBar();
  // Tablet: the split view's right stack; phone: the main navigation controller.
  std::shared_ptr<platform::NavigationController> getNavigationController();
  // Made on first use when the launch has not made it.
  std::shared_ptr<platform::ViewController> splitViewController();
  void setSplitViewController(std::shared_ptr<platform::ViewController> split) { splitViewController_ = std::move(split); }
  void showUserViewController(const std::shared_ptr<platform::ViewController>& controller);
  void showLoginViewOfTypeWithError(const std::string& type, bool withError);
  void loadContextMenu();
  std::shared_ptr<platform::ViewController> contextNavMenuController() const { return contextNavMenuController_; }
  std::shared_ptr<platform::PopoverController> popOverController() const { return popOverController_; }
  std::shared_ptr<platform::ViewController> passcodeViewController() const { return passcodeViewController_.lock(); }
  void setPasscodeViewController(std::weak_ptr<platform::ViewController> controller) {
    passcodeViewController_ = std::move(controller);
  }
  // The composers' completion: the main navigation controller dismisses its presented composer.
  void messageComposeViewControllerDidFinishWithResult();
  void mailComposeControllerDidFinishWithResultError();

  // ---- small services
  bool isValidExternalURL(const std::string& url) const;
  // "kestroval", "kt" and the build's own link schemes.
  static bool isOwnLinkScheme(const std::string& scheme);
  void themeStatusBarText();
  void setUserAgent();
  bool shouldShowPasscodeForm() const;
  bool shouldShowUserAgreementView() const;
  void removeAttendeeSyncTimestampForGuide(const std::string& guideId);
  // The web views' user agent for a device model name and version code.
  static std::string userAgentFor(const std::string& deviceModel, int versionCode);

  std::shared_ptr<platform::Window> window() const { return window_; }
  void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
  std::shared_ptr<platform::NavigationController> navigationController() const { return navigationController_; }
  void setNavigationController(std::shared_ptr<platform::NavigationController> nav) {
    navigationController_ = std::move(nav);
  }

 private:
  KTAppManager();
  void placeContextMenuInWindow(platform::Application& application);
  void openStandaloneGuide();
  void presentModally(const std::shared_ptr<platform::ViewController>& root);
  void pushNotificationAlert(PendingNotification pending, const std::string& title, const std::string& message);
  void actOnNotification(const PendingNotification& pending);
  // Makes room for one more reminder alert: the oldest waiting beyond the bound goes, unanswered.
  void dropOldestReminderAlertsBeyondBound();

  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::NavigationController> navigationController_;
  std::shared_ptr<platform::ViewController> splitViewController_;
  std::shared_ptr<platform::ViewController> contextNavMenuController_;
  std::shared_ptr<platform::PopoverController> popOverController_;
  std::weak_ptr<platform::ViewController> passcodeViewController_;
  std::shared_ptr<platform::ProgressOverlay> hud_;
  std::shared_ptr<ExternalServiceSyncManager> mapYourShowSyncManager_;
  std::vector<PendingNotification> notificationStack_;
  std::uint64_t nextPendingId_ = 1;
  // Whether the reminders dropped since the person last answered one were logged (once for all of them).
  bool droppedRemindersLogged_ = false;
  // Set by migrateAppDatabase() and taken by the launch that follows, so each launch migrates once.
  bool appDatabaseMigratedForLaunch_ = false;
  std::vector<std::shared_ptr<void>> observers_;
  // Alert delegates hold this weakly, so an answer after the manager was dropped does nothing.
  std::shared_ptr<KTAppManager*> self_ = std::make_shared<KTAppManager*>(this);
};

}  // namespace kestroval
