#pragma once
// A view whose layer draws its content in square tiles, as the platform's tiled layer does: a frame draws
// only the tiles that are visible, at the level of detail that matches the drawing scale (level L draws at
// 1/2^L of full resolution, each tile then covering 2^L times as much of the view). Tiles are drawn by
// drawRect(context, tileRect) on drawing threads, several at a time, and kept; a frame never waits for
// one: until a tile is ready, a coarser tile already drawn stands in for it, or nothing. When a tile
// arrives the view asks for a new frame.
//
// A tile drawn smaller than three quarters of its pixels is filtered over every pixel it covers, which
// costs a frame far more than a copy. At rest a frame pays that; while the drawing scale changes from frame
// to frame (a pinch, a zoom's animation) each tile is drawn from a copy of half its pixels, made with the
// tile on its drawing thread, which is made larger, not smaller, and costs a frame little. The frame after
// the scale stops changing draws the tiles themselves again.
//
// drawRect of a subclass therefore runs on drawing threads: it may read only what is safe to read there.
// A subclass calls stopDrawingTiles() first in its destructor, so that no drawing thread is still inside
// its drawRect while its members go.
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

#include "platform/kit/View.h"

namespace platform {

class TiledView : public View {
 public:
  static constexpr size_t kMaximumCachedTiles = 64;
  // At most this many tiles are visited by one frame (the middle of the visible part); the drawn tiles
  // kept may grow to the last frame's count.
  static constexpr size_t kMaximumTilesPerFrame = 192;
  ~TiledView() override;

  // How many levels below full resolution the layer draws (at least 1 is used).
  size_t levelsOfDetail() const { return levelsOfDetail_; }
  void setLevelsOfDetail(size_t levels);
  // How many levels above full resolution the layer draws when zoomed in.
  size_t levelsOfDetailBias() const { return levelsOfDetailBias_; }
  void setLevelsOfDetailBias(size_t bias);
  // In device pixels.
  Size tileSize() const { return tileSize_; }
  void setTileSize(Size size);
  // Device pixels per point of the layer (the screen's scale when the view was made).
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale);

  // The level a frame draws at a drawing scale (points of the view to device pixels divided by the
  // contents scale): 0 at scale 1, 1 at scale 0.5, negative for zoom-in down to -bias.
  int levelForDrawingScale(double scale) const;
  // The size in points of a tile of a level.
  Size tileSizeInPointsAtLevel(int level) const;

  // Forgets every drawn tile (the content changed); visible ones are drawn again.
  void discardDrawnTiles();
  size_t drawnTileCount() const;
  size_t pendingTileCount() const;

  // Waits until every tile queued by any tiled view has been drawn and put in place (tests and tours,
  // before a snapshot). Runs the main run loop's queued work.
  static void waitForPendingTiles();
  // Whether any tiled view has tiles queued whose result has not been put in place.
  static bool hasPendingTiles();
  // Draws a view tree once to learn which tiles it needs, then waits for them, until nothing is missing
  // (a few rounds at most).
  static void drawAllVisibleTiles(View& root);

  void drawLayerContents(GraphicsContext& context) override;

 protected:
  explicit TiledView(const Rect& frame);
  void stopDrawingTiles();

 private:
  using TileKey = std::tuple<int, long, long>;  // level, column, row
  struct Shared;
  // A tile's picture and its copy of half the pixels each way.
  struct DrawnTile {
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> half;
  };
  void queueTile(const TileKey& key, const Rect& tileRect);
  void tileArrived(const TileKey& key, DrawnTile tile);
  bool drawStandIn(GraphicsContext& context, const TileKey& key, const Rect& tileRect);

  size_t levelsOfDetail_ = 1;
  size_t levelsOfDetailBias_ = 0;
  Size tileSize_{256, 256};
  double contentsScale_ = 1;
  std::shared_ptr<Shared> shared_;
  std::map<TileKey, DrawnTile> drawn_;
  // The drawing scale of the last frame (0 before the first): a frame at another one is in motion.
  double lastDrawingScale_ = 0;
  std::map<TileKey, unsigned long> lastUsed_;
  unsigned long frameCounter_ = 0;
  std::map<TileKey, bool> pending_;
};

}  // namespace platform
