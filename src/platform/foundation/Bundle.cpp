#include "platform/foundation/Bundle.h"

#include <mutex>
#include <utility>
#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string fileName(std::string_view name, std::string_view type) {
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  return file;
}

std::optional<fs::path> existingResource(const std::string& file) {
  auto path = joinUnder(Sandbox::resources(), file);
  bool isDirectory = false;
  if (!path || !FileManager::defaultManager().fileExistsAtPathIsDirectory(*path, &isDirectory) || isDirectory)
    return std::nullopt;
  return path;
}

Value readInfo(const fs::path& resources) {
  auto bytes = FileManager::defaultManager().contentsAtPath(resources / "Info.plist");
  if (!bytes) return Value::object();
  auto info = PropertyList::read(*bytes);
  if (!info || !info->is_object()) {
    KT_LOG("Info.plist unreadable, using an empty dictionary");
    return Value::object();
  }
  return std::move(*info);
}

}  // namespace

Bundle& Bundle::mainBundle() {
  static Bundle bundle;
  return bundle;
}

fs::path Bundle::resourcePath() const { return Sandbox::resources(); }

std::optional<fs::path> Bundle::pathForResourceOfType(std::string_view name, std::string_view type) const {
  return existingResource(fileName(name, type));
}

std::optional<ImageResource> Bundle::pathForImageResource(std::string_view name, std::string_view type,
                                                          double screenScale) const {
  std::string base(name);
  std::string extension(type);
  if (extension.empty()) {
    if (auto dot = base.rfind('.'); dot != std::string::npos && base.find('/', dot) == std::string::npos) {
      extension = base.substr(dot + 1);
      base.resize(dot);
    }
  }
  if (screenScale >= 2) {
    if (auto path = existingResource(fileName(base + "@2x", extension))) return ImageResource{*path, 2};
  }
  if (auto path = existingResource(fileName(base, extension))) return ImageResource{*path, 1};
  return std::nullopt;
}

namespace {

// Runs `read` on the property list of the present resources folder (read again when that folder has
// changed), under the lock, so a reader of one key copies that key and not the whole dictionary.
template <class Read>
auto withInfo(Read&& read) {
  static std::mutex mutex;
  static fs::path loadedFrom;
  static Value info;
  std::lock_guard guard(mutex);
  fs::path resources = Sandbox::resources();
  if (info.is_null() || resources != loadedFrom) {
    info = readInfo(resources);
    loadedFrom = resources;
  }
  return read(std::as_const(info));
}

}  // namespace

Value Bundle::infoDictionary() const {
  return withInfo([](const Value& info) { return info; });
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  return withInfo([key](const Value& info) {
    auto it = info.find(std::string(key));
    return it == info.end() ? Value() : *it;
  });
}

std::string Bundle::stringForInfoDictionaryKey(std::string_view key) const {
  return stringValue(objectForInfoDictionaryKey(key));
}

int64_t Bundle::integerForInfoDictionaryKey(std::string_view key) const {
  return integerValue(objectForInfoDictionaryKey(key));
}

bool Bundle::boolForInfoDictionaryKey(std::string_view key) const { return boolValue(objectForInfoDictionaryKey(key)); }

}  // namespace platform
