#pragma once
// The application's bundle: its resources folder (Sandbox::resources()) and its information property list
// (resources/Info.plist, XML or binary). A missing or malformed Info.plist reads as an empty dictionary.
// The dictionary is read once per resources folder; pointing the sandbox at another folder reads anew.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

struct ImageResource {
  std::filesystem::path path;
  double scale = 1;  // 2 for an "@2x" file
};

class Bundle {
 public:
  static Bundle& mainBundle();

  std::filesystem::path resourcePath() const;
  // The resource "name.type" (or "name" when type is empty) when it exists. Names may hold sub-folders
  // but never leave the resources folder.
  std::optional<std::filesystem::path> pathForResourceOfType(std::string_view name, std::string_view type) const;
  // An image resource: on a screen of scale 2 or more, "name@2x.type" when present, else "name.type".
  // With an empty type, the name's own extension is the type ("clock.png").
  std::optional<ImageResource> pathForImageResource(std::string_view name, std::string_view type = "png",
                                                    double screenScale = 2) const;

  // The whole information dictionary (an object, possibly empty).
  Value infoDictionary() const;
  // The value under key, null when absent.
  Value objectForInfoDictionaryKey(std::string_view key) const;
  // Lenient typed readers (Value.h): absent reads as "", 0 or false.
  std::string stringForInfoDictionaryKey(std::string_view key) const;
  int64_t integerForInfoDictionaryKey(std::string_view key) const;
  bool boolForInfoDictionaryKey(std::string_view key) const;

 private:
  Bundle() = default;
};

}  // namespace platform
