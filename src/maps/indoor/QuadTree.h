#pragma once
// The regions of one indoor map, found by rectangle or by point: a quad tree over the map's relative
// square (see Node), and the flat list of every region in the order added, from which the overlays are
// drawn. Built and asked on the main thread.
#include <memory>
#include <vector>

#include "data/MapRegion.h"
#include "maps/indoor/Node.h"
#include "platform/graphics/Geometry.h"

namespace kestroval {

class QuadTree {
 public:
  // The side of the rectangle a point query asks with (as the 32-bit float it was).
  static constexpr float kPointQuerySize = 1e-16f;

  QuadTree(const platform::Rect& rect, int threshold);

  void add(const MapRegion& region);
  // The regions intersecting the rectangle, those held nearer the root first.
  std::vector<MapRegion> query(const platform::Rect& rect) const;
  // The regions under a relative point.
  std::vector<MapRegion> queryPoint(double x, double y) const;
  void clear();

  const std::vector<MapRegion>& mapRegionArrays() const { return mapRegionArrays_; }
  const platform::Rect& rect() const { return rect_; }
  int threshold() const { return threshold_; }
  const Node& root() const { return *root_; }

 private:
  platform::Rect rect_;
  int threshold_;
  std::unique_ptr<Node> root_;
  std::vector<MapRegion> mapRegionArrays_;
};

}  // namespace kestroval
