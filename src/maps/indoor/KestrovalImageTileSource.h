#pragma once
// The tiles of a guide's map: PNG files beside the map image, named after it without its extension and
// then level, column and row, each zero-padded to six digits ("floor_000002_000003_000010.png"). Column
// and row 0 is the top-left tile. Settings are made before the source is attached to a view and never
// changed after, so drawing threads may read them freely; nothing is cached.
#include <string>

#include "data/MapAttributesDatabase.h"
#include "maps/indoor/ImageTileSource.h"

namespace kestroval {

class KestrovalImageTileSource : public ImageTileSource {
 public:
  // What a guide's tiling may be. Its levels, tile size and size must fit together: the coarsest level
  // covers the whole map in at most kMaxTilesAtCoarsestLevel tiles, so that the map seen whole draws a
  // bounded number of tiles.
  static constexpr int kMaxLevelsOfDetail = 16;
  static constexpr int kMinTileSize = 32;
  static constexpr int kMaxTileSize = 4096;
  static constexpr int kMaxMapSide = 1 << 20;
  static constexpr double kMaxTilesAtCoarsestLevel = 256;
  static bool tilingFitsTogether(const MapAttributes& attributes);

  // "%@_%06u_%06u_%06u.png": wider numbers are written in full.
  static std::string tileFileName(const std::string& basePathWithoutExtension, uint64_t level, uint64_t column,
                                  uint64_t row);

  std::string pathForLevelOfDetailColumnRow(uint64_t level, uint64_t column, uint64_t row) const;
  std::shared_ptr<platform::Image> imageTileForLevelOfDetailColumnRow(uint64_t level, uint64_t column,
                                                                    uint64_t row) const override;

  // The map image's full path; the tiles lie beside it.
  const std::string& basePath() const { return basePath_; }
  void setBasePath(std::string path) { basePath_ = std::move(path); }
  uint32_t levelsOfDetail() const override { return levelsOfDetail_; }
  void setLevelsOfDetail(uint32_t levels) { levelsOfDetail_ = levels; }
  platform::Size tileSize() const override { return tileSize_; }
  void setTileSize(platform::Size size) { tileSize_ = size; }
  platform::Size totalSize() const override { return totalSize_; }
  void setTotalSize(platform::Size size) { totalSize_ = size; }

 private:
  std::string basePath_;
  uint32_t levelsOfDetail_ = 0;
  platform::Size tileSize_;
  platform::Size totalSize_;
};

}  // namespace kestroval
