/*
 * Drives a MapScrollView in a window through zooming, resizing, dropping pins and clearing, and
 * compares the resulting scales, offsets and subviews. The fixture fills a guide with maps that
 * each bring out one way of sizing or drawing, and showing() puts one of them on screen, laid out.
 * Changes that happen over time are awaited by running the main loop before the result is read.
 * Pins and callouts share the view's annotations array, so the tests tell them apart by casting.
 */
#include <gtest/gtest.h>

#include "data/SQLManager.h"
#include "maps/indoor/AnnotationCalloutView.h"
#include "maps/indoor/MapAnnotation.h"
#include "maps/indoor/MapScrollView.h"
#include "maps/indoor/TiledImageView.h"
#include "MapsFixture.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Touches.h"

namespace {

using kestroval::MapScrollView;
using maps_test::MapsFixture;

// The map rows are added before openGuide(), and the pictures are written into the guide's folder
// after it. A new map needs its row in the first group and, unless its absence is the point, a
// picture in the second.
class MapScrollViewTest : public MapsFixture {
 protected:
  void SetUp() override {
    builder.map({.id = 1, .name = "Wide", .image = "wide.png"});
    builder.map({.id = 2, .name = "Tall", .image = "tall.png"});
    builder.map({.id = 3, .name = "Tiny", .image = "tiny.png"});
    // No picture of this name is written, so this map has nothing to show.
    builder.map({.id = 4, .name = "Missing", .image = "missing.png"});
    builder.map({.id = 5, .name = "Tiled", .image = "plan.png", .levels_of_details = 3, .tile_size = 256, .width = 2048, .height = 1024});
    // The picture is 1000 by 800 while the row says 2048 by 1024, so the size in use reveals
    // whether the row or the picture was taken.
    builder.map({.id = 6, .name = "No levels", .image = "wide.png", .levels_of_details = 0, .tile_size = 256, .width = 2048, .height = 1024});
    builder.map({.id = 7, .name = "Unsafe", .image = "../outside.png"});
    builder.map({.id = 8, .name = "Zero tiled", .image = "plan.png", .levels_of_details = 2, .tile_size = 256, .width = 0, .height = 0});
    // 8192 / 16 is 512 tiles along each side, and 512 × 512 makes 262144 tiles on the single
    // level.
    builder.map({.id = 9, .name = "Tiny tiles", .image = "plan.png", .levels_of_details = 1, .tile_size = 16, .width = 8192, .height = 8192});
    openGuide();
    maps_test::writeSolidPicture(maps_test::guideFolder() / "wide.png", 1000, 800, platform::Color::blueColor());
    maps_test::writeSolidPicture(maps_test::guideFolder() / "tall.png", 600, 1200, platform::Color::greenColor());
    maps_test::writeSolidPicture(maps_test::guideFolder() / "tiny.png", 100, 80, platform::Color::redColor());
  }
  // Dereferences the lookup directly, so the id must be one of those added in SetUp().
  kestroval::Map mapWithId(int id) { return *kestroval::SQLManager::sharedSQLManager().getMapWithId(id); }
  // The view joins the window before the map is displayed, and the layout is forced at the end so
  // that callers can read zoom limits and frames at once. It stays in the window until a test
  // removes it.
  std::shared_ptr<MapScrollView> showing(int id, platform::Rect frame = platform::Rect(0, 0, 320, 480)) {
    auto view = MapScrollView::create(frame);
    window->addSubview(view);
    view->displayMap(mapWithId(id));
    view->layoutIfNeeded();
    return view;
  }
};

// For map 1 the smaller of 320 / 1000 and 480 / 800 is 0.32, so it fits whole. Map 2 would fit
// whole at 480 / 1200 = 0.4 but takes its width, 320 / 600. Map 6 is measured by its picture, 1000
// wide, and not by the 2048 of its row.
TEST_F(MapScrollViewTest, ZoomLimitsFitTheMapAndNeverDivideByNothing) {
  struct Case {
    int map;
    double minimum, maximum;
  };
  // 320×480 view at scale 2: a landscape map fits whole, a portrait one fits its width; a map smaller than
  // the view at one pixel per device pixel may zoom to 2; nothing to show zooms nowhere.
  const Case cases[] = {{1, 320.0 / 1000, 1}, {2, 320.0 / 600, 1}, {3, 1, 2}, {4, 1, 1},
                        {5, 320.0 / 2048, 1}, {6, 320.0 / 1000, 1}, {7, 1, 1}, {8, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    auto view = showing(c.map);
    EXPECT_DOUBLE_EQ(view->minimumZoomScale(), c.minimum);
    EXPECT_DOUBLE_EQ(view->maximumZoomScale(), c.maximum);
    EXPECT_DOUBLE_EQ(view->zoomScale(), c.minimum);
    // A map without a size must not turn a relative position into NaN or infinity through a
    // division by zero.
    EXPECT_TRUE(std::isfinite(view->translatePosition({0.5, 0.5}).x));
    // Takes the view out again so that the next row starts without it in the window.
    view->removeFromSuperview();
  }
}

TEST_F(MapScrollViewTest, TiledMapsDrawFromTilesAndPlainOnesFromTheirPicture) {
  auto tiled = showing(5);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::TiledImageView>(tiled->imageView()));
  EXPECT_EQ(tiled->imageSize(), (platform::Size{2048, 1024}));
  // Stops the test here, since the next line dereferences the tile source.
  ASSERT_TRUE(tiled->imageTileSource());
  EXPECT_EQ(tiled->imageTileSource()->levelsOfDetail(), 3u);
  // No levels of detail: the map has no pyramid and shows its picture.
  auto noLevels = showing(6);
  EXPECT_FALSE(std::dynamic_pointer_cast<kestroval::TiledImageView>(noLevels->imageView()));
  EXPECT_EQ(noLevels->imageSize(), (platform::Size{1000, 800}));
  // A picture name that leaves the guide's folder reads nothing.
  std::filesystem::create_directories(maps_test::guideFolder().parent_path());
  // The picture really exists one folder up. A size of zero therefore shows that the name was
  // refused and not merely that no file was found.
  maps_test::writeSolidPicture(maps_test::guideFolder().parent_path() / "outside.png", 50, 50, platform::Color::redColor());
  auto unsafe = showing(7);
  EXPECT_EQ(unsafe->imageSize(), (platform::Size{0, 0}));
  // Levels, tile size and size that do not fit together (262144 tiles to see it whole): no tiles.
  auto unfit = showing(9);
  EXPECT_FALSE(std::dynamic_pointer_cast<kestroval::TiledImageView>(unfit->imageView()));
  EXPECT_FALSE(unfit->imageTileSource());
}

TEST_F(MapScrollViewTest, RelativePositionBecomesAWholeContentPoint) {
  auto view = showing(1);
  view->setZoomScale(0.5);
  // 500 wide is wider than 320: no horizontal margin; 400 high in 480: 40 above.
  EXPECT_EQ(view->translatePosition({0.5, 0.5}), (platform::Point{250, 240}));
  // The map's corner maps to the margin alone, which shows that the margin is added after scaling.
  EXPECT_EQ(view->translatePosition({0, 0}), (platform::Point{0, 40}));
}

// At the minimum of 0.32 the 1000 by 800 picture is 320 by 256, so it fills the width and leaves
// (480 - 256) / 2 = 112 above.
TEST_F(MapScrollViewTest, ZoomedOutMapSitsInTheMiddle) {
  auto view = showing(1);
  platform::Rect f = view->imageView()->frame();
  EXPECT_DOUBLE_EQ(f.origin.x, 0);
  EXPECT_DOUBLE_EQ(f.origin.y, (480 - f.size.height) / 2);
}

TEST_F(MapScrollViewTest, DoubleTapDoublesTheZoomExceptIntoOne) {
  auto view = showing(1, platform::Rect(0, 0, 320, 480));
  // The fitted minimum of map 1 is 0.32. Without lowering it, the starting scales 0.25 and 0.125
  // would lie below the limit.
  view->setMinimumZoomScale(0.1);
  struct Case {
    double from, to;
  };
  // Doubling 0.5 would give 1, and there the zoom is expected to stay where it is.
  for (const Case& c : {Case{0.25, 0.5}, Case{0.5, 0.5}, Case{0.125, 0.25}}) {
    SCOPED_TRACE(c.from);
    view->setZoomScale(c.from);
    view->layoutIfNeeded();
    platform::Touches::tap(*view, 2);
    // Gives the zoom change time to finish before the scale is read.
    support::runMainLoopFor(1);
    EXPECT_DOUBLE_EQ(view->zoomScale(), c.to);
  }
}

TEST_F(MapScrollViewTest, ResizeAtMinimumZoomStaysAtTheNewMinimumWithTheSameMiddle) {
  auto view = showing(2);
  ASSERT_DOUBLE_EQ(view->zoomScale(), view->minimumZoomScale());
  // The 600 by 1200 map now lies in a view wider than tall, where it is fitted by height: 320 /
  // 1200 is about 0.267, down from 0.533 in the upright view. A view at its minimum has to follow
  // to the new one.
  view->setFrame(platform::Rect(0, 0, 480, 320));
  EXPECT_DOUBLE_EQ(view->zoomScale(), view->minimumZoomScale());
  EXPECT_DOUBLE_EQ(view->minimumZoomScale(), 320.0 / 1200);

  // Zoomed in, the point in the middle stays in the middle.
  view->setFrame(platform::Rect(0, 0, 320, 480));
  view->setZoomScale(1);
  view->setContentOffset({100, 300});
  // The middle is taken in the image view's own coordinates, so the same spot of the map can be
  // compared before and after the frame changes.
  platform::Point middle = view->imageView()->convertPointFromView({view->bounds().midX(), view->bounds().midY()}, view.get());
  view->setFrame(platform::Rect(0, 0, 400, 400));
  platform::Point after = view->imageView()->convertPointFromView({view->bounds().midX(), view->bounds().midY()}, view.get());
  EXPECT_NEAR(after.x, middle.x, 1);
  EXPECT_NEAR(after.y, middle.y, 1);
}

// A single pin is zoomed to and opens its callout by itself, while a second one dropped later does
// neither to the callout already there nor for itself.
TEST_F(MapScrollViewTest, OnlyPinDropsZoomsInAndOpensItsCallout) {
  auto view = showing(1);
  view->createAnnotationWithObjAndCoord(platform::Value{{"name", "Booth"}, {"subtitle", "Hall"}, {"type", "poi"}, {"id", "1"}},
                                        {0.5, 0.5});
  ASSERT_EQ(view->annotationsArray().size(), 1u);
  support::runMainLoopFor(3);
  // Fitted to a single pin: zoomed in as far as it goes, the pin in sight, its callout open.
  EXPECT_DOUBLE_EQ(view->zoomScale(), view->maximumZoomScale());
  // Guards the indexing below: the pin is expected first and its callout second.
  ASSERT_EQ(view->annotationsArray().size(), 2u);
  auto callout = std::dynamic_pointer_cast<kestroval::AnnotationCalloutView>(view->annotationsArray()[1]);
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->superview(), view);
  auto pin = std::dynamic_pointer_cast<kestroval::MapAnnotation>(view->annotationsArray()[0]);
  EXPECT_TRUE(pin->isCalloutShown());
  // The position is worked out again at the current zoom, so the pin must have moved along when
  // the map was zoomed in.
  EXPECT_EQ(pin->center(), view->translatePosition({0.5, 0.5}));

