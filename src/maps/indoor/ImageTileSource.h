#pragma once
// What the tiled map image needs of its tiles: the pyramid's shape and one tile's picture. Asked from
// drawing threads, so an implementation reads only settings fixed before it was attached.
#include <cstdint>
#include <memory>

#include "platform/graphics/Geometry.h"

namespace platform {
class Image;
}

namespace kestroval {

class ImageTileSource {
 public:
  virtual ~ImageTileSource() = default;
  // None when the tile does not exist or cannot be read.
  virtual std::shared_ptr<platform::Image> imageTileForLevelOfDetailColumnRow(uint64_t level, uint64_t column,
                                                                            uint64_t row) const = 0;
  virtual uint32_t levelsOfDetail() const = 0;
  // One tile, in points of the full-resolution map.
  virtual platform::Size tileSize() const = 0;
  // The whole map at full resolution, in points.
  virtual platform::Size totalSize() const = 0;
};

}  // namespace kestroval
