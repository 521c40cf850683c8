#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Geometry.h"

using platform::AffineTransform;
using platform::EdgeInsets;
using platform::Point;
using platform::Rect;

TEST(Rect, ContainsIsHalfOpenOnTheFarEdges) {
  Rect r(10, 20, 30, 40);
  struct Case { Point p; bool inside; } cases[] = {
      {{10, 20}, true}, {{39.9, 59.9}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.9, 30}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(Rect(0, 0, 0, 10).containsPoint({0, 0}));
}

TEST(Rect, IntersectionOfDisjointRectsIsNull) {
  EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(20, 20, 5, 5)).isNull());
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect::null()), Rect(0, 0, 10, 10));
  EXPECT_EQ(Rect(0, 0, 10, 10).unionWith(Rect(20, 5, 5, 10)), Rect(0, 0, 25, 15));
}

TEST(Rect, NegativeSizesAreStandardized) {
  Rect r(10, 10, -4, -6);
  EXPECT_EQ(r.standardized(), Rect(6, 4, 4, 6));
  EXPECT_TRUE(r.containsPoint({7, 5}));
}

TEST(Rect, IntegralAndInsets) {
  EXPECT_EQ(Rect(0.5, 0.2, 10, 10).integral(), Rect(0, 0, 11, 11));
  EXPECT_EQ((EdgeInsets{1, 2, 3, 4}).insetRect(Rect(0, 0, 20, 20)), Rect(2, 1, 14, 16));
}

TEST(AffineTransform, ConcatAppliesLeftThenRight) {
  auto t = AffineTransform::makeScale(2, 2).concat(AffineTransform::makeTranslation(10, 0));
  Point p = t.apply({1, 1});
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 2);
  // translate() prepends: the point is moved first, then scaled.
  Point q = AffineTransform::makeScale(2, 2).translate(10, 0).apply({1, 1});
  EXPECT_DOUBLE_EQ(q.x, 22);
}

TEST(AffineTransform, InvertUndoesAndSingularGivesIdentity) {
  auto t = AffineTransform::makeRotation(0.7).concat(AffineTransform::makeTranslation(3, -4)).scale(2, 3);
  Point p = t.invert().apply(t.apply({5, 7}));
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(p.y, 7, 1e-9);
  EXPECT_TRUE(AffineTransform::makeScale(0, 1).invert().isIdentity());
}

TEST(AffineTransform, RectUnderQuarterTurnIsItsBoundingBox) {
  Rect r = AffineTransform::makeRotation(M_PI / 2).applyToRect(Rect(0, 0, 10, 20));
  EXPECT_NEAR(r.origin.x, -20, 1e-9);
  EXPECT_NEAR(r.size.width, 20, 1e-9);
  EXPECT_NEAR(r.size.height, 10, 1e-9);
}
