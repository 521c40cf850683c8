// What the application manager offers screens: the progress overlay, the stack to push onto, the
// presentation of account and gate screens, the context-menu drawer, the status-bar text colour, the web
// user agent and the allow-list of outside links.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "app/KTAppShellParts.h"
#include "app/RemoteDocumentRule.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/system/Device.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

bool isTablet() { return platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad; }

// The copy taken by value is changed in place and returned, so the caller's text stays as it was.
// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a UTF-8
// byte can be.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Schemes whose links carry no host and may still leave the application.
bool isHostlessSchemeAllowed(const std::string& scheme) {
  return scheme == "mailto" || scheme == "tel" || scheme == "sms";
}

}  // namespace

// ---- progress overlay

void KTAppManager::showHudWithStr(bool show, const std::string& text) {
  // Hiding is handled before the window is looked at, so an overlay can be taken away even after
  // the window is gone. Dropping the pointer makes the next show build a fresh overlay from the
  // window's bounds at that time; hiding twice does nothing.
  if (!show) {
    if (hud_) {
      hud_->removeFromSuperview();
      hud_.reset();
    }
    return;
  }
  if (!window_) return;
  // A second show while one is up reuses the overlay and changes its text. Shows are not counted,
  // so a single hide ends them all.
  if (!hud_) hud_ = platform::ProgressOverlay::create(window_->bounds());
  hud_->setLabelText(text);
  hud_->setSquare(true);
  window_->addSubview(hud_);
  hud_->show(true);
}

// ---- navigation

void KTAppManager::showNavigationBar() {
  if (auto nav = getNavigationController()) nav->setNavigationBarHidden(false, true);
}

// On a tablet, asking for the stack can itself make the split view. When there is no split view or
// no function registered to find its right stack, the main controller stands in, and that may
// still be null, so callers test the result.
std::shared_ptr<platform::NavigationController> KTAppManager::getNavigationController() {
  if (!isTablet()) return navigationController_;
  auto split = splitViewController();
  auto& right = KTAppShellParts::shared().rightNavigationController;
  return split && right ? right(split) : navigationController_;
}

std::shared_ptr<platform::ViewController> KTAppManager::splitViewController() {
  if (!splitViewController_) {
    // Without a registered factory the result is null and nothing is remembered, so a later call
    // tries again.
    if (auto& make = KTAppShellParts::shared().makeSplitViewController) splitViewController_ = make();
  }
  return splitViewController_;
}

// Presents on the main controller on tablets too, not on the split view's right stack. The launch
// uses it for the user agreement and the passcode screen; if the root, the wrapper or the main
// controller is missing, nothing appears and the caller is not told.
void KTAppManager::presentModally(const std::shared_ptr<platform::ViewController>& root) {
  auto& wrap = KTAppShellParts::shared().makeModalNavigationController;
  if (!root || !wrap || !navigationController_) return;
  navigationController_->presentViewControllerAnimatedCompletion(wrap(root), false);
}

void KTAppManager::showUserViewController(const std::shared_ptr<platform::ViewController>& controller) {
  if (!controller || !navigationController_) return;
  if (isTablet()) {
    controller->setModalPresentationStyle(platform::ModalPresentationStyle::FormSheet);
    navigationController_->presentViewControllerAnimatedCompletion(controller, true);
    return;
  }
  // The drawer's rows open account screens: the drawer slides shut first, so that the modal covers the
  // screen rather than the main view pushed aside.
  if (auto drawer = KTScreenShell::drawer()) drawer->hideMenuWithDuration(0);
  // The phone path presents with the animated flag off because the registered animation, run after
  // the controller has been presented, supplies the movement. Without that function the screen
  // simply appears.
  navigationController_->setModalPresentationStyle(platform::ModalPresentationStyle::CurrentContext);
  navigationController_->presentViewControllerAnimatedCompletion(controller, false);
  if (auto& animate = KTAppShellParts::shared().presentModalAnimation) animate(controller);
}

// Any modal navigation controller already presented counts as shown, not just one holding a login
// form. So a failed login reported while the form is up adds no second form, just the alert. The
// alert does not depend on a form having been made.
void KTAppManager::showLoginViewOfTypeWithError(const std::string& type, bool withError) {
  auto& screens = KTAppShellParts::shared();
  auto presented = navigationController_ ? navigationController_->presentedViewController() : nullptr;
  const bool alreadyShown =
      presented && screens.isModalNavigationController && screens.isModalNavigationController(presented);
  if (!alreadyShown && screens.makeLoginViewController && screens.makeModalNavigationController) {
    if (auto login = screens.makeLoginViewController(type == kSignUpViewType)) {
      showUserViewController(screens.makeModalNavigationController(login));
    }
  }
  if (withError) platform::AlertView::create("Login Failed", "Please try again", {}, "OK")->show();
}

void KTAppManager::messageComposeViewControllerDidFinishWithResult() {
  if (navigationController_) navigationController_->dismissViewControllerAnimatedCompletion(true);
}

void KTAppManager::mailComposeControllerDidFinishWithResultError() { messageComposeViewControllerDidFinishWithResult(); }

// ---- context-menu drawer

