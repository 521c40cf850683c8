/*
 * Hands out the shared slots from a function-local static, constructed on first call.
 */
#include "library/AboutScreenSeams.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

AboutScreenSeams& AboutScreenSeams::shared() {
  static platform::SharedSlot<AboutScreenSeams> slot;
  return slot.get();
}

}  // namespace kestroval
