/*
 * Checks the arithmetic behind dragging the home grid: which axis a drag follows, when a pull
 * opens the search, where pages snap and how far the header moves. These are pure functions on
 * numbers and points, so they need no screen. The last test puts a real grid view together to
 * check which touches it accepts.
 */
#include <gtest/gtest.h>

#include "home/search/HomeGridScrolling.h"
#include "home/search/MenuScrollView.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::HomeGridScrolling;
using platform::Point;

TEST(HomeGridScrolling, FirstStepDecidesTheAxisAndATieIsVertical) {
  struct Case {
    int axis;
    Point last, now;
    int expected;
  };
  // Axis 2 means not decided yet, 0 is horizontal and 1 vertical. Sizes are compared without sign,
  // so a step of (-2, -9) is vertical and one from 320 to 300 with 1 down is horizontal. A decided
  // axis stays, even when the next step runs the other way.
  for (const Case& c : {Case{2, {0, 0}, {5, 5}, 1}, Case{2, {0, 0}, {6, 5}, 0}, Case{2, {0, 0}, {-2, -9}, 1},
                        Case{2, {320, 0}, {300, 1}, 0}, Case{0, {0, 0}, {0, 30}, 0}, Case{1, {0, 0}, {30, 0}, 1}}) {
    EXPECT_EQ(HomeGridScrolling::axisAfterStep(c.axis, c.last, c.now), c.expected)
        << c.axis << " " << c.now.x << "," << c.now.y;
  }
}

TEST(HomeGridScrolling, TheOtherAxisIsLocked) {
  // The locked coordinate goes back to where the drag began: for axis 0 from (0, 0), the offset
  // (40, -12) becomes (40, 0).
  EXPECT_EQ(HomeGridScrolling::lockedOffset(0, {0, 0}, {40, -12}), (Point{40, 0}));
  EXPECT_EQ(HomeGridScrolling::lockedOffset(1, {320, 0}, {330, -12}), (Point{320, -12}));
}

TEST(HomeGridScrolling, PullOfMoreThanFortyPointsOpensTheSearch) {
  EXPECT_FALSE(HomeGridScrolling::pullOpensSearch(-40, false));
  EXPECT_TRUE(HomeGridScrolling::pullOpensSearch(-41, false));
  // The second argument blocks the opening, however far the pull goes.
  EXPECT_FALSE(HomeGridScrolling::pullOpensSearch(-80, true));
}

TEST(HomeGridScrolling, PagesAndSnapping) {
  EXPECT_EQ(HomeGridScrolling::pageForOffset(159, 320), 0);
  // Half a page already counts as the next one: 160 of 320 gives page 1, 159 still page 0.
  EXPECT_EQ(HomeGridScrolling::pageForOffset(160, 320), 1);
  EXPECT_EQ(HomeGridScrolling::pageForOffset(640, 320), 2);
  EXPECT_EQ(HomeGridScrolling::snapTarget({640, 0}, 320), std::nullopt);
  // On a page boundary a small pull above the top needs no snap, but an offset of 12 below it goes
  // back to 0.
  EXPECT_EQ(HomeGridScrolling::snapTarget({640, -3}, 320), std::nullopt);
  EXPECT_EQ(HomeGridScrolling::snapTarget({700, 0}, 320), (Point{640, 0}));
  EXPECT_EQ(HomeGridScrolling::snapTarget({640, 12}, 320), (Point{640, 0}));
}

TEST(HomeGridScrolling, HeaderFollowsThePullUpToTheBarHeight) {
  // Grid under a 100-point header, search bar container 44 points.
  EXPECT_EQ(HomeGridScrolling::headerY(100, 100, 0, 44), 0);
  // A pull of 30 moves the header by 30, one of 90 stops at the bar's 44, and scrolling the other
  // way leaves it at 0.
  EXPECT_EQ(HomeGridScrolling::headerY(100, 100, -30, 44), 30);
  EXPECT_EQ(HomeGridScrolling::headerY(100, 100, -90, 44), 44);
  EXPECT_EQ(HomeGridScrolling::headerY(100, 100, 25, 44), 0);
}

class MenuScrollViewTest : public support::ScreenFixture {};

TEST_F(MenuScrollViewTest, FirstPageTakesTouchesAcrossItsWidth) {
  auto grid = kestroval::MenuScrollView::create(platform::Rect(0, 100, 320, 300));
  // Three pages of 320, so an offset of 320 below is the second page.
  grid->setContentSize({960, 300});
  EXPECT_FALSE(grid->delaysContentTouches());
  EXPECT_TRUE(grid->pointInside({10, -60}, nullptr));   // above the grid, first page
  EXPECT_TRUE(grid->pointInside({319, 500}, nullptr));  // below it
  grid->setContentOffset({320, 0});
  EXPECT_FALSE(grid->pointInside({330, -60}, nullptr));  // later page: the platform's rule
  EXPECT_TRUE(grid->pointInside({330, 10}, nullptr));
}

}  // namespace
