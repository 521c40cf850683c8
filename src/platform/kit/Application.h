#pragma once
// The running application as the platform sees it: device idiom, system version, status bar, orientation,
// state, URLs handed to other applications, the network activity flag, the keyboard and its windows.
// Main thread only. Tests read what was recorded and reset it with resetForTesting().
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/Screen.h"

namespace platform {

class View;
class Window;

enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
// BlackOpaque: light text on a black bar.
enum class StatusBarStyle { Default = 0, LightContent = 1, BlackOpaque = 2 };
enum class ApplicationState { Active, Inactive, Background };

inline bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// Notification names posted on the default centre (sender: the application).
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kApplicationWillChangeStatusBarOrientationNotification =
    "ApplicationWillChangeStatusBarOrientationNotification";
inline constexpr const char* kApplicationDidChangeStatusBarOrientationNotification =
    "ApplicationDidChangeStatusBarOrientationNotification";
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
// userInfo keys of the keyboard notifications: frames as [x, y, width, height] in screen points.
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "KeyboardAnimationCurveUserInfoKey";
// userInfo key of the orientation notifications: the previous orientation as a number.
inline constexpr const char* kApplicationStatusBarOrientationUserInfoKey = "ApplicationStatusBarOrientationUserInfoKey";

class Application {
 public:
  static Application& sharedApplication();
  void resetForTesting();

  UserInterfaceIdiom userInterfaceIdiom() const { return Screen::mainScreen().idiom(); }
  // "8.4" unless set otherwise.
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(const std::string& version) { systemVersion_ = version; }
  // The leading number of the version ("8.4" gives 8).
  int systemMajorVersion() const;

  // 20 points across the top of the screen, zero when hidden.
  Rect statusBarFrame() const;
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false);
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false);
  // The view of the status bar, whose alpha a full-screen screen may fade (made on first use).
  std::shared_ptr<View> statusBarView();
  InterfaceOrientation statusBarOrientation() const { return orientation_; }
  // Posts the will-change and did-change orientation notifications.
  void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false);

  // A URL can be opened when its scheme is registered as openable. Every URL opened is recorded; with an
  // opener set (the executable's hand-off to the desktop) the opener opens it and answers whether it
  // could, else it counts as opened.
  using URLOpener = std::function<bool(const std::string& url)>;
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  void registerOpenableScheme(const std::string& scheme);
  void unregisterOpenableScheme(const std::string& scheme);
  void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }

  bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }
  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int n) { badge_ = n; }

  ApplicationState applicationState() const { return state_; }
  // Moves through the platform's states, posting the notifications of each step.
  void setApplicationState(ApplicationState state);
  void simulateMemoryWarning();
  int memoryWarningCount() const { return memoryWarnings_; }

  void beginIgnoringInteractionEvents() { ++ignoring_; }
  void endIgnoringInteractionEvents() {
    if (ignoring_ > 0) --ignoring_;
  }
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }

  // Windows that exist, lowest level first; the key window receives keyboard focus.
  std::vector<std::shared_ptr<Window>> windows() const;
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }

  // Alerts and action sheets on screen, oldest first; the last one is the one a person sees and answers.
  const std::vector<std::shared_ptr<View>>& visibleAlerts() const { return alerts_; }
  void alertDidShow(const std::shared_ptr<View>& alert);
  void alertDidHide(const View* alert);

  // The keyboard's frame while it is shown.
  std::optional<Rect> keyboardFrame() const { return keyboard_; }
  void showKeyboard();
  void hideKeyboard();

 private:
  friend class Window;
  Application() = default;
  void registerWindow(const std::shared_ptr<Window>& window);
  void setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

  std::string systemVersion_ = "8.4";
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
  std::vector<std::string> openedURLs_;
  URLOpener urlOpener_;
  std::set<std::string> openableSchemes_ = {"http", "https", "mailto", "tel", "sms"};
  bool networkActivity_ = false;
  int badge_ = 0;
  ApplicationState state_ = ApplicationState::Inactive;
  int memoryWarnings_ = 0;
  int ignoring_ = 0;
  std::vector<std::weak_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::optional<Rect> keyboard_;
  std::vector<std::shared_ptr<View>> alerts_;
  std::shared_ptr<View> statusBarView_;
};

}  // namespace platform
