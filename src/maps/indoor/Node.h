#pragma once
// One rectangle of the region quad tree: the regions it holds itself (those no child contains whole) and,
// once it holds more than its threshold, four children: top-right, bottom-right, bottom-left, top-left.
// A node deeper than kMaximumDepth never splits, so regions of no size at one point stop there instead of
// dividing the square until the stack runs out.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "data/MapRegion.h"
#include "platform/graphics/Geometry.h"

namespace kestroval {

class Node {
 public:
  // Below the unit square this leaves quadrants about a millionth of the map wide: finer than any tap.
  static constexpr int kMaximumDepth = 20;

  Node(const platform::Rect& rect, int threshold, int depth = 0);
  static platform::Rect rectOfRegion(const MapRegion& region);

  // The node where a region with this rectangle belongs: the first child (in child order) that contains
  // it whole, followed down; this node when none does.
  Node& getLeaf(const platform::Rect& rect);
  // Holds the region here, splitting once it holds more than the threshold.
  void add(const MapRegion& region);
  // The same with the region's rectangle already read from its texts.
  void addWithRect(const MapRegion& region, const platform::Rect& rect);
  void expand();
  // Appends the regions intersecting the rectangle: this node's own first, then each child's, depth first.
  std::vector<MapRegion>& queryStoreMapRegionsIn(const platform::Rect& rect, std::vector<MapRegion>& out) const;

  bool isExpanded() const { return nodes_.has_value(); }
  const platform::Rect& rect() const { return rect_; }
  void setRect(const platform::Rect& rect) { rect_ = rect; }
  int threshold() const { return threshold_; }
  int depth() const { return depth_; }
  // Null until the first region is placed here.
  const std::optional<std::vector<MapRegion>>& mapRegions() const { return mapRegions_; }
  // Null until the node splits.
  const std::optional<std::array<std::unique_ptr<Node>, 4>>& nodes() const { return nodes_; }

 private:
  platform::Rect rect_;
  int threshold_;
  int depth_;
  std::optional<std::vector<MapRegion>> mapRegions_;
  // The rectangles of mapRegions_, read once: a query compares numbers, it parses no text.
  std::vector<platform::Rect> rects_;
  std::optional<std::array<std::unique_ptr<Node>, 4>> nodes_;
};

}  // namespace kestroval
