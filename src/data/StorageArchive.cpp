#include "data/StorageArchive.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"

namespace kestroval {

void StorageArchive::setObjectWithKey(const platform::Value& object, const std::string& key) {
  auto data = platform::KeyedArchive::archivedDataWithRootObject(object);
  if (!data) {
    removeObjectForKey(key);
    return;
  }
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(platform::Value::binary({data->begin(), data->end()}), key);
  defaults.synchronize();
}

void StorageArchive::removeObjectForKey(const std::string& key) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(key);
  defaults.synchronize();
}

void StorageArchive::clearArchiveFor(const std::optional<std::string>& productIdentifier) {
  if (!productIdentifier) return;
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  for (const char* format : {"%s_menu", "%s_lastUpdate", "%s_firstLoad"}) {
    defaults.removeObjectForKey(platform::stringWithFormat(format, productIdentifier->c_str()));
  }
  defaults.synchronize();
}

std::optional<platform::Value> StorageArchive::getObjectForKey(const std::string& key) {
  auto value = platform::UserDefaults::standardUserDefaults().objectForKey(key);
  if (value.is_string()) return value;
  if (!value.is_binary()) return std::nullopt;
  const auto& bytes = value.get_binary();
  return platform::KeyedArchive::unarchiveObjectWithData(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace kestroval
