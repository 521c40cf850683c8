/*
 * Keeps the shared home slot in a function-local static, constructed on the first call.
 */
#include "library/GuideHomeSlot.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

GuideHomeSlot& GuideHomeSlot::shared() {
  static platform::SharedSlot<GuideHomeSlot> slot([] { return std::make_shared<GuideHomeSlot>(); });
  return slot.get();
}

}  // namespace kestroval
