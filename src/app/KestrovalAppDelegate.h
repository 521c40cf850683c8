#pragma once
// The entry point of the application's events: it makes the window and the main navigation controller,
// hands them to the application manager, runs the launch and forwards the lifecycle, push and reminder
// events. Its own state: the one pending application link, launched at the next activation, and whether
// the push device token was already handed on in this process. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/system/LaunchOptions.h"
#include "platform/system/LocalNotification.h"

namespace platform {
class Application;
class NavigationController;
class Window;
}  // namespace platform

namespace kestroval {

class KestrovalAppDelegate {
 public:
  KestrovalAppDelegate();

  bool applicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                const platform::LaunchOptions& options = {});
  // True when the link is the application's own (kept for the next activation) or a sign-in client took it.
  bool applicationOpenURLSourceApplicationAnnotation(platform::Application& application, const std::string& url,
                                                     const std::string& sourceApplication,
                                                     const platform::Value& annotation = {});
  void applicationDidBecomeActive(platform::Application& application);
  void applicationWillResignActive(platform::Application& application);
  void applicationWillEnterForeground(platform::Application& application);
  void applicationDidEnterBackground(platform::Application& application);
  void applicationWillTerminate(platform::Application& application);
  void applicationDidReceiveMemoryWarning(platform::Application& application);
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                   const std::string& deviceToken);
  void applicationDidReceiveRemoteNotification(platform::Application& application, const platform::Value& payload);
  void applicationDidReceiveLocalNotification(platform::Application& application,
                                              const platform::LocalNotification& notification);

  std::shared_ptr<platform::Window> window() const { return window_; }
  std::shared_ptr<platform::NavigationController> navigationController() const { return navigationController_; }
  const std::optional<std::string>& queuedUrl() const { return queuedUrl_; }
  bool hasSetDeviceToken() const { return hasSetDeviceToken_; }

 private:
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::NavigationController> navigationController_;
  std::optional<std::string> queuedUrl_;
  bool hasSetDeviceToken_ = false;
};

}  // namespace kestroval
