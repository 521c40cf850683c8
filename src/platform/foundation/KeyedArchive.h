#pragma once
// An object graph of values by key, kept as a binary property list (see PropertyList.h for how each kind
// of Value is stored). Reading never fails loudly: a missing, empty, truncated or foreign file reads as
// absent, and the caller starts afresh.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class KeyedArchive {
 public:
  // No value when the root is null (nothing to archive).
  static std::optional<std::string> archivedDataWithRootObject(const Value& root);
  static std::optional<Value> unarchiveObjectWithData(std::string_view data);

  // Written atomically: an interrupted write leaves the previous archive in place.
  static bool archiveRootObjectToFile(const Value& root, const std::filesystem::path& path);
  // Read only from a plain file of the user's with one name: anything else at path (a named pipe, a link)
  // is kept aside as "<name>.not-a-file" and reads as no archive.
  static std::optional<Value> unarchiveObjectWithFile(const std::filesystem::path& path);
};

}  // namespace platform
