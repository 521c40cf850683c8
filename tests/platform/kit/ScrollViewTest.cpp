/*
 * Drives scroll views with simulated touches and checks where they come to rest and what their
 * delegate hears. The fixture puts a paging view with five pages of 320 points into the window,
 * with a recording listener as its delegate. When a drag ends, the offset reads as its final
 * target at once while the deceleration still runs, so tests read offsets straight after the touch
 * and wait before they look for the end.
 */
#include <gtest/gtest.h>

#include "platform/kit/Gestures.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

struct ScrollListener : ScrollViewDelegate {
  std::vector<std::string> heard;
  Point velocity;
  std::optional<Point> overrideTarget;
  void scrollViewWillBeginDragging(ScrollView&) override { heard.push_back("willBeginDragging"); }
  void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView&, Point v, Point* target) override {
    heard.push_back("willEndDragging");
    velocity = v;
    // The scroll view reads its stopping place back through this pointer, so without an override
    // its own choice stands.
    if (overrideTarget) *target = *overrideTarget;
  }
  void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) override {
    heard.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { heard.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { heard.push_back("didEndDecelerating"); }
};

class ScrollViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<ScrollView> pager = ScrollView::create(Rect(0, 0, 320, 200));
  std::shared_ptr<ScrollListener> listener = std::make_shared<ScrollListener>();
  void SetUp() override {
    pager->setContentSize({320 * 5, 200});
    pager->setPagingEnabled(true);
    pager->setDelegate(listener);
    window->addSubview(pager);
  }
};

struct PageCase {
  const char* name;
  double startPage;
  double dragBy;     // points, negative to the left
  double duration;   // seconds of the drag: short is a flick
  double expectedPage;
};

class Paging : public ScrollViewTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Paging, ADragSettlesOnAWholePage) {
  const auto& c = GetParam();
  pager->setContentOffset({c.startPage * 320, 0});
  Touches::drag(*window, {160, 100}, {160 + c.dragBy, 100}, c.duration, 10);
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, c.expectedPage * 320);
  Touches::wait(ScrollView::kDecelerationDuration);
  EXPECT_FALSE(pager->isDecelerating());
}

// Slow drags go to the nearest page: from 320, a drag of -100 reaches 420, or page 1.31, and falls
// back to 1, while -200 reaches 520, or page 1.63, and goes on to 2. A flick of -60 gets no
// further than page 1.19 and still lands on 2. Page 4 is the last one, since 1600 - 320 = 1280 is
// the largest offset.
INSTANTIATE_TEST_SUITE_P(
    Kit, Paging,
    ::testing::Values(PageCase{"SlowShortDragReturns", 1, -100, 2.0, 1},
                      PageCase{"SlowLongDragGoesToNearest", 1, -200, 2.0, 2},
                      PageCase{"QuickShortFlickTurnsThePage", 1, -60, 0.1, 2},
                      PageCase{"QuickFlickBackwards", 2, 60, 0.1, 1},
                      PageCase{"FlickMovesOnePageAtMost", 1, -300, 0.05, 2},
                      PageCase{"NoPageBeforeTheFirst", 0, 100, 0.1, 0},
                      PageCase{"NoPageAfterTheLast", 4, -100, 0.1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, TheDelegateHearsTheDragInOrderAndMayMoveTheTarget) {
  // The finger covers just 100 points, so landing on exactly 640 shows that the delegate's target
  // was taken.
  listener->overrideTarget = Point{640, 0};
  pager->setPagingEnabled(false);
  Touches::drag(*window, {200, 100}, {100, 100}, 0.1, 10);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"willBeginDragging", "willEndDragging",
                                                       "didEndDragging decelerate", "willBeginDecelerating"}));
  // Leftward finger: the content moves right, at about 1000 points per second, given per millisecond.
  EXPECT_NEAR(listener->velocity.x, 1.0, 0.2);
  EXPECT_EQ(listener->velocity.y, 0);
  EXPECT_EQ(pager->contentOffset(), (Point{640, 0}));
  Touches::wait(ScrollView::kDecelerationDuration);
  EXPECT_EQ(listener->heard.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtTheEdge) {
  pager->setPagingEnabled(false);
  pager->setBounces(false);
  auto touch = Touches::begin(*window, {100, 100});
  Touches::move(*window, touch, {150, 100});
  Touches::move(*window, touch, {200, 100});
  // The finger has gone 100 points to the right, which would mean an offset of -100; without
  // bounce it is held at 0.
  EXPECT_EQ(pager->contentOffset().x, 0);
  pager->setBounces(true);
  Touches::move(*window, touch, {260, 100});
  EXPECT_LT(pager->contentOffset().x, 0);
  Touches::end(*window, touch);
  EXPECT_EQ(pager->contentOffset().x, 0);
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotScrollAndScrollToTopAsksTheDelegate) {
  auto small = ScrollView::create(Rect(0, 300, 320, 200));
  small->setContentSize({320, 100});
  window->addSubview(small);
  // Content 100 points high in a view of 200 leaves nothing to scroll, so 130 points of drag
  // change nothing.
  Touches::drag(*window, {160, 450}, {160, 320});
  EXPECT_EQ(small->contentOffset(), (Point{0, 0}));
  // With 1000 points of content the offset can go up to 1000 - 200 = 800, so 300 is a place to
  // come back from.
  small->setContentSize({320, 1000});
  small->setContentOffset({0, 300});
  EXPECT_TRUE(small->scrollToTop());
  EXPECT_EQ(small->contentOffset(), (Point{0, 0}));
  small->setScrollsToTop(false);
  EXPECT_FALSE(small->scrollToTop());
}

}  // namespace