void KTAppManager::loadContextMenu() {
  auto& make = KTAppShellParts::shared().makeContextMenu;
  contextNavMenuController_ = make ? make() : nullptr;
  // The phone's drawer waits hidden under the main view until it slides open; the tablet's shows in its
  // popover whoever opens it.
  if (contextNavMenuController_ && !isTablet()) contextNavMenuController_->view()->setHidden(true);
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  if (!isTablet()) {
    if (navigationController_) {
      // The shadow that travels with the right edge of the main view when it slides.
      auto shadow = platform::ImageView::createWithImage(platform::Image::imageNamed("context-menu-shadow"));
      // The frame starts at the screen's full width, so the strip lies just past the main view's
      // right edge and comes into sight as that view slides left. On a 320 by 568 screen it is x
      // 320, y 20, 5 wide and 548 high.
      shadow->setFrame(platform::Rect(screen.size.width, 20, 5, screen.size.height - 20));
      shadow->setAlpha(0.2);
      navigationController_->view()->addSubview(shadow);
    }
    if (contextNavMenuController_) {
      auto view = contextNavMenuController_->view();
      // Just the height is changed here. The launch calls placeContextMenuInWindow afterwards,
      // which reads this frame back and sets its x, so that order must be kept.
      platform::Rect frame = view->frame();
      frame.size.height = screen.size.height;
      view->setFrame(frame);
    }
  } else if (contextNavMenuController_) {
    auto& makePopover = KTAppShellParts::shared().makePopoverController;
    popOverController_ = makePopover ? makePopover(contextNavMenuController_) : nullptr;
    // A missing factory, or one that returns null, falls back to the platform's own popover, so
    // the size below always has a popover to apply to.
    if (!popOverController_) popOverController_ = platform::PopoverController::create(contextNavMenuController_);
    popOverController_->setPopoverContentSize(platform::Size(280, 550));
  }
}

// ---- status bar, user agent, gates

void KTAppManager::themeStatusBarText() {
  auto& application = platform::Application::sharedApplication();
  // Leaving early keeps the style the launch set before this call.
  if (application.systemMajorVersion() < 7 || isTablet()) return;
  auto color = KTThemeManager::sharedManager().currentTheme()->color(KTTheme::ColorName::status_bar_text);
  // A theme that names no status-bar colour counts as not black and gets the light text.
  const bool black = color && isEqualToColor(*color, platform::Color::blackColor());
  application.setStatusBarStyle(black ? platform::StatusBarStyle::Default : platform::StatusBarStyle::LightContent, true);
}

std::string KTAppManager::userAgentFor(const std::string& deviceModel, int versionCode) {
  // Keeps the model name up to its first space: "iPad Mini" gives "iPad". With no space, find
  // returns npos and substr keeps the whole name.
  const std::string model = deviceModel.substr(0, deviceModel.find(' '));
  return "Mozilla/5.0 (" + model +
         "; U; CPU OS 4_3 like Mac OS X; en-us) AppleWebKit/533.17.9 (KHTML, like Gecko) Version/5.02 Kestroval/" +
         std::to_string(versionCode) + " Mobile/8L1 Safari/6533.18.5";
}

void KTAppManager::setUserAgent() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  platform::Value registered = platform::Value::object();
  registered[kUserAgentKey] = userAgentFor(platform::Device::currentDevice().machineName(), KTAppInfo::applicationVersion());
  defaults.registerDefaults(registered);
  defaults.synchronize();
}

// This gate needs a standalone build and the agreement gate needs the opposite, so one build never
// meets both. While it holds, openStandaloneGuide hands the step that opens the guide to the
// passcode screen instead of running it.
bool KTAppManager::shouldShowPasscodeForm() const {
  return KTAppInfo::isStandalone() && KTAppInfo::applicationPasscode() &&
         !platform::UserDefaults::standardUserDefaults().boolForKey(kPasscodeEnteredKey);
}

// Reads the flag without setting it, so the agreement is asked for at each launch until other code
// records it as shown.
bool KTAppManager::shouldShowUserAgreementView() const {
  return !KTAppInfo::isStandalone() && KTAppInfo::userAgreementURL() &&
         !platform::UserDefaults::standardUserDefaults().boolForKey(kDidShowUserAgreementKey);
}

// ---- outside links

bool KTAppManager::isOwnLinkScheme(const std::string& scheme) {
  // Both sides of each comparison are lower-cased, so "KT" matches "kt" and a build scheme written
  // in capitals still counts.
  const std::string lower = lowercase(scheme);
  if (lower == "kestroval" || lower == "kt") return true;
  const auto own = KTAppInfo::urlSchemes();
  return std::any_of(own.begin(), own.end(), [&](const std::string& s) { return lowercase(s) == lower; });
}

bool KTAppManager::isValidExternalURL(const std::string& link) const {
  platform::URL url(link);
  if (!url.isValid()) return false;
  const std::string& scheme = url.scheme();
  // Tested ahead of the application's own schemes, so listing one of these among the build's
  // schemes does not let it through.
  if (scheme == "javascript" || scheme == "data" || scheme == "file") return false;
  // The application's own links stay inside it, whatever their host.
  if (isOwnLinkScheme(scheme)) return true;
  const std::string host = lowercase(url.host());
  // With no host there is nothing to hold against the guide's domains, so the scheme alone
  // decides: "tel:123" passes, while "https:" without a host is refused.
  if (host.empty()) return isHostlessSchemeAllowed(scheme);
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return true;
  auto domains = guide->optionsAllowedDomains();
  // No list means no restriction, but a list that is present and empty refuses every host, since
  // any_of over nothing is false.
  if (!domains) return true;
  return std::any_of(domains->begin(), domains->end(),
                     [&](const std::string& entry) { return RemoteDocumentRule::hostMatchesDomain(host, entry); });
}

}  // namespace kestroval
