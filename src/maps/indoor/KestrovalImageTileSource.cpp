/*
 * Finds the picture file of a map tile from its level, column and row, and checks whether a map's
 * tiling numbers fit together. Tile paths come from the map's base path with its extension
 * removed.
 */
#include "maps/indoor/KestrovalImageTileSource.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/graphics/Image.h"

namespace kestroval {

std::string KestrovalImageTileSource::tileFileName(const std::string& basePathWithoutExtension, uint64_t level,
                                                   uint64_t column, uint64_t row) {
  // Level 2, column 3, row 14 gives "_000002_000003_000014.png". Longer numbers are not cut: three
  // of 20 digits need 68 characters with the ending zero, which fits.
  char numbers[80];
  std::snprintf(numbers, sizeof numbers, "_%06" PRIu64 "_%06" PRIu64 "_%06" PRIu64 ".png", level, column, row);
  return basePathWithoutExtension + numbers;
}

std::string KestrovalImageTileSource::pathForLevelOfDetailColumnRow(uint64_t level, uint64_t column,
                                                                    uint64_t row) const {
  std::filesystem::path base(basePath_);
  // Drops only the last extension, so "floor.v2.png" becomes "floor.v2".
  base.replace_extension();
  return tileFileName(base.string(), level, column, row);
}

std::shared_ptr<platform::Image> KestrovalImageTileSource::imageTileForLevelOfDetailColumnRow(uint64_t level,
                                                                                            uint64_t column,
                                                                                            uint64_t row) const {
  if (basePath_.empty()) return nullptr;
  std::error_code error;
  auto path = pathForLevelOfDetailColumnRow(level, column, row);
  // The error argument keeps a failed lookup from throwing; it then counts as a missing tile and
  // gives null.
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  return platform::Image::imageWithContentsOfFile(path);
}

bool KestrovalImageTileSource::tilingFitsTogether(const MapAttributes& a) {
  if (a.levelsOfDetail < 1 || a.levelsOfDetail > kMaxLevelsOfDetail) return false;
  if (a.tileSize < kMinTileSize || a.tileSize > kMaxTileSize) return false;
  if (a.totalWidth < 1 || a.totalHeight < 1 || a.totalWidth > kMaxMapSide || a.totalHeight > kMaxMapSide) return false;
  // Each coarser level doubles a tile's reach: 256 with 4 levels covers 2048. A map of 5000 by
  // 3000 then needs 3 * 2 = 6 tiles. The range checks above come first to keep these numbers
  // bounded.
  const double coarsestTile = std::ldexp(double(a.tileSize), a.levelsOfDetail - 1);
  const double tiles = std::ceil(a.totalWidth / coarsestTile) * std::ceil(a.totalHeight / coarsestTile);
  return tiles <= kMaxTilesAtCoarsestLevel;
}

}  // namespace kestroval
