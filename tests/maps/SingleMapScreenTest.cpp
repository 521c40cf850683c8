/*
 * Shows the maps screen inside a window and checks the picture, its zoom and the texts it shares.
 * The picker's index chooses a map, and that map's id and name then have to turn up in the
 * picture, the share link and the share texts alike, so the tests hold these against each other.
 * Sizes are checked with the margin that the screen puts around a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/SQLManager.h"
#include "maps/MapsViewController.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/MainStackRoot.h"
#include "support/ManualClockFixture.h"
#include "MapsFixture.h"

namespace {

using kestroval::MapsViewController;

class SingleMapScreenTest : public maps_test::MapsFixture {
 protected:
  // The two pictures are chosen for their size: 1600 by 1200 is larger than the view and has to be
  // zoomed out, 100 by 80 fits as it is.
  void withMaps() {
    builder.map({.id = 31, .name = "Ground", .image = "g.png", .rank = "0"});
    builder.map({.id = 32, .name = "Upper", .image = "u.png", .rank = "1"});
    openGuide();
    maps_test::writeSolidPicture(maps_test::guideFolder() / "g.png", 1600, 1200, platform::Color::lightGrayColor());
    maps_test::writeSolidPicture(maps_test::guideFolder() / "u.png", 100, 80, platform::Color::lightGrayColor());
  }
  // Two quick taps at a fraction of the part of the picture in sight; false when the picture is not in sight.
  static bool doubleTapMap(MapsViewController& screen, double fx, double fy) {
    auto scroll = screen.mapScrollView();
    auto window = scroll->window();
    if (!window || !screen.mapView()) return false;
    // Both rectangles go to window coordinates, where they can be compared and where the tap is
    // given. Their overlap is the part of the picture in sight; fx and fy of 0.5 mean its middle.
    platform::Rect seen = scroll->convertRectToView(scroll->bounds(), nullptr);
    platform::Rect map = screen.mapView()->convertRectToView(screen.mapView()->bounds(), nullptr);
    double x0 = std::max(seen.minX(), map.minX()), x1 = std::min(seen.maxX(), map.maxX());
    double y0 = std::max(seen.minY(), map.minY()), y1 = std::min(seen.maxY(), map.maxY());
    // An overlap without width or height is turned down before a tap could land beside the
    // picture.
    if (x1 <= x0 || y1 <= y0) return false;
    platform::Touches::tap(*window, {x0 + fx * (x1 - x0), y0 + fy * (y1 - y0)}, 2);
    support::runMainLoopFor(1);
    return true;
  }
  std::shared_ptr<MapsViewController> show() {
    auto screen = MapsViewController::create();
    support::showAsMainStackRoot(window, screen);
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }
};

TEST_F(SingleMapScreenTest, ShareTextsNameTheShownMapAndTheGuide) {
  withMaps();
  auto screen = show();
  EXPECT_EQ(screen->title(), "Maps");
  auto link = screen->getShareURLString();
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->ends_with("map/31/")) << *link;
  EXPECT_EQ(screen->getShareContentId(), "31");
  EXPECT_EQ(screen->getShareContentType(), "Map");
  std::string link31 = *link;
  EXPECT_EQ(screen->getTwitterShareText(), "The Ground map of Maps Guide: " + link31);
  EXPECT_EQ(screen->getSMSShareText(), "The Ground map of Maps Guide: " + link31);
  EXPECT_EQ(screen->getEmailShareSubject(), "The Ground map of Maps Guide");
  EXPECT_EQ(screen->getEmailShareText(),
            "<p>Here is the Ground map of Maps Guide:</p><p><a href=\"" + link31 + "\">" + link31 + "</a></p>");
  EXPECT_EQ(screen->getGenericShareText(), screen->getTwitterShareText());
  EXPECT_EQ(screen->currentMapName(), "Ground");
}

TEST_F(SingleMapScreenTest, AGuideWithoutMapsSharesNothing) {
  openGuide();
  auto screen = show();
  EXPECT_EQ(screen->maps().size(), 0u);
  // Without a map the link is still a text, not an empty value, so having a link does not prove
  // that a map is shown.
  EXPECT_EQ(screen->getShareURLString(), "Nothing to share!");
  EXPECT_FALSE(screen->getShareContentId());
  EXPECT_FALSE(screen->currentMapName());
  EXPECT_FALSE(screen->mapView());
}

TEST_F(SingleMapScreenTest, ALargePictureOpensZoomedOutWithItsMarginAndDoubleTapsStopBelowTwo) {
  withMaps();
  auto screen = show();
  auto scroll = screen->mapScrollView();
  EXPECT_LT(scroll->zoomScale(), 1.0);
  EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), scroll->zoomScale());
  EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 1.0);
  // The margin is part of the zoomed view: 1600 + 2 * 40 by 1200 + 2 * 40.
  EXPECT_EQ(screen->mapView()->bounds().size, (platform::Size{1680, 1280}));
  // At half scale the view covers twice its size in map points, and the rectangle is centred on
  // the given point, so its origin may be negative.
  platform::Rect rect = screen->zoomRectForScaleWithCenter(0.5, {100, 100});
  EXPECT_DOUBLE_EQ(rect.size.width, scroll->bounds().size.width / 0.5);
  EXPECT_DOUBLE_EQ(rect.origin.x, 100 - rect.size.width / 2);

  // A double tap on the picture doubles the scale, up to the largest scale (1.0) ...
  const double opened = scroll->zoomScale();
  EXPECT_TRUE(doubleTapMap(*screen, 0.5, 0.5));
  EXPECT_NEAR(scroll->zoomScale(), 2 * opened, 1e-9);
  // The number of taps depends on the opening scale: from 0.2 it would go to 0.4, 0.8 and then
  // 1.0, cut off at the maximum. The bound of four ends the loop if the scale stops growing.
  for (int tap = 0; tap < 4 && scroll->zoomScale() < 1.0; ++tap) EXPECT_TRUE(doubleTapMap(*screen, 0.5, 0.5));
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
  // ... and at 1.0, where doubling would reach 2.0, it does nothing: neither the scale nor the place moves.
  const platform::Point offset = scroll->contentOffset();
  // Tapped away from the middle, so that a zoom around the tapped point would move the offset and
  // be noticed.
  EXPECT_TRUE(doubleTapMap(*screen, 0.2, 0.2));
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
  EXPECT_EQ(scroll->contentOffset(), offset);
}

// A map that ships tiles and no full picture shows its tiles in the frame, at the size its tiles make.
TEST_F(SingleMapScreenTest, ATiledMapWithoutAFullPictureShowsItsTiles) {
  builder.map({.id = 41, .name = "Exhibition Hall", .image = "hall.png", .rank = "0", .levels_of_details = 2,
               .tile_size = 256, .width = 2048, .height = 1024});
  openGuide();
  maps_test::writeTilePyramid("hall", 2, 256, 2048, 1024);
  auto screen = show();
  auto frame = screen->mapView();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bounds().size, (platform::Size{2048 + 2 * MapsViewController::kFrameMargin, 1024 + 2 * MapsViewController::kFrameMargin}));
  std::shared_ptr<kestroval::TiledImageView> tiles;
  for (const auto& child : frame->subviews())
    if (auto tiled = std::dynamic_pointer_cast<kestroval::TiledImageView>(child)) tiles = tiled;
  ASSERT_TRUE(tiles);
  ASSERT_TRUE(tiles->imageTileSource());
  EXPECT_EQ(tiles->imageTileSource()->levelsOfDetail(), 2u);
  EXPECT_TRUE(tiles->imageTileSource()->imageTileForLevelOfDetailColumnRow(0, 0, 0));
  EXPECT_EQ(screen->currentMapName(), "Exhibition Hall");
}

TEST_F(SingleMapScreenTest, ASmallPictureIsCentredWithoutZooming) {
  withMaps();
  auto screen = show();
  screen->indexDidChangeTo(1);
  auto scroll = screen->mapScrollView();
  platform::Size area = scroll->bounds().size;
  platform::Rect frame = screen->mapView()->frame();
  // The space is equal on both sides, reckoned with the frame's size including its margin.
  EXPECT_DOUBLE_EQ(frame.origin.x, (area.width - frame.size.width) / 2);
  EXPECT_DOUBLE_EQ(frame.origin.y, (area.height - frame.size.height) / 2);
}

TEST_F(SingleMapScreenTest, ThePictureAndThePickerStayTogetherAcrossAppearances) {
  withMaps();
  auto screen = show();
  // Index 1 is the second map, Upper, with id 32. Appearing again must not fall back to the first
  // one, or the picture and the picker would disagree.
  screen->mapPickerView()->setIndex(1);
  EXPECT_EQ(screen->shownMapId(), 32);
  // Showing the screen again keeps the map the picker names, the one the share link names too.
  screen->viewWillAppear(false);
  EXPECT_EQ(screen->shownMapId(), 32);
  EXPECT_EQ(screen->getShareContentId(), "32");
  EXPECT_TRUE(screen->getShareURLString()->ends_with("map/32/"));
}

}  // namespace
