#include "platform/foundation/KeyedArchive.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RegularFileAtPlace.h"

namespace platform {

namespace {
// An archive holds a person's settings and lists: far less than this. A larger file was not written here.
constexpr std::size_t kMostArchiveBytes = 64 * 1024 * 1024;
}  // namespace

std::optional<std::string> KeyedArchive::archivedDataWithRootObject(const Value& root) {
  return PropertyList::writeBinary(root);
}

std::optional<Value> KeyedArchive::unarchiveObjectWithData(std::string_view data) { return PropertyList::read(data); }

bool KeyedArchive::archiveRootObjectToFile(const Value& root, const std::filesystem::path& path) {
  auto data = archivedDataWithRootObject(root);
  return data && FileManager::defaultManager().writeToFileAtomically(path, *data);
}

std::optional<Value> KeyedArchive::unarchiveObjectWithFile(const std::filesystem::path& path) {
  auto data = RegularFileAtPlace::read(path, kMostArchiveBytes, "the archive " + path.filename().string());
  if (!data) return std::nullopt;
  auto root = unarchiveObjectWithData(*data);
  if (!root) KT_LOG("archive unreadable: " + path.filename().string());
  return root;
}

}  // namespace platform
