/*
 * Each accessor calls the function in its slot anew and keeps no copy of the answer, so callers
 * see the present drawer, popover or stack and must test for null. The main stack comes from
 * KTAppShell's slot.
 */
#include "app/screens/KTScreenShell.h"

#include "platform/foundation/SharedSlot.h"
#include "ui/KTAppShell.h"

namespace kestroval {

KTScreenShell& KTScreenShell::shared() {
  static platform::SharedSlot<KTScreenShell> slot([] { return std::make_shared<KTScreenShell>(); });
  return slot.get();
}

std::shared_ptr<KTContextDrawer> KTScreenShell::drawer() {
  auto& slot = shared().contextDrawer;
  return slot ? slot() : nullptr;
}

std::shared_ptr<platform::PopoverController> KTScreenShell::popover() {
  auto& slot = shared().popOverController;
  return slot ? slot() : nullptr;
}

std::shared_ptr<platform::NavigationController> KTScreenShell::mainStack() {
  auto& slot = KTAppShell::shared().navigationController;
  return slot ? slot() : nullptr;
}

}  // namespace kestroval
