#pragma once
// Reads a map's tile pyramid attributes for the indoor map view.
#include <optional>
#include <string>

namespace kestroval {

// The keys of the four numbers in the dictionary form of the attributes that the indoor map view reads.
inline constexpr const char* MapAttributesLevelsOfDetailKey = "MapAttributesLevelsOfDetailKey";
inline constexpr const char* MapAttributesTileSizeKey = "MapAttributesTileSizeKey";
inline constexpr const char* MapAttributesTotalWidthKey = "MapAttributesTotalWidthKey";
inline constexpr const char* MapAttributesTotalHeightKey = "MapAttributesTotalHeightKey";

// The four numbers the indoor map view needs (levels of detail, tile size, full image size in pixels).
struct MapAttributes {
  int levelsOfDetail = 0;
  int tileSize = 0;
  int totalWidth = 0;
  int totalHeight = 0;
  bool operator==(const MapAttributes&) const = default;
};

class MapAttributesDatabase {
 public:
  // The tiling of the map, or none for a single-image map, an unknown id or an unreadable database.
  static std::optional<MapAttributes> attributesForMapWithIDInDatabaseWithPath(int mapId, const std::string& path);
};

}  // namespace kestroval
