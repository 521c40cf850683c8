/*
 * Checks how the quad tree files map regions by their relative rectangles and in what order it
 * gives them back. The tests build a tree over the unit square with a threshold of one region per
 * node, add regions, and look at the nodes as well as at the answers to point and rectangle
 * queries. When a node splits, its regions go down into the quadrant that holds them whole, while
 * one that crosses a middle line stays where it is.
 */
#include <gtest/gtest.h>

#include "maps/indoor/QuadTree.h"

namespace {

using kestroval::MapRegion;
using kestroval::QuadTree;

// std::to_string writes six decimals, so 0.05 goes in as 0.050000 and a size below half a
// millionth, such as 1e-9, goes in as zero.
MapRegion region(int id, double x, double y, double w, double h) {
  MapRegion r;
  r.id = id;
  r.relative_x = std::to_string(x);
  r.relative_y = std::to_string(y);
  r.relative_width = std::to_string(w);
  r.relative_height = std::to_string(h);
  return r;
}

std::vector<int> idsAt(const QuadTree& tree, double x, double y) {
  std::vector<int> ids;
  for (const auto& r : tree.queryPoint(x, y)) ids.push_back(r.id);
  return ids;
}

QuadTree unitTree() { return QuadTree(platform::Rect(0, 0, 1, 1), 1); }

TEST(QuadTreeTest, EmptyTreeFindsNothing) {
  auto tree = unitTree();
  EXPECT_TRUE(tree.mapRegionArrays().empty());
  EXPECT_TRUE(idsAt(tree, 0.5, 0.5).empty());
  EXPECT_TRUE(tree.query(platform::Rect(0, 0, 1, 1)).empty());
}

TEST(QuadTreeTest, OneRegionStaysOnTheRoot) {
  auto tree = unitTree();
  tree.add(region(1, 0.1, 0.1, 0.2, 0.2));
  EXPECT_FALSE(tree.root().isExpanded());
  EXPECT_EQ(idsAt(tree, 0.15, 0.15), std::vector<int>{1});
  EXPECT_TRUE(idsAt(tree, 0.5, 0.5).empty());
}

TEST(QuadTreeTest, TwoRegionsInOneQuadrantDescendTogether) {
  auto tree = unitTree();
  tree.add(region(1, 0.05, 0.05, 0.1, 0.1));
  tree.add(region(2, 0.30, 0.30, 0.1, 0.1));
  ASSERT_TRUE(tree.root().isExpanded());
  // Index 3 is the top-left child. Region 1 ends at 0.15 and region 2 at 0.40, so both fit in 0 to
  // 0.5; one level further down the middle line is at 0.25 and parts them.
  const auto& topLeft = *(*tree.root().nodes())[3];
  EXPECT_EQ(topLeft.rect(), platform::Rect(0, 0, 0.5, 0.5));
  // The quadrant held both, so it split in turn.
  EXPECT_TRUE(topLeft.isExpanded());
  EXPECT_FALSE(tree.root().mapRegions().has_value());
  EXPECT_EQ(idsAt(tree, 0.1, 0.1), std::vector<int>{1});
  EXPECT_EQ(idsAt(tree, 0.35, 0.35), std::vector<int>{2});
}

TEST(QuadTreeTest, ChildrenComeTopRightBottomRightBottomLeftTopLeft) {
  auto tree = unitTree();
  tree.add(region(1, 0.1, 0.1, 0.1, 0.1));
  tree.add(region(2, 0.6, 0.6, 0.1, 0.1));
  ASSERT_TRUE(tree.root().isExpanded());
  const auto& nodes = *tree.root().nodes();
  EXPECT_EQ(nodes[0]->rect(), platform::Rect(0.5, 0, 0.5, 0.5));
  EXPECT_EQ(nodes[1]->rect(), platform::Rect(0.5, 0.5, 0.5, 0.5));
  EXPECT_EQ(nodes[2]->rect(), platform::Rect(0, 0.5, 0.5, 0.5));
  EXPECT_EQ(nodes[3]->rect(), platform::Rect(0, 0, 0.5, 0.5));
  for (const auto& n : nodes) EXPECT_EQ(n->threshold(), 1);
}

TEST(QuadTreeTest, RegionEqualToAQuadrantIsHeldThere) {
  auto tree = unitTree();
  // It fills the top-right quadrant exactly, so touching the quadrant's edges counts as being
  // inside. The second region is there to make the root split.
  tree.add(region(1, 0.5, 0, 0.5, 0.5));
  tree.add(region(2, 0.1, 0.6, 0.1, 0.1));
  const auto& topRight = *(*tree.root().nodes())[0];
  ASSERT_TRUE(topRight.mapRegions().has_value());
  EXPECT_EQ(topRight.mapRegions()->front().id, 1);
}

TEST(QuadTreeTest, RegionAcrossTheCentreComesFirstEvenWhenAddedLast) {
  auto tree = unitTree();
  tree.add(region(1, 0.1, 0.1, 0.1, 0.1));
  tree.add(region(2, 0.12, 0.12, 0.05, 0.05));
  tree.add(region(3, 0.05, 0.05, 0.6, 0.6));  // crosses x = 0.5 and y = 0.5
  // Region 3 fits no quadrant and stays on the root, whose regions come before those of its
  // children. Regions 1 and 2 both cross 0.125, so they share a node and keep the order added.
  EXPECT_EQ(idsAt(tree, 0.13, 0.13), (std::vector<int>{3, 1, 2}));
}

TEST(QuadTreeTest, OverlappingRegionsOfOneNodeComeInTheOrderAdded) {
  auto tree = unitTree();
  // Both cross the centre and stay on the root; the larger id goes in first, so an answer sorted
  // by id would fail.
  tree.add(region(5, 0.4, 0.4, 0.2, 0.2));
  tree.add(region(4, 0.45, 0.45, 0.2, 0.2));
  EXPECT_EQ(idsAt(tree, 0.5, 0.5), (std::vector<int>{5, 4}));
}

TEST(QuadTreeTest, ClearEmptiesAndTheSameRegionsRebuildTheSameTree) {
  auto tree = unitTree();
  std::vector<MapRegion> regions = {region(1, 0.1, 0.1, 0.1, 0.1), region(2, 0.6, 0.2, 0.1, 0.1),
                                    region(3, 0.3, 0.3, 0.4, 0.4)};
  for (const auto& r : regions) tree.add(r);
  auto before = tree.query(platform::Rect(0, 0, 1, 1));
  tree.clear();
  EXPECT_TRUE(tree.mapRegionArrays().empty());
  EXPECT_FALSE(tree.root().isExpanded());
  EXPECT_TRUE(idsAt(tree, 0.15, 0.15).empty());
  for (const auto& r : regions) tree.add(r);
  auto after = tree.query(platform::Rect(0, 0, 1, 1));
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].id, after[i].id);
}

