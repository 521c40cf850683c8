#include "platform/maps/ShapeOverlay.h"

#include <algorithm>

namespace platform {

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
}

MapRect ShapeOverlay::boundingMapRect() const { return bounds_; }

}  // namespace platform
