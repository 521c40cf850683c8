#include "platform/kit/TiledView.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Screen.h"

namespace platform {

namespace {

OperationQueue& tileDrawingQueue() {
  static OperationQueue* queue = [] {
    auto* q = new OperationQueue();  // kept for the process: drawing threads may outlive any one view
    q->setMaxConcurrentOperationCount(3);
    return q;
  }();
  return *queue;
}

// Tiles queued by any view whose result has not reached the main thread yet.
std::atomic<int>& outstandingTileCounter() {
  static std::atomic<int> count{0};
  return count;
}

int outstandingTiles() { return outstandingTileCounter().load(); }

}  // namespace

// What a drawing thread shares with its view: the view, while it still draws tiles. Drawing holds the
// lock, so stopping waits for a tile being drawn and no later tile starts.
struct TiledView::Shared {
  std::mutex lock;
  TiledView* view = nullptr;
};

TiledView::TiledView(const Rect& frame) : View(frame), shared_(std::make_shared<Shared>()) {
  shared_->view = this;
  contentsScale_ = Screen::mainScreen().scale();
}

TiledView::~TiledView() { stopDrawingTiles(); }

void TiledView::stopDrawingTiles() {
  std::lock_guard guard(shared_->lock);
  shared_->view = nullptr;
}

void TiledView::setLevelsOfDetail(size_t levels) {
  levelsOfDetail_ = levels;
  discardDrawnTiles();
}

void TiledView::setLevelsOfDetailBias(size_t bias) {
  levelsOfDetailBias_ = bias;
  discardDrawnTiles();
}

void TiledView::setTileSize(Size size) {
  tileSize_ = size;
  discardDrawnTiles();
}

void TiledView::setContentsScale(double scale) {
  if (std::isfinite(scale) && scale > 0) contentsScale_ = scale;
  discardDrawnTiles();
}

int TiledView::levelForDrawingScale(double scale) const {
  int coarsest = int(std::max<size_t>(levelsOfDetail_, 1)) - 1;
  int finest = -int(levelsOfDetailBias_);
  if (!std::isfinite(scale) || scale <= 0) return coarsest;
  double level = std::floor(std::log2(1.0 / scale));
  if (!std::isfinite(level)) return level > 0 ? coarsest : finest;
  return int(std::clamp(level, double(finest), double(coarsest)));
}

Size TiledView::tileSizeInPointsAtLevel(int level) const {
  double factor = std::ldexp(1.0, level) / contentsScale_;
  return {tileSize_.width * factor, tileSize_.height * factor};
}

void TiledView::discardDrawnTiles() {
  drawn_.clear();
  pending_.clear();
  lastUsed_.clear();
  setNeedsDisplay();
}

size_t TiledView::drawnTileCount() const { return drawn_.size(); }
size_t TiledView::pendingTileCount() const { return pending_.size(); }

bool TiledView::drawStandIn(GraphicsContext& context, const TileKey& key, const Rect& tileRect) {
  auto [level, column, row] = key;
  int coarsest = int(std::max<size_t>(levelsOfDetail_, 1)) - 1;
  for (int coarser = level + 1; coarser <= coarsest; ++coarser) {
    Size size = tileSizeInPointsAtLevel(coarser);
    long c = long(std::floor(tileRect.minX() / size.width));
    long r = long(std::floor(tileRect.minY() / size.height));
    auto found = drawn_.find({coarser, c, r});
    if (found == drawn_.end() || !found->second.image) continue;
    context.saveGState();
    context.clipToRect(tileRect);
    context.drawImage(*found->second.image, Rect(double(c) * size.width, double(r) * size.height, size.width, size.height));
    context.restoreGState();
    return true;
  }
  (void)column;
  (void)row;
  return false;
}

void TiledView::drawLayerContents(GraphicsContext& context) {
  if (tileSize_.width <= 0 || tileSize_.height <= 0) return;
  AffineTransform ctm = context.getCTM();
  double drawingScale = std::hypot(ctm.a, ctm.b) * context.scale() / contentsScale_;
  if (!std::isfinite(drawingScale) || drawingScale <= 0) return;
  int level = levelForDrawingScale(drawingScale);
  // Tile pixels to target pixels; below three quarters a tile is filtered, and in motion its half serves.
  constexpr double kFilteredBelow = 0.75;
  const bool moving = lastDrawingScale_ > 0 && drawingScale != lastDrawingScale_;
  lastDrawingScale_ = drawingScale;
  const bool fromHalves = moving && drawingScale * std::ldexp(1.0, level) < kFilteredBelow;
  Size size = tileSizeInPointsAtLevel(level);
  if (!(size.width > 0) || !(size.height > 0)) return;
  Rect visible = context.clipBoundingBox().intersection(bounds());
  if (visible.isEmpty()) return;
  const double fromColumn = std::floor(visible.minX() / size.width), toColumn = std::ceil(visible.maxX() / size.width);
  const double fromRow = std::floor(visible.minY() / size.height), toRow = std::ceil(visible.maxY() / size.height);
  // Beyond this no tile number fits a long, let alone a frame's worth of tiles.
  constexpr double kTileNumberLimit = 1e15;
  for (double n : {fromColumn, toColumn, fromRow, toRow}) {
    if (!std::isfinite(n) || std::fabs(n) > kTileNumberLimit) return;
  }
  ++frameCounter_;
  long firstColumn = long(fromColumn), lastColumn = long(toColumn) - 1;
  long firstRow = long(fromRow), lastRow = long(toRow) - 1;
  // A frame visits a bounded number of tiles, those around the middle of what is visible: tiles tiny
  // against the view would otherwise have one frame visit (and queue) thousands.
  const long columns = lastColumn - firstColumn + 1, rows = lastRow - firstRow + 1;
  if (double(columns) * double(rows) > double(kMaximumTilesPerFrame)) {
    const double perFrame = double(kMaximumTilesPerFrame);
    const long keptColumns = std::clamp<long>(long(std::sqrt(perFrame * double(columns) / double(rows))), 1,
                                              std::min<long>(columns, long(kMaximumTilesPerFrame)));
    const long keptRows = std::clamp<long>(long(kMaximumTilesPerFrame) / keptColumns, 1, rows);
    firstColumn += (columns - keptColumns) / 2;
    lastColumn = firstColumn + keptColumns - 1;
    firstRow += (rows - keptRows) / 2;
    lastRow = firstRow + keptRows - 1;
  }
  for (long row = firstRow; row <= lastRow; ++row) {
    for (long column = firstColumn; column <= lastColumn; ++column) {
      TileKey key{level, column, row};
      Rect tileRect(double(column) * size.width, double(row) * size.height, size.width, size.height);
      auto found = drawn_.find(key);
      if (found != drawn_.end()) {
        lastUsed_[key] = frameCounter_;
        const auto& tile = found->second;
        if (fromHalves && tile.half) context.drawImage(*tile.half, tileRect);
        else if (tile.image) context.drawImage(*tile.image, tileRect);
        continue;
      }
      drawStandIn(context, key, tileRect);
      queueTile(key, tileRect);
    }
  }
}

void TiledView::queueTile(const TileKey& key, const Rect& tileRect) {
  if (pending_.count(key)) return;
  pending_[key] = true;
  ++outstandingTileCounter();
  double pixelsPerPoint = contentsScale_ / std::ldexp(1.0, std::get<0>(key));
  std::shared_ptr<Shared> shared = shared_;
  std::weak_ptr<View> weak = weak_from_this();
  tileDrawingQueue().addOperationWithBlock([shared, weak, key, tileRect, pixelsPerPoint] {
    DrawnTile tile;
    {
      std::lock_guard guard(shared->lock);
      if (!shared->view) {
        --outstandingTileCounter();
        return;
      }
      auto context = GraphicsContext::createBitmap(tileRect.size, pixelsPerPoint);
      context->translateCTM(-tileRect.minX(), -tileRect.minY());
      context->clipToRect(tileRect);
      shared->view->drawRect(*context, tileRect);
      tile.image = context->makeImage();
    }
    tile.half = tile.image->scaledToSize(tileRect.size, pixelsPerPoint / 2);
    dispatchMain([weak, key, tile] {
      --outstandingTileCounter();
      auto view = std::static_pointer_cast<TiledView>(weak.lock());
      if (view) view->tileArrived(key, tile);
    });
  });
}

void TiledView::tileArrived(const TileKey& key, DrawnTile tile) {
  if (!pending_.erase(key)) return;  // discarded while it was being drawn
  drawn_[key] = std::move(tile);
  lastUsed_[key] = frameCounter_;
  while (drawn_.size() > kMaximumCachedTiles) {
    auto oldest = std::min_element(lastUsed_.begin(), lastUsed_.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    // The last frame's tiles stay, or a frame with more tiles than the cache would draw them for ever.
    if (oldest == lastUsed_.end() || oldest->second >= frameCounter_) break;
    drawn_.erase(oldest->first);
    lastUsed_.erase(oldest);
  }
  setNeedsDisplay();
}

void TiledView::waitForPendingTiles() {
  tileDrawingQueue().waitUntilAllOperationsAreFinished();
  RunLoop::main().runUntilIdle();
}

bool TiledView::hasPendingTiles() { return outstandingTiles() > 0; }

void TiledView::drawAllVisibleTiles(View& root) {
  for (int round = 0; round < 4; ++round) {
    root.snapshot();
    if (outstandingTiles() == 0) return;
    waitForPendingTiles();
  }
}

}  // namespace platform
