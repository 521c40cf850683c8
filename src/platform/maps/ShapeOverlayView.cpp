#include "platform/maps/ShapeOverlayView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/maps/MapPathSimplification.h"

namespace platform {

namespace {

// Points of a thinned line drawn as one stretch: enough that few stretches are tested against the
// visible area, few enough that a stretch reaching into it brings little that is not.
constexpr size_t kStretchPoints = 128;

MapRect areaOfPoints(const std::vector<MapPoint>& points, size_t first, size_t last) {
  double minX = points[first].x, maxX = minX, minY = points[first].y, maxY = minY;
  for (size_t i = first + 1; i <= last; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

bool areasMeet(const MapRect& a, const MapRect& b) {
  return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}

}  // namespace

std::shared_ptr<ShapeOverlayView> ShapeOverlayView::create(const std::shared_ptr<ShapeOverlay>& overlay) {
  return View::make<ShapeOverlayView>(overlay);
}

ShapeOverlayView::ShapeOverlayView(const std::shared_ptr<ShapeOverlay>& overlay) : OverlayView(overlay), shape_(overlay) {}

double ShapeOverlayView::drawingOutset() const {
  if (!shape_) return 0;
  const ShapeStyle& style = shape_->style();
  bool stroked = shape_->kind() == ShapeOverlay::Kind::Line || style.outline;
  return (stroked ? std::max(0.0, style.lineWidth) / 2 : 0) + 1;
}

void ShapeOverlayView::thinFor(double tolerance) {
  if (tolerance == thinnedFor_) return;
  thinnedFor_ = tolerance;
  thinned_.clear();
  stretches_.clear();
  for (const auto& ring : shape_->mapRings()) {
    thinned_.push_back(simplifiedMapPath(ring, tolerance));
    const auto& points = thinned_.back();
    if (shape_->isClosed() && points.size() > 1 && !(points.front() == points.back())) thinned_.back().push_back(points.front());
    std::vector<Stretch> stretches;
    const auto& path = thinned_.back();
    for (size_t first = 0; first + 1 < path.size(); first += kStretchPoints) {
      // Each stretch starts where the one before ended, so the line runs on without a gap.
      size_t last = std::min(first + kStretchPoints, path.size() - 1);
      stretches.push_back({first, last, areaOfPoints(path, first, last)});
    }
    stretches_.push_back(std::move(stretches));
  }
}

void ShapeOverlayView::drawRect(GraphicsContext& context, const Rect&) {
  double scale = mapScale();
  if (!shape_ || !(scale > 0) || shape_->mapRings().empty()) return;
  const ShapeStyle& style = shape_->style();
  const MapRect area = shape_->boundingMapRect();
  const double outset = drawingOutset();
  // One device pixel in map points.
  thinFor(1.0 / (scale * std::max(context.scale(), 1e-6)));
  auto toView = [&](MapPoint p) { return Point{(p.x - area.origin.x) * scale + outset, (p.y - area.origin.y) * scale + outset}; };

  bool polygon = shape_->kind() == ShapeOverlay::Kind::Polygon;
  if (polygon) {
    context.beginPath();
    for (const auto& ring : thinned_) {
      context.moveToPoint(toView(ring.front()));
      for (size_t i = 1; i < ring.size(); ++i) context.addLineToPoint(toView(ring[i]));
      context.closePath();
    }
    if (style.fill && style.fillColor.alpha() > 0) {
      context.setFillColor(style.fillColor);
      context.eoFillPath();
    }
    if (!style.outline) return;
  }
  if (!(style.lineWidth > 0) || style.lineColor.alpha() <= 0) return;
  // Only the stretches that reach the visible area (and the line's width around it).
  Rect visible = context.clipBoundingBox().insetBy(-outset, -outset);
  MapRect seen{{(visible.origin.x - outset) / scale + area.origin.x, (visible.origin.y - outset) / scale + area.origin.y},
               {visible.size.width / scale, visible.size.height / scale}};
  context.beginPath();
  for (size_t r = 0; r < thinned_.size(); ++r) {
    const auto& ring = thinned_[r];
    size_t drawnUpTo = SIZE_MAX;  // the last point of the stretch drawn before, to join on to it
    for (const auto& stretch : stretches_[r]) {
      if (!areasMeet(stretch.area, seen)) continue;
      if (drawnUpTo != stretch.first) context.moveToPoint(toView(ring[stretch.first]));
      for (size_t i = stretch.first + 1; i <= stretch.last; ++i) context.addLineToPoint(toView(ring[i]));
      drawnUpTo = stretch.last;
    }
  }
  if (context.isPathEmpty()) return;
  context.setStrokeColor(style.lineColor);
  context.setLineWidth(style.lineWidth);
  context.setLineJoin(LineJoin::Round);
  context.setLineCap(LineCap::Round);
  context.strokePath();
}

}  // namespace platform
