#include "maps/indoor/KestrovalImageTileSource.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "data/Map.h"
#include "data/MapAttributesDatabase.h"
#include "data/SQLManager.h"
#include "platform/graphics/Image.h"

namespace kestroval {

std::shared_ptr<KestrovalImageTileSource> KestrovalImageTileSource::sourceForMap(const Map& map) {
  auto& sql = SQLManager::sharedSQLManager();
  // Guide file names go through the data store's safe join: an unsafe name gives no path at all.
  auto path = sql.pathForResource(map.image.value_or(""));
  auto attributes = MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(map.id, sql.sqlPath());
  if (!attributes || !path) return nullptr;
  auto source = std::make_shared<KestrovalImageTileSource>();
  source->setLevelsOfDetail(uint32_t(attributes->levelsOfDetail));
  source->setTileSize({double(attributes->tileSize), double(attributes->tileSize)});
  source->setTotalSize({double(std::max(0, attributes->totalWidth)), double(std::max(0, attributes->totalHeight))});
  source->setBasePath(*path);
  return source;
}

std::string KestrovalImageTileSource::tileFileName(const std::string& basePathWithoutExtension, uint64_t level,
                                                   uint64_t column, uint64_t row) {
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, "_%06" PRIu64 "_%06" PRIu64 "_%06" PRIu64 ".png", level, column, row);
  return basePathWithoutExtension + numbers;
}

std::string KestrovalImageTileSource::pathForLevelOfDetailColumnRow(uint64_t level, uint64_t column,
                                                                    uint64_t row) const {
  std::filesystem::path base(basePath_);
  base.replace_extension();
  return tileFileName(base.string(), level, column, row);
}

std::shared_ptr<platform::Image> KestrovalImageTileSource::imageTileForLevelOfDetailColumnRow(uint64_t level,
                                                                                            uint64_t column,
                                                                                            uint64_t row) const {
  if (basePath_.empty()) return nullptr;
  std::error_code error;
  auto path = pathForLevelOfDetailColumnRow(level, column, row);
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  return platform::Image::imageWithContentsOfFile(path);
}

}  // namespace kestroval
