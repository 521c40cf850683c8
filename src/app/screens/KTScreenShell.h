#pragma once
// What the screen bases and the router ask of the application manager beyond the slots every subsystem
// shares (ui/KTAppShell.h: window, main navigation controller): the context-menu drawer, the tablet's
// context popover, the split view's right stack, the presentation of account and gate screens and the
// share sheet. The shell wiring fills these at start-up; an empty slot answers none and the step that
// needs it is skipped.
#include <functional>
#include <memory>

namespace platform {
class NavigationController;
class PopoverController;
class ViewController;
}  // namespace platform

namespace kestroval {

class KTContextDrawer;
class KTSharable;

struct KTScreenShell {
  static KTScreenShell& shared();

  // What the slots (these and the shared shell's main stack) answer now; none for an empty slot.
  static std::shared_ptr<KTContextDrawer> drawer();
  static std::shared_ptr<platform::PopoverController> popover();
  static std::shared_ptr<platform::NavigationController> mainStack();

  std::function<std::shared_ptr<KTContextDrawer>()> contextDrawer;
  // The tablet's context-menu popover.
  std::function<std::shared_ptr<platform::PopoverController>()> popOverController;
  // The right-hand stack of the tablet's split view while it is shown.
  std::function<std::shared_ptr<platform::NavigationController>()> rightNavigationController;
  // Presents an account or gate screen (as a rule a modal navigation container).
  std::function<void(std::shared_ptr<platform::ViewController>)> showUserViewController;
  // Sets the status bar's style from the theme.
  std::function<void()> themeStatusBarText;
  // Inbound connection requests waiting for the signed-in user.
  std::function<int()> numberOfInboundConnections;
  // The share sheet for a sharable object, ready to be pushed on the drawer's stack.
  std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<KTSharable>)> makeShareViewController;
};

}  // namespace kestroval
