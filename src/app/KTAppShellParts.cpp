/*
 * Hands out one shared set of callback slots, created by the lambda given to the slot.
 */
#include "app/KTAppShellParts.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

KTAppShellParts& KTAppShellParts::shared() {
  static platform::SharedSlot<KTAppShellParts> slot(
      [] { return std::shared_ptr<KTAppShellParts>(new KTAppShellParts()); });
  return slot.get();
}

}  // namespace kestroval
