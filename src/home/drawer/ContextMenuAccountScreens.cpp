/*
 * Hands out one shared set of account-screen slots, held in a function-local static.
 */
#include "home/drawer/ContextMenuAccountScreens.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

ContextMenuAccountScreens& ContextMenuAccountScreens::shared() {
  static platform::SharedSlot<ContextMenuAccountScreens> slot;
  return slot.get();
}

}  // namespace kestroval
