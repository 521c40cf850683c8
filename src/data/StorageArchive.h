#pragma once
// Small per-guide and per-device view state kept in the user defaults, any value the defaults cannot hold
// being stored as keyed-archive data. Class operations only; no state of its own.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class StorageArchive {
 public:
  // Stores the value as keyed-archive data under the key and writes the defaults out, so arrays,
  // dictionaries, numbers and texts all read back alike. Storing null removes the key.
  static void setObjectWithKey(const platform::Value& object, const std::string& key);
  static void removeObjectForKey(const std::string& key);
  // Removes the guide's home-menu order, last-update text and first-load flag, so that a guide installed
  // again starts afresh; other guides' keys and the guide's other keys stay. Nothing for none.
  static void clearArchiveFor(const std::optional<std::string>& productIdentifier);
  // The value under the key: a text as it is, keyed-archive data decoded; none when absent or when the
  // stored value is neither.
  static std::optional<platform::Value> getObjectForKey(const std::string& key);
};

}  // namespace kestroval
