/*
 * Turns a tile's rectangle and the drawing context's transform into a level, a column and a row,
 * and draws the image the source returns for them. drawRect starts the chain: the scale gives the
 * level, then the rectangle's left and top edges give column and row. The steps that need the
 * source lock the weak pointer themselves and fall back to 0 or to no image once it is gone.
 */
#include "maps/indoor/TiledImageView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace kestroval {

std::shared_ptr<TiledImageView> TiledImageView::create(const platform::Rect& frame) {
  return platform::View::make<TiledImageView>(frame);
}

TiledImageView::TiledImageView(const platform::Rect& frame) : platform::TiledView(frame) {}

// Drawing stops here, while the mutex and the weak pointer still exist; the base class destructor
// runs only after both are destroyed.
TiledImageView::~TiledImageView() { stopDrawingTiles(); }

std::shared_ptr<ImageTileSource> TiledImageView::imageTileSource() const {
  std::lock_guard guard(sourceLock_);
  return imageTileSource_.lock();
}

void TiledImageView::setImageTileSource(const std::shared_ptr<ImageTileSource>& source) {
  if (source) {
    double scale = contentsScale();
    setLevelsOfDetailBias(0);
    setLevelsOfDetail(source->levelsOfDetail());
    platform::Size tile = source->tileSize();
    // Tile sizes are handed over in device pixels: a tile 256 wide at a contents scale of 2 is set
    // as 512.
    setTileSize({scale * tile.width, scale * tile.height});
  }
  {
    // The guard ends before discardDrawnTiles, because drawing takes the same mutex and it is not
    // recursive.
    std::lock_guard guard(sourceLock_);
    imageTileSource_ = source;
  }
  discardDrawnTiles();
}

int64_t TiledImageView::levelOfDetailFromScaleAndNumberOfLevelsOfDetail(double scale, uint64_t levels) {
  const int64_t coarsest = levels > 0 ? int64_t(std::min<uint64_t>(levels, 64)) - 1 : 0;
  float inverse = float(1.0 / scale);
  // A scale of 0.25 gives an inverse of 4 and level 2. A scale of 0.3 gives about 3.33, whose
  // logarithm of 1.74 is rounded down to level 1, the finer of the two neighbours.
  double level = std::floor(std::log2(double(inverse)));
  // A scale of zero (or a broken transform) zooms out without end: the coarsest level draws it.
  if (!std::isfinite(level)) return level < 0 ? 0 : coarsest;
  if (level > double(coarsest)) return coarsest;
  if (level < 0) return 0;
  return int64_t(level);
}

uint64_t TiledImageView::tileForDistanceTileDistanceLevelOfDetail(double distance, double tileDistance, int64_t level) {
  // With tiles 256 wide, a tile of level 2 spans 1024, so an edge at 2048 falls in tile 2.
  double span = tileDistance * std::ldexp(1.0, int(std::clamp<int64_t>(level, 0, 62)));
  if (!(span > 0) || !(distance > 0) || !std::isfinite(distance / span)) return 0;
  // A number too large for a tile number (a broken size or transform) is the last one, which names no
  // tile; converting it would be undefined.
  if (distance / span >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return uint64_t(distance / span);
}

double TiledImageView::scaleFromContext(const platform::GraphicsContext& context) const {
  // A transform of 0.5 on a context scale of 2 with a contents scale of 2 gives 0.5, which is
  // level 1.
  return context.getCTM().a * context.scale() / contentsScale();
}

int64_t TiledImageView::levelOfDetail(const platform::GraphicsContext& context) const {
  auto source = imageTileSource();
  return levelOfDetailFromScaleAndNumberOfLevelsOfDetail(scaleFromContext(context), source ? source->levelsOfDetail() : 0);
}

uint64_t TiledImageView::columnForRect(const platform::Rect& rect, int64_t level) const {
  auto source = imageTileSource();
  return source ? tileForDistanceTileDistanceLevelOfDetail(rect.minX(), source->tileSize().width, level) : 0;
}

uint64_t TiledImageView::rowForRect(const platform::Rect& rect, int64_t level) const {
  auto source = imageTileSource();
  return source ? tileForDistanceTileDistanceLevelOfDetail(rect.minY(), source->tileSize().height, level) : 0;
}

std::shared_ptr<platform::Image> TiledImageView::imageTileForRect(const platform::Rect& rect, int64_t level) const {
  auto source = imageTileSource();
  if (!source) return nullptr;
  // The local shared_ptr keeps the source alive through this call, even if its owner drops it
  // meanwhile.
  return source->imageTileForLevelOfDetailColumnRow(uint64_t(level), columnForRect(rect, level), rowForRect(rect, level));
}

void TiledImageView::drawRect(platform::GraphicsContext& context, const platform::Rect& rect) {
  auto tile = imageTileForRect(rect, levelOfDetail(context));
  if (tile) context.drawImage(*tile, rect);
}

}  // namespace kestroval
