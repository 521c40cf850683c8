#include "service/KTSessionShell.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

KTSessionShell& KTSessionShell::shared() {
  static platform::SharedSlot<KTSessionShell> slot(
      [] { return std::shared_ptr<KTSessionShell>(new KTSessionShell()); });
  return slot.get();
}

}  // namespace kestroval
