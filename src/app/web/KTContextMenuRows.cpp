/*
 * Keeps the shared row slot in a function-local static, built on first use.
 */
#include "app/web/KTContextMenuRows.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

KTContextMenuRows& KTContextMenuRows::shared() {
  static platform::SharedSlot<KTContextMenuRows> slot;
  return slot.get();
}

}  // namespace kestroval