  view->createAnnotationWithObjAndCoord(platform::Value{{"name", "Second"}, {"type", "poi"}, {"id", "2"}}, {0.2, 0.2});
  support::runMainLoopFor(3);
  // The second pin drops without a callout of its own: the first pin's callout is still the only one.
  std::vector<std::shared_ptr<kestroval::AnnotationCalloutView>> callouts;
  std::vector<std::shared_ptr<kestroval::MapAnnotation>> pins;
  // Sorted by type and not by index, so the checks do not depend on where the second pin lands
  // relative to the callout.
  for (const auto& a : view->annotationsArray()) {
    if (auto c = std::dynamic_pointer_cast<kestroval::AnnotationCalloutView>(a)) callouts.push_back(c);
    if (auto p = std::dynamic_pointer_cast<kestroval::MapAnnotation>(a)) pins.push_back(p);
  }
  ASSERT_EQ(pins.size(), 2u);
  ASSERT_EQ(callouts.size(), 1u);
  // Compares the pointers, so a callout closed and built anew would not pass.
  EXPECT_EQ(callouts[0], callout);
  EXPECT_EQ(callouts[0]->superview(), view);
  EXPECT_TRUE(pins[0]->isCalloutShown());
  EXPECT_FALSE(pins[1]->isCalloutShown());
}

