/*
 * Connects the tablet's split view to code that knows it only as a general controller.
 * installTabletShell puts functions into shared slots, and they do their work later, when a slot
 * is called. The split view is looked up through the application manager on each of those calls or
 * handed in as an argument, then cast to its concrete type; nothing here keeps one. A controller
 * that is null or of another class ends the call with no effect or a null result.
 */
#include "home/tablet/TabletShellInstaller.h"

#include <algorithm>

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationController.h"
#include "app/screens/KTScreenShell.h"
#include "data/GuideDataManager.h"
#include "home/KTGuideAction.h"
#include "home/tablet/KTPopoverController.h"
#include "home/tablet/LeftMenuViewController.h"
#include "home/tablet/SplitViewController.h"
#include "library/GuideDownloadOnDemand.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

namespace {

using TabletShellController = KTAppShellParts::Controller;

std::shared_ptr<SplitViewController> managersSplitView() {
  return std::dynamic_pointer_cast<SplitViewController>(KTAppManager::sharedManager().splitViewController());
}

// The router opened a guide on a tablet: the application manager's split view shows it, and the link
// that led there is launched once the split view is up.
void pushTabletHomeForOpenGuide() {
  auto split = managersSplitView();
  auto main = KTScreenShell::mainStack();
  if (!split || !main || !GuideDataManager::sharedGuideDataManager().currentGuide()) return;
  // Set before refreshContent and the push, since either can lead to the link's launch. The split
  // view keeps only a weak pointer to it.
  split->setCallBackURLdelegate(GuideDownloadOnDemand::sharedPointer());
  // Rebuilt before it appears: the link launched on appearing lands above the new stacks, never under a
  // rebuild that would throw it away.
  split->refreshContent();
  const auto& stack = main->viewControllers();
  if (std::find(stack.begin(), stack.end(), split) != stack.end()) {
    // A split view already on the main stack is uncovered by popping what lies above it, so the
    // stack holds it once.
    main->popToViewControllerAnimated(split, false);
    return;
  }
  main->pushViewControllerAnimated(split, false);
}

void refreshLeftMenuOf(const TabletShellController& controller) {
  auto split = std::dynamic_pointer_cast<SplitViewController>(controller);
  if (!split) return;
  // The menu is looked for at the bottom of the left stack, so screens opened above it stay as
  // they are.
  const auto& menus = split->leftNavigationController()->viewControllers();
  if (menus.empty()) return;
  if (auto menu = std::dynamic_pointer_cast<LeftMenuViewController>(menus.front())) menu->refreshContent();
}

}  // namespace

void installTabletShell() {
  auto& parts = KTAppShellParts::shared();
  platform::fillSlot(parts.makeSplitViewController,
                     []() -> TabletShellController { return std::make_shared<SplitViewController>(); });
  platform::fillSlot(parts.rightNavigationController,
                     [](const TabletShellController& controller) -> KTAppShellParts::Navigation {
                       auto split = std::dynamic_pointer_cast<SplitViewController>(controller);
                       return split ? split->rightNavigationController() : nullptr;
                     });
  parts.makePopoverController = [](const TabletShellController& content) -> std::shared_ptr<platform::PopoverController> {
    return KTPopoverController::create(content);
  };
  parts.refreshLeftMenu = &refreshLeftMenuOf;

  KTScreenShell::shared().rightNavigationController = []() -> std::shared_ptr<platform::NavigationController> {
    // A phone gets null here before the application manager is asked for a split view.
    if (!KTDevice::isPad()) return nullptr;
    auto split = managersSplitView();
    return split ? split->rightNavigationController() : nullptr;
  };

  auto& action = KTGuideAction::shared();
  action.pushTabletHome = &pushTabletHomeForOpenGuide;
  // Read once, at installation, whereas the functions in the other slots look things up when
  // called.
  action.tabletLeftMenuSender = LeftMenuViewController::leftMenuSender();
}

}  // namespace kestroval
