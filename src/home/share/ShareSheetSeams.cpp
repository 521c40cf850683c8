/*
 * Hands out one common set of seams, kept in a function-local static slot.
 */
#include "home/share/ShareSheetSeams.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

ShareSheetSeams& ShareSheetSeams::shared() {
  static platform::SharedSlot<ShareSheetSeams> slot;
  return slot.get();
}

}  // namespace kestroval
