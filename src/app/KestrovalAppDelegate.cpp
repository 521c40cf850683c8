/*
 * Turns the platform's application events into calls on the application manager, the push manager,
 * the data controller and the shell's slots. Launch fills the slots, migrates the database, then
 * makes the navigation controller and window and gives them to the manager, which carries the
 * launch on. An application link takes two steps: the open-URL call only stores it, and the next
 * activation launches it.
 */
#include "app/KestrovalAppDelegate.h"

#include "app/AppScreensInstaller.h"
#include "app/AppShellWiring.h"
#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/KTPushManager.h"
#include "app/routing/KTRouterInstaller.h"
#include "data/DataController.h"
#include "platform/foundation/Log.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "platform/system/RemoteNotifications.h"
#include "ui/KTAppShell.h"

namespace kestroval {

KestrovalAppDelegate::KestrovalAppDelegate() = default;

bool KestrovalAppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                                    const platform::LaunchOptions& options) {
  // What the main interface file supplies: the slots filled and the main navigation controller.
  installAppScreens();
  installAppShellWiring();
  installRouter();
  // Before any screen is made: the tablet's guide grid reads app.db as it loads, and SQLite would open
  // whatever stands at a journal's name before the launch had looked at it.
  auto& manager = KTAppManager::sharedManager();
  manager.migrateAppDatabase();
  std::weak_ptr<KestrovalAppDelegate*> weak = self_;
  platform::RemoteNotifications::sharedNotifications().setDeviceTokenHandler([weak, &application](const std::string& token) {
    if (auto self = weak.lock()) (*self)->applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, token);
  });
  navigationController_ = makeMainNavigationController();
  window_ = platform::Window::create();
  // The manager receives the navigation controller and the window before the launch attempt, so
  // that the attempt can already use them.
  manager.setNavigationController(navigationController_);
  manager.setWindow(window_);
  manager.attemptToLaunchWithOptions(application, options);
  return true;
}

bool KestrovalAppDelegate::applicationOpenURLSourceApplicationAnnotation(platform::Application&,
                                                                         const std::string& url,
                                                                         const std::string& sourceApplication,
                                                                         const platform::Value& annotation) {
  auto& parts = KTAppShellParts::shared();
  // Both sign-in clients are always asked.
  const bool facebook = parts.facebookHandleOpenURL && parts.facebookHandleOpenURL(url, sourceApplication);
  // Each answer goes into its own variable because joining the two calls with || would skip the
  // second after a true from the first. An empty slot counts as false.
  const bool google = parts.googleHandleOpenURL && parts.googleHandleOpenURL(url, sourceApplication, annotation);
  if (parts.isKestrovalURL && parts.isKestrovalURL(url)) {
    // The application's own link is kept whatever the sign-in clients answered. Only one is held:
    // a second link before the next activation replaces the first.
    queuedUrl_ = url;
    return true;
  }
  return facebook || google;
}

void KestrovalAppDelegate::applicationDidBecomeActive(platform::Application& application) {
  if (queuedUrl_) {
    auto& manager = KTAppManager::sharedManager();
    // Outside the tablet the navigation bar is brought back before the link is launched; without a
    // navigation controller this step is skipped.
    if (application.userInterfaceIdiom() != platform::UserInterfaceIdiom::Pad && manager.navigationController()) {
      manager.navigationController()->setNavigationBarHidden(false, false);
    }
    // The link is copied and the slot cleared before the launch, so a link queued while it runs is
    // not wiped and the next activation does not launch the same one again. With no launch
    // function set, the link is dropped.
    const std::string url = *queuedUrl_;
    queuedUrl_.reset();
    if (auto& launch = KTAppShell::shared().launchUrl) launch(url, false, nullptr, false, nullptr);
  }
  // The activation hook and the manager's own activation come after the link and run whether or
  // not one was waiting.
  if (auto& activate = KTAppShellParts::shared().facebookHandleDidBecomeActive) activate();
  KTAppManager::sharedManager().applicationDidBecomeActive(application);
}

void KestrovalAppDelegate::applicationWillResignActive(platform::Application& application) {
  KTAppManager::sharedManager().applicationWillResignActive(application);
}

void KestrovalAppDelegate::applicationWillEnterForeground(platform::Application& application) {
  application.setStatusBarHidden(false);
}

void KestrovalAppDelegate::applicationDidEnterBackground(platform::Application&) {
  DataController::sharedDataController().archive();
}

void KestrovalAppDelegate::applicationWillTerminate(platform::Application& application) {
  // Archived here as well as on entering the background, so ending does not depend on that event
  // having come first. It precedes the manager's own termination work.
  DataController::sharedDataController().archive();
  KTAppManager::sharedManager().applicationWillTerminate(application);
}

void KestrovalAppDelegate::applicationDidReceiveMemoryWarning(platform::Application&) {
  KT_LOG("memory warning");
}

void KestrovalAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application&,
                                                                                      const std::string& deviceToken) {
  // The push manager sends a token only when it differs from the one it holds, so a repeated token goes
  // out once and a token the system changed reaches the service.
  KTPushManager::sharedManager().didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
  // Set for every token handed over, a repeated one included; it says that a token arrived, not
  // that the service received it.
  hasSetDeviceToken_ = true;
}

void KestrovalAppDelegate::applicationDidReceiveRemoteNotification(platform::Application& application,
                                                                   const platform::Value& payload) {
  KTAppManager::sharedManager().applicationReceivedRemoteNotification(application, payload);
}

void KestrovalAppDelegate::applicationDidReceiveLocalNotification(platform::Application& application,
                                                                  const platform::LocalNotification& notification) {
  KTAppManager::sharedManager().applicationReceivedLocalNotification(application, notification);
}

}  // namespace kestroval
