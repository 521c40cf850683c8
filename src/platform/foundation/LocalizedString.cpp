#include "platform/foundation/LocalizedString.h"

#include <map>
#include <mutex>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StringsFile.h"

namespace platform {

namespace {

std::map<std::string, std::string> loadTable(const std::filesystem::path& resources, std::string_view table) {
  auto path = joinUnder(resources, std::string(table) + ".strings");
  if (!path) return {};
  auto bytes = FileManager::defaultManager().contentsAtPath(*path);
  if (!bytes) return {};
  StringsFile file = StringsFile::parse(*bytes);
  if (!file.error.empty()) KT_LOG(std::string(table) + ".strings: " + file.error);
  return std::move(file.entries);
}

}  // namespace

std::string localizedString(std::string_view key, std::string_view table) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::map<std::string, std::string>> tables;
  std::filesystem::path resources = Sandbox::resources();
  std::lock_guard guard(mutex);
  auto slot = std::make_pair(resources.string(), std::string(table));
  auto it = tables.find(slot);
  if (it == tables.end()) it = tables.emplace(slot, loadTable(resources, table)).first;
  auto entry = it->second.find(std::string(key));
  return entry == it->second.end() ? std::string(key) : entry->second;
}

}  // namespace platform
