/*
 * Stores each region twice, in the flat list and in the node that getLeaf picks from the root, so
 * add and clear must change both.
 */
#include "maps/indoor/QuadTree.h"

namespace kestroval {

QuadTree::QuadTree(const platform::Rect& rect, int threshold)
    : rect_(rect), threshold_(threshold), root_(std::make_unique<Node>(rect, threshold)) {}

void QuadTree::add(const MapRegion& region) {
  mapRegionArrays_.push_back(region);
  platform::Rect rect = Node::rectOfRegion(region);
  root_->getLeaf(rect).addWithRect(region, rect);
}

std::vector<MapRegion> QuadTree::query(const platform::Rect& rect) const {
  std::vector<MapRegion> found;
  root_->queryStoreMapRegionsIn(rect, found);
  return found;
}

std::vector<MapRegion> QuadTree::queryPoint(double x, double y) const {
  // The point is narrowed to float first, so 0.1 is asked as about 0.1000000015.
  return query(platform::Rect(float(x), float(y), kPointQuerySize, kPointQuerySize));
}

void QuadTree::clear() {
  root_ = std::make_unique<Node>(rect_, threshold_);
  mapRegionArrays_.clear();
}

}  // namespace kestroval
