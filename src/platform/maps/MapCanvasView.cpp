/*
 * Shows a map that can be panned and zoomed, described by a centre in map points and a scale in
 * view points per map point. Gestures, zoom levels and rectangle fitting all end in setCamera,
 * which limits the values, stores them, marks the view for drawing and asks the provider for the
 * visible tiles. When a tile arrives, the provider's listener marks the view again, and drawing
 * paints plain ground, grid lines and then whichever tiles are there. Requests and drawing walk
 * the same tile range, so they agree on what is needed.
 */
#include "platform/maps/MapCanvasView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Gestures.h"
#include "platform/maps/TileProvider.h"

namespace platform {

namespace {
// fmod keeps the sign of x, so -10 first stays -10 and then becomes kMapSizeWorld - 10; the result
// lies within one world width.
double wrapX(double x) {
  double wrapped = std::fmod(x, kMapSizeWorld);
  return wrapped < 0 ? wrapped + kMapSizeWorld : wrapped;
}
}  // namespace

MapCanvasView::MapCanvasView() {
  setClipsToBounds(true);
  setBackgroundColor(Color::fromRGB255(233, 229, 220));
}

MapCanvasView::~MapCanvasView() {
  if (provider_ && listenerToken_) provider_->removeTileListener(listenerToken_);
}

// Call this once a shared_ptr owns the view: before that weak_from_this is empty and the handlers
// would do nothing. They hold the view weakly so that a recognizer does not keep it alive.
void MapCanvasView::installGestures() {
  std::weak_ptr<View> weak = weak_from_this();
  auto pan = PanGestureRecognizer::create([weak](GestureRecognizer& gesture) {
    auto self = std::dynamic_pointer_cast<MapCanvasView>(weak.lock());
    if (!self) return;
    auto& recognizer = static_cast<PanGestureRecognizer&>(gesture);
    if (gesture.state() == GestureRecognizerState::Began) self->panStartCenter_ = self->centerPoint_;
    Point moved = recognizer.translationInView(self.get());
    // The centre moves against the finger and is worked out from where the pan began, not from the
    // last step. At scale 0.5, a drag of 100 points to the right puts the centre 200 map points to
    // the left of its start.
    MapPoint center{self->panStartCenter_.x - moved.x / self->scale_, self->panStartCenter_.y - moved.y / self->scale_};
    self->setCamera(center, self->scale_, false);
  });
  addGestureRecognizer(pan);
  auto doubleTap = TapGestureRecognizer::create([weak](GestureRecognizer&) {
    auto self = std::dynamic_pointer_cast<MapCanvasView>(weak.lock());
    if (self) self->setCamera(self->centerPoint_, self->scale_ * 2, true);
  });
  doubleTap->setNumberOfTapsRequired(2);
  addGestureRecognizer(doubleTap);
}

void MapCanvasView::setFrame(const Rect& frame) {
  // The base class takes the frame first, since the tile request below reads the new bounds.
  View::setFrame(frame);
  setNeedsDisplay();
  requestVisibleTiles();
}

void MapCanvasView::ensureProvider() {
  // The flag, not the pointer, is tested: a provider deliberately set to null stays null and the
  // map draws without tiles.
  if (!providerChosen_) setTileProvider(TileProvider::sharedProvider());
}

void MapCanvasView::requestVisibleTiles() {
  // Not while the view is being made: the provider's listener needs the view's own handle.
  if (weak_from_this().expired()) return;
  ensureProvider();
  if (!provider_ || bounds().size.width <= 0 || bounds().size.height <= 0) return;
  // Asked for as soon as the camera settles, not when the frame is drawn: they are on their way by then.
  for (const TileKey& key : visibleTiles()) (void)provider_->tileImage(key);
}

MapRect MapCanvasView::visibleMapRect() const {
  Size size = bounds().size;
  // At scale 0.5 a view 300 points wide covers 600 map points. The rectangle is not wrapped or
  // clamped, so it may reach past the world's edges.
  double w = size.width / scale_, h = size.height / scale_;
  return {{centerPoint_.x - w / 2, centerPoint_.y - h / 2}, {w, h}};
}

// A scale that is not finite and positive falls back to the current one, while a centre that is
// not finite drops the whole call before either hook runs. Past that, x wraps around the world and
// y stops at its top or bottom. The new values are stored before the tile request, which reads
// them.
void MapCanvasView::setCamera(MapPoint center, double scale, bool animated) {
  double minScale = scaleForZoomLevel(0), maxScale = scaleForZoomLevel(kMaxZoomLevel);
  if (!std::isfinite(scale) || scale <= 0) scale = scale_;
  scale = std::clamp(scale, minScale, maxScale);
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
  cameraWillChange(animated);
  centerPoint_ = {wrapX(center.x), std::clamp(center.y, 0.0, kMapSizeWorld)};
  scale_ = scale;
  setNeedsDisplay();
  setNeedsLayout();
  requestVisibleTiles();
  cameraDidChange(animated);
}

void MapCanvasView::setCameraCenterAndZoomLevel(LocationCoordinate2D center, double zoomLevel) {
  setCamera(mapPointForCoordinate(center), scaleForZoomLevel(std::min(zoomLevel, kMaxZoomLevel)), false);
}

void MapCanvasView::fitMapRect(const MapRect& rect) {
  if (rect.isNull()) return;
  Size size = bounds().size;
  // The rectangle goes inside a margin, so that pins standing on its edges show whole.
  double marginX = size.width > 4 * kFitMarginX ? kFitMarginX : 0;
  double marginY = size.height > 4 * kFitMarginY ? kFitMarginY : 0;
  // A rectangle without width or height, such as a single pin, keeps the current scale and is only
  // centred.
  double scale = scale_;
  if (rect.size.width > 0 || rect.size.height > 0) {
    // The smaller ratio wins so that both sides fit: without margins, a 600 by 400 rectangle in a
    // 300 by 400 view gives 0.5 and 1, hence 0.5. A flat side counts as infinite and leaves the
    // choice to the other.
    double sx = rect.size.width > 0 ? (size.width - 2 * marginX) / rect.size.width : INFINITY;
    double sy = rect.size.height > 0 ? (size.height - 2 * marginY) / rect.size.height : INFINITY;
    double fit = std::min(sx, sy);
    if (std::isfinite(fit) && fit > 0) scale = fit;
  }
  setCamera(rect.midPoint(), scale, false);
}

Point MapCanvasView::pointForMapPoint(MapPoint point) const {
  Size size = bounds().size;
  // With the centre at x 10 and a point at kMapSizeWorld - 10, dx shrinks to -20 and the point
  // lands just left of the centre.
  double dx = point.x - centerPoint_.x;
  // The nearer copy of the world, so that points across the antimeridian stay beside the centre.
  if (dx > kMapSizeWorld / 2) dx -= kMapSizeWorld;
  if (dx < -kMapSizeWorld / 2) dx += kMapSizeWorld;
  return {size.width / 2 + dx * scale_, size.height / 2 + (point.y - centerPoint_.y) * scale_};
}

// The inverse of pointForMapPoint, with x wrapped into the world; y is not limited and can lie
// above or below it.
MapPoint MapCanvasView::mapPointForViewPoint(Point point) const {
  Size size = bounds().size;
  return {wrapX(centerPoint_.x + (point.x - size.width / 2) / scale_), centerPoint_.y + (point.y - size.height / 2) / scale_};
}

void MapCanvasView::setTileProvider(std::shared_ptr<TileProvider> provider) {
  // The token belongs to the old provider, so the listener is removed before provider_ is
  // replaced.
  if (provider_ && listenerToken_) provider_->removeTileListener(listenerToken_);
  listenerToken_ = 0;
  provider_ = std::move(provider);
  providerChosen_ = true;
  if (provider_) {
    std::weak_ptr<View> weak = weak_from_this();
    listenerToken_ = provider_->addTileListener([weak](const TileKey&) {
      if (auto self = weak.lock()) self->setNeedsDisplay();
    });
  }
  setNeedsDisplay();
}

int MapCanvasView::tileZoomLevel() const {
  // Rounds to the nearest level, so 12.4 uses the tiles of 12 and 12.6 those of 13, drawn a little
  // larger or smaller than their own size.
  int zoom = int(std::lround(zoomLevel()));
  return std::clamp(zoom, 0, TileProvider::kMaxTileZoom);
}

void MapCanvasView::forEachVisibleTile(const std::function<void(const TileKey&, long long, long long)>& visit) const {
  int z = tileZoomLevel();
  double tileMapSize = kMapSizeWorld / double(1LL << z);
  MapRect visible = visibleMapRect();
  long long count = 1LL << z;
  long long x0 = (long long)std::floor(visible.minX() / tileMapSize), x1 = (long long)std::floor(visible.maxX() / tileMapSize);
  // Rows do not wrap as columns do; they are cut to the world, and a view wholly above or below it
  // visits nothing.
  long long y0 = std::max(0LL, (long long)std::floor(visible.minY() / tileMapSize));
  long long y1 = std::min(count - 1, (long long)std::floor(visible.maxY() / tileMapSize));
  // A view wider than the world shows a column once per copy of the world, a few copies at most.
  x1 = std::min(x1, x0 + 64);
  for (long long y = y0; y <= y1; ++y) {
    // The key gets the wrapped column and the visitor also the unwrapped one. With four columns,
    // column -1 asks for tile 3 but is still placed left of column 0. Adding count before the
    // second remainder handles negative columns.
    for (long long x = x0; x <= x1; ++x) visit({z, int(((x % count) + count) % count), int(y)}, x, y);
  }
}

std::vector<TileKey> MapCanvasView::visibleTiles() const {
  std::vector<TileKey> tiles;
  forEachVisibleTile([&](const TileKey& key, long long, long long) { tiles.push_back(key); });
  return tiles;
}

void MapCanvasView::setGroundStyle(int style) {
  groundStyle_ = style;
  setNeedsDisplay();
}

void MapCanvasView::drawRect(GraphicsContext& context, const Rect& rect) { drawGround(context, rect); }

void MapCanvasView::drawGround(GraphicsContext& context, const Rect& rect) {
  ensureProvider();
  Color plain = groundStyle_ == 0 ? Color::fromRGB255(233, 229, 220) : Color::fromRGB255(58, 74, 62);
  context.setFillColor(plain);
  context.fillRect(rect);
  // Drawn before the tiles, so the grid shows where a tile has no image yet.
  drawGraticule(context, rect);
  if (!provider_) return;
  int z = tileZoomLevel();
  double tileMapSize = kMapSizeWorld / double(1LL << z);
  double tilePoints = tileMapSize * scale_;
  Size size = bounds().size;
  forEachVisibleTile([&](const TileKey& key, long long column, long long row) {
    // Placed by the unwrapped column, so repeated copies of the world land side by side instead of
    // on top of each other.
    Rect tileRect(size.width / 2 + (double(column) * tileMapSize - centerPoint_.x) * scale_,
                  size.height / 2 + (double(row) * tileMapSize - centerPoint_.y) * scale_, tilePoints, tilePoints);
    if (!tileRect.intersects(rect)) return;
    auto image = provider_->tileImage(key);
    if (!image) return;
    // Neighbouring tiles overlap by a hair, so that no seam of the ground shows between them.
    context.drawImage(*image, platform::Rect(tileRect.origin.x - 0.25, tileRect.origin.y - 0.25, tileRect.size.width + 0.5,
                                             tileRect.size.height + 0.5));
    if (groundStyle_ != 0) {
      context.setFillColor(Color::colorWithRGBA(0.1, 0.2, 0.12, 0.45));
      // The tint covers the exact tile, not the enlarged picture; overlapping translucent fills
      // would leave darker lines at the joins.
      context.fillRect(tileRect);
    }
  });
}

void MapCanvasView::drawGraticule(GraphicsContext& context, const Rect& rect) {
  (void)rect;
  static const double kSteps[] = {30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001};
  double pointsPerDegree = scale_ * kMapSizeWorld / 360.0;
  double step = kSteps[0];
  for (double candidate : kSteps) {
    // Picks the finest step whose lines stay at least 64 points apart: at 10 points per degree, 30
    // and 10 pass, 5 gives 50 and ends the search, so the step is 10. If even 30 is too close, it
    // is used anyway.
    if (candidate * pointsPerDegree < 64) break;
    step = candidate;
  }
  Size size = bounds().size;
  context.setStrokeColor(groundStyle_ == 0 ? Color::fromRGB255(200, 194, 182) : Color::fromRGB255(96, 116, 100));
  context.setLineWidth(1);
  auto topLeft = coordinateForPoint({0, 0});
  auto bottomRight = coordinateForPoint({size.width, size.height});
  // These longitudes may run past 180, so around a centre of 179 the lines go on evenly across the
  // antimeridian.
  double west = centerCoordinate().longitude - size.width / 2 / pointsPerDegree;
  double east = centerCoordinate().longitude + size.width / 2 / pointsPerDegree;
  context.beginPath();
  // Starts on a multiple of the step at or before the west edge, so lines stay on the same
  // meridians while the map is panned.
  for (double lon = std::floor(west / step) * step; lon <= east; lon += step) {
    double x = size.width / 2 + (lon - centerCoordinate().longitude) * pointsPerDegree;
    context.moveToPoint({std::round(x) + 0.5, 0});
    context.addLineToPoint({std::round(x) + 0.5, size.height});
  }
  for (double lat = std::floor(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step) {
    // Parallels take their place from the map projection, whereas meridians use a fixed number of
    // points per degree.
    double y = pointForCoordinate({lat, centerCoordinate().longitude}).y;
    context.moveToPoint({0, std::round(y) + 0.5});
    context.addLineToPoint({size.width, std::round(y) + 0.5});
  }
  context.strokePath();
}

}  // namespace platform
