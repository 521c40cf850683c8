/*
 * Holds the shared set of router slots, built by the factory given to SharedSlot.
 */
#include "app/routing/KTRouterSeams.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

KTRouterSeams& KTRouterSeams::shared() {
  static platform::SharedSlot<KTRouterSeams> slot([] { return std::make_shared<KTRouterSeams>(); });
  return slot.get();
}

}  // namespace kestroval
