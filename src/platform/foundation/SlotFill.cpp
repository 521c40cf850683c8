#include "platform/foundation/SlotFill.h"

#include <mutex>

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct PlacedStandIn {
  const void* slot;
  StandInRecord record;
  std::function<bool()> stillThere;
};

struct StandInList {
  std::mutex mutex;
  std::vector<PlacedStandIn> placed;
};

// Never destroyed: installers may run from static destructors' neighbours at exit.
StandInList& standIns() {
  static auto* list = new StandInList;
  return *list;
}

void forgetStandIns() {
  auto& list = standIns();
  std::lock_guard lock(list.mutex);
  list.placed.clear();
}

}  // namespace

namespace slotfill {

void recordStandIn(const void* slot, StandInRecord record, std::function<bool()> stillThere) {
  auto& list = standIns();
  {
    std::lock_guard lock(list.mutex);
    std::erase_if(list.placed, [slot](const PlacedStandIn& placed) { return placed.slot == slot; });
    list.placed.push_back({slot, std::move(record), std::move(stillThere)});
  }
  // The slots live in shared objects: when those are dropped, so is the list of what was in them.
  addSharedObjectReset(&list, &forgetStandIns);
}

}  // namespace slotfill

std::vector<StandInRecord> standInsInPlace() {
  auto& list = standIns();
  std::lock_guard lock(list.mutex);
  std::vector<StandInRecord> inPlace;
  for (const auto& placed : list.placed) {
    if (placed.stillThere()) inPlace.push_back(placed.record);
  }
  return inPlace;
}

}  // namespace platform
