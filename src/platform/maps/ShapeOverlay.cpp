#include "platform/maps/ShapeOverlay.h"

#include <algorithm>

#include "platform/maps/MapGeometry.h"

namespace platform {

namespace {

// The copy of x (one world width apart) nearest to `near`: a step of a path never goes more than half
// way round the world, so a line across the antimeridian runs the short way.
double nearestWorldCopy(double x, double near) {
  while (x - near > kMapSizeWorld / 2) x -= kMapSizeWorld;
  while (x - near < -kMapSizeWorld / 2) x += kMapSizeWorld;
  return x;
}

}  // namespace

ShapeOverlay::ShapeOverlay(Kind kind, std::vector<std::vector<LocationCoordinate2D>> rings, bool closed, std::string name)
    : kind_(kind), closed_(closed), name_(std::move(name)) {
  size_t fewest = kind == Kind::Polygon ? 3 : 2;
  for (auto& ring : rings) {
    if (ring.size() < fewest) continue;
    // A polygon without its outer ring has nothing to hold its holes.
    if (kind == Kind::Polygon && rings_.empty() && &ring != &rings.front()) break;
    std::vector<MapPoint> points;
    points.reserve(ring.size());
    for (const auto& coordinate : ring) {
      MapPoint p = mapPointForCoordinate(coordinate);
      // Each point beside the one before it; a hole's first point beside its outer ring's.
      if (!points.empty()) {
        p.x = nearestWorldCopy(p.x, points.back().x);
      } else if (!mapRings_.empty()) {
        p.x = nearestWorldCopy(p.x, mapRings_.front().front().x);
      }
      points.push_back(p);
      if (bounds_.isNull()) {
        bounds_ = {p, {0, 0}};
      } else {
        double minX = std::min(bounds_.minX(), p.x), minY = std::min(bounds_.minY(), p.y);
        double maxX = std::max(bounds_.maxX(), p.x), maxY = std::max(bounds_.maxY(), p.y);
        bounds_ = {{minX, minY}, {maxX - minX, maxY - minY}};
      }
    }
    rings_.push_back(std::move(ring));
    mapRings_.push_back(std::move(points));
  }
  // A shape that went west across the antimeridian starts in the world's east instead, reaching past its
  // east edge as a region across the antimeridian does (the map views wrap it).
  if (!bounds_.isNull() && bounds_.minX() < 0) {
    for (auto& points : mapRings_)
      for (auto& p : points) p.x += kMapSizeWorld;
    bounds_.origin.x += kMapSizeWorld;
  }
}

MapRect ShapeOverlay::boundingMapRect() const { return bounds_; }

}  // namespace platform
