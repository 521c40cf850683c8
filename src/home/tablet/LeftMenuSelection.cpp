/*
 * Gives all left menus the same record, kept in a function-local static slot.
 */
#include "home/tablet/LeftMenuSelection.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

LeftMenuSelection& LeftMenuSelection::shared() {
  static platform::SharedSlot<LeftMenuSelection> slot;
  return slot.get();
}

}  // namespace kestroval
