#pragma once
// The rows of a POI list (name, label, thumbnail file, whether the user has to-dos on the POI) for a
// whole guide or one category, read in one statement without building POI records.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

inline constexpr const char* kPoiStoreID = "PoiStoreID";
inline constexpr const char* kPoiStoreName = "PoiStoreName";
inline constexpr const char* kPoiStoreLabel = "PoiStoreLabel";
inline constexpr const char* kPoiStoreThumbnail = "PoiStoreThumbnail";
inline constexpr const char* kPoiStoreHasTodos = "PoiStoreHasTodos";
inline constexpr const char* kPoiStoreAllowsTodos = "PoiStoreAllowsTodos";

class PoiStore {
 public:
  // None when the guide's database or the application database cannot be opened, or the statement fails.
  static std::optional<std::vector<platform::Value>> poisInGuideWithProductIdentifier(const std::string& productId);
  static std::optional<std::vector<platform::Value>> poisInCategoryWithIDInGuideWithProductIdentifier(
      int categoryId, const std::string& productId);
  static std::optional<std::vector<platform::Value>> poisInGuideWithProductIdentifierWithCategoryIDConstrainedToCategory(
      const std::string& productId, int categoryId, bool constrained);
  // Documents/<product identifier>; none for an identifier that is not a folder name.
  static std::optional<std::string> productDirectoryForGuideWithProductIdentifier(const std::string& productId);
};

}  // namespace kestroval
