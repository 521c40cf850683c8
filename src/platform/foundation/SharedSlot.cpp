#include "platform/foundation/SharedSlot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

struct ResetEntry {
  const void* owner;
  std::function<void()> reset;
  uint64_t made;  // when the owner last made its instance
};

struct Registry {
  std::mutex mutex;
  std::vector<ResetEntry> entries;
  uint64_t counter = 0;
};

Registry& registry() {
  static Registry* shared = new Registry();  // outlives every static slot
  return *shared;
}

struct KeptObjects {
  std::mutex mutex;
  std::vector<std::shared_ptr<void>> objects;
};

}  // namespace

void keepUntilExit(std::shared_ptr<void> object) {
  if (!object) return;
  static KeptObjects* kept = new KeptObjects();  // never destroyed, so what it holds stays reachable
  std::lock_guard lock(kept->mutex);
  kept->objects.push_back(std::move(object));
}

void addSharedObjectReset(const void* owner, std::function<void()> reset) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto made = ++r.counter;
  for (auto& entry : r.entries) {
    if (entry.owner == owner) {
      entry.reset = std::move(reset);
      entry.made = made;
      return;
    }
  }
  r.entries.push_back({owner, std::move(reset), made});
}

void removeSharedObjectReset(const void* owner) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.entries, [owner](const ResetEntry& entry) { return entry.owner == owner; });
}

void resetSharedObjects() {
  std::vector<ResetEntry> entries;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    entries = r.entries;
  }
  // An instance may use those made before it while it goes, so the latest goes first.
  std::sort(entries.begin(), entries.end(), [](const ResetEntry& a, const ResetEntry& b) { return a.made > b.made; });
  for (auto& entry : entries) entry.reset();
}

}  // namespace platform
