/*
 * Fills the hooks through which the rest of the application reaches the drawer and its menu. Each
 * hook looks the drawer up when it is called, so installing needs no drawer yet, and a call made
 * while there is none does nothing.
 */
#include "home/drawer/ContextMenuInstaller.h"

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/screens/KTScreenShell.h"
#include "app/web/KTContextMenuRows.h"
#include "data/NeighbourServices.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/kit/NavigationController.h"
#include "service/KTSessionShell.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

namespace {

// Null while there is no drawer, when the drawer is of another class, or before its view has
// loaded and made the list.
std::shared_ptr<ContextMenuViewController> theContextMenu() {
  auto drawer = std::dynamic_pointer_cast<ContextMenuNavController>(KTScreenShell::drawer());
  return drawer ? drawer->contextMenu() : nullptr;
}

std::shared_ptr<platform::ViewController> makeContextMenuDrawer() {
  auto drawer = ContextMenuNavController::create();
  // The drawer slides this view. Without it isShowing() stays false and setParentX() does nothing.
  if (auto main = KTScreenShell::mainStack()) drawer->setParentView(main->view());
  drawer->view();  // the menu list is made with the drawer's view
  return drawer;
}

}  // namespace

void installContextMenu() {
  platform::fillSlot(KTAppShellParts::shared().makeContextMenu, &makeContextMenuDrawer);
  KTScreenShell::shared().contextDrawer = [] {
    return std::dynamic_pointer_cast<KTContextDrawer>(KTAppManager::sharedManager().contextNavMenuController());
  };
  platform::fillSlot(KTSessionShell::shared().refreshMenu, [] {
    if (auto drawer = KTScreenShell::drawer()) drawer->refreshMenu();
  });
  auto& services = NeighbourServices::shared();
  platform::fillSlot(services.loadMenu, [] {
    if (auto menu = theContextMenu()) menu->loadMenu();
  });
  platform::fillSlot(services.removeAllGuideMenuItems, [] {
    if (auto menu = theContextMenu()) menu->removeAllGuideMenuItems();
  });
  // The null share link means that only a titled group is added, after the previous screen's rows
  // are cleared.
  KTContextMenuRows::shared().addShareMenuItem = [](const std::string& title, const KTContextMenuRows::Rows& rows) {
    if (auto drawer = KTScreenShell::drawer()) drawer->addShareMenuItemMenuTitleMenuItems(nullptr, title, rows);
  };
}

}  // namespace kestroval