// Degenerate regions: duplicates and regions of no size at one point keep fitting ever smaller quadrants.
// The split stops at a depth limit, the tree stays shallow and every region is still found.
TEST(QuadTreeTest, DegenerateDuplicatesStopAtTheDepthLimitAndAreAllFound) {
  struct Case {
    const char* name;
    double at, w, h;
  };
  // A point on the corners of quadrants (0.25) stays inside a top-left child of any size, even none.
  for (const Case& c : {Case{"zero size", 0.3, 0, 0}, Case{"zero size on quadrant corners", 0.25, 0, 0},
                        Case{"tiny", 0.3, 1e-9, 1e-9}, Case{"small duplicates", 0.3, 0.001, 0.001}}) {
    SCOPED_TRACE(c.name);
    auto tree = unitTree();
    for (int id = 1; id <= 50; ++id) tree.add(region(id, c.at, c.at, c.w, c.h));
    const kestroval::Node* node = &tree.root();
    int depth = 0;
    while (node->isExpanded()) {
      const kestroval::Node* next = nullptr;
      for (const auto& child : *node->nodes()) {
        if (child->isExpanded() || child->mapRegions()) next = child.get();
      }
      // A split node without an occupied child keeps the regions itself, as when they are larger
      // than its quadrants; the walk ends there.
      if (!next) break;
      node = next;
      ++depth;
    }
    // Twenty levels below the unit square are finer than any tap; without a limit these regions divide
    // the square until its quadrants are too small for their numbers to tell apart.
    EXPECT_LE(depth, 20);
    auto found = tree.query(platform::Rect(c.at - 0.01, c.at - 0.01, 0.02, 0.02));
    EXPECT_EQ(found.size(), 50u);
    EXPECT_EQ(tree.mapRegionArrays().size(), 50u);
  }
}

TEST(QuadTreeTest, PointOnASharedEdgeFindsAtLeastTheFirstOfTheNeighbours) {
  auto tree = unitTree();
  // The regions span 0.1 to 0.2 and 0.2 to 0.3, so the point lies on the edge of both. Either may
  // come first, but the point must not fall between them.
  tree.add(region(1, 0.1, 0.1, 0.1, 0.1));
  tree.add(region(2, 0.2, 0.1, 0.1, 0.1));
  auto ids = idsAt(tree, 0.2, 0.15);
  ASSERT_FALSE(ids.empty());
  EXPECT_TRUE(ids.front() == 1 || ids.front() == 2);
}

TEST(QuadTreeTest, TextThatIsNoNumberReadsAsZero) {
  auto tree = unitTree();
  MapRegion r;
  r.id = 9;
  r.relative_x = "left";
  r.relative_y = "0.1";
  r.relative_width = "0.2";
  r.relative_height = "0.2";
  tree.add(r);
  // With x read as 0 the region spans 0 to 0.2 across and 0.1 to 0.3 down, so the point is well
  // inside.
  EXPECT_EQ(idsAt(tree, 0.1, 0.2), std::vector<int>{9});
}

}  // namespace
