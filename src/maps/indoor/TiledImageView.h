#pragma once
// A map drawn from a tile pyramid: its layer draws visible tiles at the level of detail that matches the
// zoom, and each tile's drawRect asks the tile source for the tile of that level, column and row. The
// source is held weakly (its owner is the map view) and locked under a guard on every drawing thread, so
// a source the map view dropped simply yields no more tiles.
#include <cstdint>
#include <memory>
#include <mutex>

#include "maps/indoor/ImageTileSource.h"
#include "platform/kit/TiledView.h"

namespace platform {
class GraphicsContext;
class Image;
}  // namespace platform

namespace kestroval {

class TiledImageView : public platform::TiledView {
 public:
  static std::shared_ptr<TiledImageView> create(const platform::Rect& frame);
  ~TiledImageView() override;

  std::shared_ptr<ImageTileSource> imageTileSource() const;
  // Sets the layer's levels and tile size (in device pixels) from the source and keeps it weakly.
  void setImageTileSource(const std::shared_ptr<ImageTileSource>& source);

  // Draws one tile, stretched into the rectangle; nothing when the source has none.
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

  // The tile arithmetic, each step on its own. Level: floor(log2(1 / scale)) kept within the pyramid
  // (0 for a pyramid of no levels, the coarsest level for a scale of zero).
  static int64_t levelOfDetailFromScaleAndNumberOfLevelsOfDetail(double scale, uint64_t levels);
  // Tile width (or height) × 2^level; a tile size of zero or less gives 0, as does a negative edge.
  static uint64_t tileForDistanceTileDistanceLevelOfDetail(double distance, double tileDistance, int64_t level);
  // The context's horizontal scale in device pixels divided by the layer's contents scale.
  double scaleFromContext(const platform::GraphicsContext& context) const;
  int64_t levelOfDetail(const platform::GraphicsContext& context) const;
  uint64_t columnForRect(const platform::Rect& rect, int64_t level) const;
  uint64_t rowForRect(const platform::Rect& rect, int64_t level) const;
  std::shared_ptr<platform::Image> imageTileForRect(const platform::Rect& rect, int64_t level) const;

 protected:
  explicit TiledImageView(const platform::Rect& frame);

 private:
  mutable std::mutex sourceLock_;
  std::weak_ptr<ImageTileSource> imageTileSource_;
};

}  // namespace kestroval
