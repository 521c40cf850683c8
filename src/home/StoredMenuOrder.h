#pragma once
// The user's own order of a grid's icons as kept in the storage archive: item id (as text) to its
// placement, 0-based. Entries that are not an id and a whole number are passed over.
#include <map>
#include <string>

namespace kestroval {

std::map<int, int> storedMenuPlacementsForKey(const std::string& key);

}  // namespace kestroval
