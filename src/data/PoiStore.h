#pragma once
// The rows of a POI list (name, label, thumbnail file, whether the user has to-dos on the POI) for a
// whole guide or one category, read in one statement without building POI records.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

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
  // The image named by the POI's "thumbnail" column (a file in the guide's folder); none when the POI has
  // no thumbnail, the file is missing or undecodable, or the name leads outside the folder.
  static std::shared_ptr<platform::Image> thumbnailImageForPoiWithIDInGuideWithProductIdentifier(int poiId,
                                                                                                 const std::string& productId);
  // The file of the guide's folder, or the application image "photo-placeholder" when it cannot be loaded.
  static std::shared_ptr<platform::Image> thumbnailImageNamedInGuideWithProductIdentifier(const std::string& name,
                                                                                          const std::string& productId);
  // Documents/<product identifier>; none for an identifier that is not a folder name.
  static std::optional<std::string> productDirectoryForGuideWithProductIdentifier(const std::string& productId);
};

}  // namespace kestroval
