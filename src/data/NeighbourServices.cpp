#include "data/NeighbourServices.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

NeighbourServices& NeighbourServices::shared() {
  static platform::SharedSlot<NeighbourServices> slot(
      [] { return std::shared_ptr<NeighbourServices>(new NeighbourServices()); });
  return slot.get();
}

}  // namespace kestroval
