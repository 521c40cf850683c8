/*
 * Sorts regions into nested quadrants, so that a query can skip those its rectangle does not
 * touch. A node keeps its regions in mapRegions_ and their rectangles in rects_, matched by index,
 * so the two must grow and empty together. Placing a region takes two steps: getLeaf finds the
 * node, then addWithRect stores it there and may call expand.
 */
#include "maps/indoor/Node.h"

namespace kestroval {

Node::Node(const platform::Rect& rect, int threshold, int depth) : rect_(rect), threshold_(threshold), depth_(depth) {}

platform::Rect Node::rectOfRegion(const MapRegion& region) {
  auto r = region.rect();
  return platform::Rect(r.x, r.y, r.width, r.height);
}

Node& Node::getLeaf(const platform::Rect& rect) {
  Node* node = this;
  while (node->nodes_) {
    Node* next = nullptr;
    for (const auto& child : *node->nodes_) {
      if (child->rect_.containsRect(rect)) {
        next = child.get();
        break;
      }
    }
    if (!next) break;
    node = next;
  }
  return *node;
}

void Node::add(const MapRegion& region) { addWithRect(region, rectOfRegion(region)); }

void Node::addWithRect(const MapRegion& region, const platform::Rect& rect) {
  if (!mapRegions_) mapRegions_.emplace();
  mapRegions_->push_back(region);
  rects_.push_back(rect);
  // A negative threshold keeps the node from ever splitting; with a threshold of 1, the second
  // region held here asks for the split.
  if (!nodes_ && threshold_ >= 0 && mapRegions_->size() > size_t(threshold_)) expand();
}

void Node::expand() {
  if (nodes_ || depth_ >= kMaximumDepth) return;
  double x = rect_.origin.x, y = rect_.origin.y, w = rect_.size.width / 2, h = rect_.size.height / 2;
  nodes_.emplace();
  (*nodes_)[0] = std::make_unique<Node>(platform::Rect(x + w, y, w, h), 1, depth_ + 1);
  (*nodes_)[1] = std::make_unique<Node>(platform::Rect(x + w, y + h, w, h), 1, depth_ + 1);
  (*nodes_)[2] = std::make_unique<Node>(platform::Rect(x, y + h, w, h), 1, depth_ + 1);
  (*nodes_)[3] = std::make_unique<Node>(platform::Rect(x, y, w, h), 1, depth_ + 1);
  // The lists are emptied first because a region that fits no child comes back to this node
  // through addWithRect. As nodes_ is already set, that call stores it without expanding again. In
  // the unit square a region at x 0.4 with width 0.2 crosses the middle at 0.5 and stays here.
  auto regions = std::move(*mapRegions_);
  auto rects = std::move(rects_);
  mapRegions_.reset();
  rects_.clear();
  for (size_t i = 0; i < regions.size(); ++i) getLeaf(rects[i]).addWithRect(regions[i], rects[i]);
}

std::vector<MapRegion>& Node::queryStoreMapRegionsIn(const platform::Rect& rect, std::vector<MapRegion>& out) const {
  if (mapRegions_) {
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (rects_[i].intersects(rect)) out.push_back((*mapRegions_)[i]);
    }
  }
  if (nodes_) {
    for (const auto& child : *nodes_) {
      if (child->rect_.intersects(rect)) child->queryStoreMapRegionsIn(rect, out);
    }
  }
  return out;
}

}  // namespace kestroval
