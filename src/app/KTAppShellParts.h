#pragma once
// What the application manager and the delegate use but other parts of the application own: the
// context-menu drawer, the tablet split view, the modal stack of account and gate screens, the sign-in
// and sign-up screens, the passcode and user-agreement screens, the link router's test of application
// links and the sign-in clients' link handlers. The shell wiring fills each slot at start-up; an empty
// slot, or one that answers none, skips the step that needs it.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class NavigationController;
class PopoverController;
class ViewController;
}  // namespace platform

namespace kestroval {

struct KTAppShellParts {
  using Controller = std::shared_ptr<platform::ViewController>;
  using Navigation = std::shared_ptr<platform::NavigationController>;

  static KTAppShellParts& shared();

  std::function<Controller()> makeContextMenu;
  std::function<Controller()> makeSplitViewController;
  // The split view's right-hand stack.
  std::function<Navigation(const Controller& split)> rightNavigationController;
  // The tablet's popover that holds the context-menu drawer (none: the platform's own popover).
  std::function<std::shared_ptr<platform::PopoverController>(const Controller& content)> makePopoverController;
  // Rebuilds the split view's left menu after an update of the open guide.
  std::function<void(const Controller& split)> refreshLeftMenu;
  // A new modal stack with the root, and whether a presented controller is such a stack.
  std::function<Navigation(const Controller& root)> makeModalNavigationController;
  std::function<bool(const Controller& presented)> isModalNavigationController;
  // The phone's entrance animation of a modal stack once presented.
  std::function<void(const Controller& modal)> presentModalAnimation;
  std::function<Controller(bool signUp)> makeLoginViewController;
  std::function<Controller(std::function<void()> success)> makePasscodeViewController;
  std::function<Controller()> makeUserAgreementViewController;

  // Whether a link is one of the application's own.
  std::function<bool(const std::string& url)> isKestrovalURL;
  // The sign-in clients' handlers of their callback links (link, source application[, annotation]) and
  // the Facebook client's activation hook.
  std::function<bool(const std::string& url, const std::string& source)> facebookHandleOpenURL;
  std::function<bool(const std::string& url, const std::string& source, const platform::Value& annotation)>
      googleHandleOpenURL;
  std::function<void()> facebookHandleDidBecomeActive;
  // Leaves the open guide when another program holds its own database: for the guide list, or in a
  // single-guide build for a screen that says why. Nothing while its database is free or it is opening.
  std::function<void()> leaveGuideWhoseDatabaseIsHeld;
  // The first screen of the main navigation controller in a multi-guide build (none: an empty stack).
  std::function<Controller()> makeRootViewController;

  void reset() { *this = KTAppShellParts(); }
};

}  // namespace kestroval
