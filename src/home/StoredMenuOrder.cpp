#include "home/StoredMenuOrder.h"

#include <nlohmann/json.hpp>

#include "data/StorageArchive.h"

namespace kestroval {

std::map<int, int> storedMenuPlacementsForKey(const std::string& key) {
  std::map<int, int> placements;
  auto stored = StorageArchive::getObjectForKey(key);
  if (!stored || !stored->is_object()) return placements;
  for (auto it = stored->begin(); it != stored->end(); ++it) {
    if (!it.value().is_number()) continue;
    try {
      placements[std::stoi(it.key())] = it.value().get<int>();
    } catch (...) {
      // A key that is not an id is left alone.
    }
  }
  return placements;
}

}  // namespace kestroval