// At zoom 1 the position 0.01 is x = 10 on the 1000 wide map. Leaving 40 points to its left takes
// an offset of 10 - 40 = -30, so the content is scrolled past its own edge.
TEST_F(MapScrollViewTest, CalloutNearTheLeftEdgeScrollsFirstAndShowsLater) {
  auto view = showing(1);
  view->setZoomScale(1);
  view->setContentOffset({0, 0});
  auto callout = kestroval::AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl("Edge", std::nullopt, {0.01, 0.5},
                                                                                           nullptr, nullptr);
  // Set by hand, as this callout was not opened by a pin. The expected offset below is measured
  // from this centre.
  callout->setCenter(view->translatePosition(callout->coord()));
  view->adjustInsetToCallout(callout);
  // While the scrolling lasts, touches are off and the callout is not yet a subview. Both are
  // reversed after the wait of 0.31 seconds.
  EXPECT_FALSE(view->isUserInteractionEnabled());
  EXPECT_EQ(callout->superview(), nullptr);
  EXPECT_DOUBLE_EQ(view->contentOffset().x, callout->center().x - 40);
  support::runMainLoopFor(0.31);
  EXPECT_EQ(callout->superview(), view);
  EXPECT_TRUE(view->isUserInteractionEnabled());
}

TEST_F(MapScrollViewTest, ClearMapTakesEveryPinAndCalloutAway) {
  auto view = showing(1);
  view->createAnnotationWithObjAndCoord(platform::Value{{"name", "Booth"}, {"type", "poi"}, {"id", "1"}}, {0.5, 0.5});
  // Waits for the drop to finish, so that clearMap() has an open callout to take away and not just
  // the pin.
  support::runMainLoopFor(3);
  view->clearMap();
  EXPECT_TRUE(view->annotationsArray().empty());
  // An empty array alone would not prove much, because the views could still be on screen as
  // subviews.
  for (const auto& sub : view->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<kestroval::InteractiveMapAnnotation>(sub));
  EXPECT_EQ(view->contentInset(), platform::EdgeInsets{});
}

// The fingers spread from 40 to 160, a factor of four. From 0.32 that would lead to 1.28, beyond
// the maximum of 1, so the upper limit is really put to use. The touches go to the window and must
// find their way to the view.
TEST_F(MapScrollViewTest, PinchZoomsWithinTheLimits) {
  auto view = showing(1);
  double before = view->zoomScale();
  platform::Touches::pinch(*window, {160, 240}, 40, 160);
  support::runMainLoopFor(1);
  EXPECT_GT(view->zoomScale(), before);
  EXPECT_LE(view->zoomScale(), view->maximumZoomScale());
}

}  // namespace
