#include "ui/KTAppShell.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

KTAppShell& KTAppShell::shared() {
  static platform::SharedSlot<KTAppShell> slot([] { return std::shared_ptr<KTAppShell>(new KTAppShell()); });
  return slot.get();
}

}  // namespace kestroval
