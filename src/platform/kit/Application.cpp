#include "platform/kit/Application.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {
Value rectValue(const Rect& r) { return Value::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }

std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}
}  // namespace

Application& Application::sharedApplication() {
  static Application app;
  static bool resettable = (addSharedObjectReset(&app, [] { app.resetForTesting(); }), true);
  (void)resettable;
  return app;
}

void Application::resetForTesting() {
  systemVersion_ = "8.4";
  statusBarHidden_ = false;
  statusBarStyle_ = StatusBarStyle::Default;
  orientation_ = InterfaceOrientation::Portrait;
  openedURLs_.clear();
  urlOpener_ = nullptr;
  openableSchemes_ = {"http", "https", "mailto", "tel", "sms"};
  networkActivity_ = false;
  badge_ = 0;
  state_ = ApplicationState::Inactive;
  memoryWarnings_ = 0;
  ignoring_ = 0;
  keyboard_.reset();
  alerts_.clear();
  statusBarView_.reset();
  windows_.clear();
  keyWindow_.reset();
}

int Application::systemMajorVersion() const {
  try {
    return std::stoi(systemVersion_);
  } catch (...) {
    return 0;
  }
}

Rect Application::statusBarFrame() const {
  if (statusBarHidden_) return Rect();
  Rect screen = Screen::mainScreen().bounds();
  double width = screen.size.width;
  // From version 8 the screen's bounds follow the interface orientation.
  if (isLandscape(orientation_)) {
    if (systemMajorVersion() >= 8) width = screen.size.height;
    else return Rect(0, 0, 20, screen.size.height);
  }
  return Rect(0, 0, width, 20);
}

std::shared_ptr<View> Application::statusBarView() {
  if (!statusBarView_) statusBarView_ = View::create(Rect(0, 0, Screen::mainScreen().bounds().size.width, 20));
  return statusBarView_;
}

void Application::setStatusBarHidden(bool hidden, bool) { statusBarHidden_ = hidden; }
void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool) {
  if (orientation == orientation_) return;
  Value info = {{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(orientation_)}};
  NotificationCenter::defaultCenter().post(kApplicationWillChangeStatusBarOrientationNotification, this,
                                           {{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(orientation)}});
  orientation_ = orientation;
  NotificationCenter::defaultCenter().post(kApplicationDidChangeStatusBarOrientationNotification, this, info);
}

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  return !scheme.empty() && openableSchemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  openedURLs_.push_back(url);
  return urlOpener_ ? urlOpener_(url) : true;
}

static std::string lowercaseScheme(std::string scheme) {
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme;
}

void Application::registerOpenableScheme(const std::string& scheme) { openableSchemes_.insert(lowercaseScheme(scheme)); }

void Application::unregisterOpenableScheme(const std::string& scheme) { openableSchemes_.erase(lowercaseScheme(scheme)); }

void Application::setApplicationState(ApplicationState state) {
  auto& center = NotificationCenter::defaultCenter();
  if (state == state_) return;
  ApplicationState from = state_;
  if (from == ApplicationState::Active) center.post(kApplicationWillResignActiveNotification, this);
  if (from == ApplicationState::Background) center.post(kApplicationWillEnterForegroundNotification, this);
  state_ = state;
  if (state == ApplicationState::Background) center.post(kApplicationDidEnterBackgroundNotification, this);
  if (state == ApplicationState::Active) center.post(kApplicationDidBecomeActiveNotification, this);
}

void Application::simulateMemoryWarning() {
  ++memoryWarnings_;
  NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification, this);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (const auto& w : windows_)
    if (auto s = w.lock()) out.push_back(s);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->presentationLevel() < b->presentationLevel(); });
  return out;
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.expired(); }),
                 windows_.end());
  windows_.push_back(window);
}

void Application::showKeyboard() {
  if (keyboard_) return;
  Rect screen = Screen::mainScreen().bounds();
  double height = userInterfaceIdiom() == UserInterfaceIdiom::Pad ? 264 : 216;
  Rect end(0, screen.size.height - height, screen.size.width, height);
  Rect begin(0, screen.size.height, screen.size.width, height);
  Value info = {{kKeyboardFrameBeginUserInfoKey, rectValue(begin)},
                {kKeyboardFrameEndUserInfoKey, rectValue(end)},
                {kKeyboardAnimationDurationUserInfoKey, 0.25},
                {kKeyboardAnimationCurveUserInfoKey, 7}};
  NotificationCenter::defaultCenter().post(kKeyboardWillShowNotification, nullptr, info);
  keyboard_ = end;
  NotificationCenter::defaultCenter().post(kKeyboardDidShowNotification, nullptr, info);
}

void Application::hideKeyboard() {
  if (!keyboard_) return;
  Rect begin = *keyboard_;
  Rect end = begin.offsetBy(0, begin.size.height);
  Value info = {{kKeyboardFrameBeginUserInfoKey, rectValue(begin)},
                {kKeyboardFrameEndUserInfoKey, rectValue(end)},
                {kKeyboardAnimationDurationUserInfoKey, 0.25},
                {kKeyboardAnimationCurveUserInfoKey, 7}};
  NotificationCenter::defaultCenter().post(kKeyboardWillHideNotification, nullptr, info);
  keyboard_.reset();
  NotificationCenter::defaultCenter().post(kKeyboardDidHideNotification, nullptr, info);
}

}  // namespace platform
