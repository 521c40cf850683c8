/*
 * Checks how a scroll view zooms the one view its delegate names, from code and by a pinch. The
 * fixture shows content of 1000 by 800 points in a view of 320 by 480 and allows zooms from 0.25
 * to 2. A zoom changes the scale, the content size and the content's frame together, and the
 * listener records the zooms and the scales at which they ended.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/Gestures.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::ScrollView;

struct ZoomListener : platform::ScrollViewDelegate {
  // The view handed out for zooming; while it is null the scroll view has nothing to zoom and
  // stays at scale 1.
  std::shared_ptr<platform::View> zoomed;
  int zooms = 0;
  std::vector<double> ended;
  std::shared_ptr<platform::View> viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
  void scrollViewDidZoom(ScrollView&) override { ++zooms; }
  void scrollViewDidEndZoomingWithViewAtScale(ScrollView&, platform::View*, double scale) override { ended.push_back(scale); }
};

class ScrollViewZoomTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<ScrollView> scroll = ScrollView::create(Rect(0, 0, 320, 480));
  std::shared_ptr<platform::View> content = platform::View::create(Rect(0, 0, 1000, 800));
  std::shared_ptr<ZoomListener> listener = std::make_shared<ZoomListener>();
  void SetUp() override {
    listener->zoomed = content;
    scroll->addSubview(content);
    scroll->setDelegate(listener);
    scroll->setMinimumZoomScale(0.25);
    scroll->setMaximumZoomScale(2);
    window->addSubview(scroll);
  }
};

TEST_F(ScrollViewZoomTest, ZoomScalesTheViewAndTheContentWithinTheLimits) {
  struct Case {
    double asked, got;
  };
  for (const Case& c : {Case{0.5, 0.5}, Case{4, 2}, Case{0.1, 0.25}, Case{0, 0.25}, Case{-1, 0.25}, Case{NAN, 0.25},
                        Case{INFINITY, 0.25}}) {
    SCOPED_TRACE(c.asked);
    // Starts each case from the same zoom. NaN and infinity are expected to end at this 0.25, so
    // infinity does not count as a request for the maximum.
    scroll->setZoomScale(0.25);
    scroll->setZoomScale(c.asked);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.got);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 1000 * c.got);
    EXPECT_DOUBLE_EQ(content->frame().size.height, 800 * c.got);
  }
  EXPECT_GT(listener->zooms, 0);
}

TEST_F(ScrollViewZoomTest, ZoomToARectangleCentresItAndAnEmptyOneZoomsToTheMaximum) {
  // Both sides ask for the same zoom: 320 / 640 = 480 / 960 = 0.5.
  scroll->zoomToRectAnimated(Rect(100, 100, 640, 960), false);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
  // The rectangle's middle (420, 580) at zoom 0.5 is (210, 290): in the middle of the view as far as it can be.
  EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 210 - 160);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);  // the content is only 400 high: it cannot scroll
  scroll->zoomToRectAnimated(Rect(500, 400, 0, 0), true);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
  // The scale already reads 2, but an animated zoom reports its end when the animation is over.
  // The zoom without animation before it reported none.
  EXPECT_TRUE(listener->ended.empty());
  support::runMainLoopFor(ScrollView::kScrollAnimationDuration);
  EXPECT_EQ(listener->ended, std::vector<double>{2});
}

TEST_F(ScrollViewZoomTest, WithoutAZoomingViewNothingZooms) {
  listener->zoomed = nullptr;
  // 2 is within the limits, so it is the missing view that keeps the scale at 1.
  scroll->setZoomScale(2);
  scroll->zoomToRectAnimated(Rect(0, 0, 10, 10), false);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_EQ(content->transform(), platform::AffineTransform::identity());
}

TEST_F(ScrollViewZoomTest, OnlyAScrollViewThatCanZoomListensForTwoFingers) {
  auto list = ScrollView::create(Rect(0, 0, 320, 480));
  EXPECT_EQ(list->pinchGestureRecognizer(), nullptr);
  EXPECT_NE(scroll->pinchGestureRecognizer(), nullptr);
}

TEST_F(ScrollViewZoomTest, APinchOutZoomsInAndSettlesWithinTheLimits) {
  scroll->setZoomScale(0.5);
  // The fingers spread tenfold, from 40 to 400, which would take 0.5 to 5; the zoom must come back
  // to the maximum of 2.
  platform::Touches::pinch(*window, {160, 240}, 40, 400);
  support::runMainLoopFor(1);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
  ASSERT_FALSE(listener->ended.empty());
  EXPECT_DOUBLE_EQ(listener->ended.back(), 2);
}

}  // namespace
