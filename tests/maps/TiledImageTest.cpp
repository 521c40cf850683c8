/*
 * Checks how a large picture cut into tiles at several levels of detail is shown: the arithmetic
 * that picks level, column and row, the file names, the check of a tiling's measurements, and the
 * view that draws the result. Level 0 is the finest, and a tile of the next level covers twice the
 * width and height. The view asks a source for tiles but does not keep that source alive, so a
 * test that wants pictures must hold the source itself. Tiles are drawn in the background, and the
 * tests wait for them before they count tiles or compare pixels.
 */
#include <gtest/gtest.h>

#include <thread>

#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/TiledImageView.h"
#include "MapsFixture.h"
#include "platform/kit/ScrollView.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::KestrovalImageTileSource;
using kestroval::TiledImageView;
using maps_test::MapsFixture;

TEST(TiledImageArithmeticTest, LevelFollowsTheScaleWithinThePyramid) {
  struct Case {
    double scale;
    uint64_t levels;
    int64_t level;
  };
  const Case cases[] = {
      {1, 4, 0},    {2, 4, 0},     {0.5, 4, 1},   {0.3, 4, 1},  {0.25, 4, 2}, {0.01, 4, 3},  // never past the coarsest
      {0.5, 1, 0},  {0.5, 0, 0},   {0.01, 0, 0},  {0, 4, 3},    {0, 0, 0},    {-1, 4, 3},    // broken scales
      {std::numeric_limits<double>::infinity(), 4, 0}, {std::nan(""), 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " levels " << c.levels);
    EXPECT_EQ(TiledImageView::levelOfDetailFromScaleAndNumberOfLevelsOfDetail(c.scale, c.levels), c.level);
  }
}

// The index is the distance divided by tile * 2^level, rounded down: at level 2 a 256-point tile
// spans 1024, so 1023 is in tile 0 and 1024 in tile 1. A negative distance, or a tile size of zero
// or less, gives 0. A double too large for uint64_t must be caught before the cast, which would be
// undefined; 1.8e19 still fits below 2^64, about 1.84e19.
TEST(TiledImageArithmeticTest, ColumnAndRowPerLevel) {
  struct Case {
    double distance, tile;
    int64_t level;
    uint64_t index;
  };
  const Case cases[] = {{512, 256, 1, 1}, {512, 256, 0, 2}, {0, 256, 3, 0},   {1023, 256, 2, 0},
                        {1024, 256, 2, 1}, {300, 0, 0, 0},  {-10, 256, 0, 0}, {512, -256, 1, 0},
                        // Beyond what a tile number holds: the last number, which names no tile.
                        {1e30, 1, 0, UINT64_MAX}, {1e22, 1e-3, 0, UINT64_MAX}, {1.8e19, 1, 0, 18000000000000000000u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " / " << c.tile << " at " << c.level);
    EXPECT_EQ(TiledImageView::tileForDistanceTileDistanceLevelOfDetail(c.distance, c.tile, c.level), c.index);
  }
}

// Level, column and row, in that order, go between the base name and its extension. Six digits are
// a minimum width, so 1000000 keeps its seven digits and is not cut.
TEST(TiledImageArithmeticTest, TileNamesArePaddedToSixDigitsAndWiderWhenNeeded) {
  KestrovalImageTileSource source;
  source.setBasePath("/guide/floor.png");
  EXPECT_EQ(source.pathForLevelOfDetailColumnRow(2, 3, 10), "/guide/floor_000002_000003_000010.png");
  EXPECT_EQ(source.pathForLevelOfDetailColumnRow(0, 1000000, 1234567), "/guide/floor_000000_1000000_1234567.png");
  EXPECT_EQ(source.pathForLevelOfDetailColumnRow(999999, 0, 0), "/guide/floor_999999_000000_000000.png");
}

TEST(TiledImageArithmeticTest, ATilingFitsWhenItsCoarsestLevelCoversTheMapInFewTiles) {
  struct Case {
    kestroval::MapAttributes tiling;
    bool fits;
  };
  // The tile size doubles per level, so three levels of 256 have a coarsest tile of 1024, and 2048
  // x 1024 takes 2 x 1 tiles. One level over 4096 x 4096 takes 16 x 16 and still passes. Level
  // counts of 0 and 17 and empty or negative sizes are refused. In the last row one coarsest tile,
  // 4096 * 2^15 wide, would cover the map and it is refused all the same, so few tiles alone are
  // not enough.
  const Case cases[] = {
      {{3, 256, 2048, 1024}, true},      {{5, 256, 6000, 4000}, true},     {{1, 256, 4096, 4096}, true},
      {{1, 256, 4097, 4096}, false},     // 17 x 16 tiles seen whole
      {{1, 16, 8192, 8192}, false},      {{1, 1, 100000, 100000}, false},  {{16, 32, 100000, 100000}, true},
      {{0, 256, 2048, 1024}, false},     {{17, 256, 2048, 1024}, false},   {{2, 256, 0, 0}, false},
      {{2, 256, -5, 100}, false},        {{2, 8192, 100, 100}, false},     {{2, 0, 100, 100}, false},
      {{16, 4096, 1 << 21, 100}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiling.levelsOfDetail << " levels of " << c.tiling.tileSize << " over "
                                    << c.tiling.totalWidth << " x " << c.tiling.totalHeight);
    EXPECT_EQ(KestrovalImageTileSource::tilingFitsTogether(c.tiling), c.fits);
  }
}

class TiledImageViewTest : public MapsFixture {
 protected:
  // Describes a pyramid named "plan" in the guide's folder without writing any files. A test that
  // wants tiles calls writeTilePyramid with matching numbers.
  std::shared_ptr<KestrovalImageTileSource> source(int levels, int tile, int width, int height) {
    auto s = std::make_shared<KestrovalImageTileSource>();
    s->setBasePath((maps_test::guideFolder() / "plan.png").string());
    s->setLevelsOfDetail(uint32_t(levels));
    s->setTileSize({double(tile), double(tile)});
    s->setTotalSize({double(width), double(height)});
    return s;
  }
};

TEST_F(TiledImageViewTest, MissingTileFileGivesNoImage) {
  auto s = source(2, 64, 128, 128);
  EXPECT_EQ(s->imageTileForLevelOfDetailColumnRow(0, 0, 0), nullptr);
  // The same source finds the file written after its first failed lookup, so a miss is not
  // remembered.
  maps_test::writeTilePyramid("plan", 1, 64, 64, 64);
  EXPECT_NE(s->imageTileForLevelOfDetailColumnRow(0, 0, 0), nullptr);
}

TEST_F(TiledImageViewTest, LayerTakesItsLevelsAndDevicePixelTilesFromTheSource) {
  auto view = TiledImageView::create(platform::Rect(0, 0, 512, 512));
  auto s = source(3, 128, 512, 512);
  view->setImageTileSource(s);
  EXPECT_EQ(view->levelsOfDetail(), 3u);
  EXPECT_EQ(view->levelsOfDetailBias(), 0u);
  // The source gives 128 points and the view multiplies by its contents scale, so at scale 2 the
  // tiles are 256 device pixels wide.
  EXPECT_EQ(view->tileSize(), (platform::Size{128 * view->contentsScale(), 128 * view->contentsScale()}));
}

TEST_F(TiledImageViewTest, ADroppedSourceYieldsNoMoreTiles) {
  maps_test::writeTilePyramid("plan", 1, 64, 128, 128);
  auto view = TiledImageView::create(platform::Rect(0, 0, 128, 128));
  auto s = source(1, 64, 128, 128);
  view->setImageTileSource(s);
  EXPECT_NE(view->imageTileForRect(platform::Rect(64, 0, 64, 64), 0), nullptr);
  // This was the last owner. The view's reference does not count as one, so the view has no source
  // from here on and returns no tile for the rectangle that worked before.
  s.reset();
  EXPECT_EQ(view->imageTileSource(), nullptr);
  EXPECT_EQ(view->imageTileForRect(platform::Rect(64, 0, 64, 64), 0), nullptr);
}

TEST_F(TiledImageViewTest, SourceSwappedWhileDrawingThreadsReadItIsSafe) {
  maps_test::writeTilePyramid("plan", 1, 64, 128, 128);
  auto view = TiledImageView::create(platform::Rect(0, 0, 128, 128));
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) (void)view->imageTileForRect(platform::Rect(0, 0, 64, 64), 0);
  });
  for (int i = 0; i < 200; ++i) {
    // The source dies at the end of each round while the reader may be in the middle of using it.
    // The view must therefore hand its reader an owning reference for the length of a call.
    auto s = source(1, 64, 128, 128);
    view->setImageTileSource(s);
  }
  // Must come before the join, as the reader loops until it sees the flag.
  stop = true;
  reader.join();
  EXPECT_EQ(view->imageTileSource(), nullptr);
}

TEST_F(TiledImageViewTest, AFrameVisitsABoundedNumberOfTilesAndKeepsThemAll) {
  // 8-point tiles over 1024 x 1024 points: 16384 tiles in view.
  auto view = TiledImageView::create(platform::Rect(0, 0, 1024, 1024));
  // The source is a temporary that is gone after this statement, so no pictures come from it. The
  // test counts the tiles visited, which does not depend on them.
  view->setImageTileSource(source(1, 8, 1024, 1024));
  window->addSubview(view);
  view->snapshot();
  EXPECT_GT(view->pendingTileCount(), 0u);
  EXPECT_LE(view->pendingTileCount(), platform::TiledView::kMaximumTilesPerFrame);
  // Taken before the wait, which empties the pending set.
  const size_t visited = view->pendingTileCount();
  platform::TiledView::waitForPendingTiles();
  EXPECT_EQ(view->drawnTileCount(), visited);
  // The next frame finds every tile it needs drawn: none is dropped to make room and drawn again.
  view->snapshot();
  // Zero pending means that the tiles kept have room for a full frame. A smaller store would
  // redraw some of them in every frame.
  EXPECT_EQ(view->pendingTileCount(), 0u);
}

// The tiled map in a zooming scroll view, drawn as a person sees it at two zooms: each spot shows the
// tile of the level the zoom asks for, and a missing tile leaves the background.
TEST_F(TiledImageViewTest, SnapshotsAtTwoZoomsShowTheTilesOfTheRightLevel) {
  const int tile = 64, width = 256, height = 256;
  // Tiles of 64 over a map of 256 give 4 x 4 tiles at level 0, 2 x 2 at level 1 and a single one
  // at level 2.
  maps_test::writeTilePyramid("plan", 3, tile, width, height);
  std::filesystem::remove(maps_test::guideFolder() / "plan_000000_000003_000000.png");  // a missing tile

  struct Zoomer : platform::ScrollViewDelegate {
    std::shared_ptr<platform::View> zoomed;
    std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override { return zoomed; }
  };
  auto zoomer = std::make_shared<Zoomer>();
  auto scroll = platform::ScrollView::create(platform::Rect(0, 0, 256, 256));
  scroll->setBackgroundColor(platform::Color::whiteColor());
  auto view = TiledImageView::create(platform::Rect(0, 0, width, height));
  // Held in a local variable until the end of the test, because the view would otherwise lose its
  // source.
  auto s = source(3, tile, width, height);
  view->setImageTileSource(s);
  zoomer->zoomed = view;
  scroll->addSubview(view);
  scroll->setDelegate(zoomer);
  scroll->setMinimumZoomScale(0.25);
  scroll->setMaximumZoomScale(2);
  window->addSubview(scroll);

  scroll->setZoomScale(1);
  // Tiles are drawn apart from the snapshot, so they must be finished first or the picture could
  // show gaps.
  platform::TiledView::drawAllVisibleTiles(*scroll);
  auto full = scroll->snapshot();
  support::keepSnapshot(*full, "maps-tiled-zoom-1.png");
  EXPECT_EQ(maps_test::pixelAt(*full, 10, 10), maps_test::rgbOf(maps_test::tileColor(0, 0, 0)));
  // 150 / 64 is 2 and 70 / 64 is 1, both rounded down: column 2, row 1. The spot (200, 10) below
  // falls in column 3, row 0, whose file was removed.
  EXPECT_EQ(maps_test::pixelAt(*full, 150, 70), maps_test::rgbOf(maps_test::tileColor(0, 2, 1)));
  EXPECT_EQ(maps_test::pixelAt(*full, 200, 10), (maps_test::Rgb{255, 255, 255}));  // the missing tile

  scroll->setZoomScale(0.5);
  platform::TiledView::drawAllVisibleTiles(*scroll);
  auto half = scroll->snapshot();
  support::keepSnapshot(*half, "maps-tiled-zoom-half.png");
  // At zoom 0.5 level 1 draws: its tile (1, 0) covers map x 128...256, shown at 64...128.
  EXPECT_EQ(maps_test::pixelAt(*half, 10, 10), maps_test::rgbOf(maps_test::tileColor(1, 0, 0)));
  // At half size the spot (100, 100) shows map point (200, 200), and 200 / 128 gives column 1, row
  // 1. The whole map is 128 wide here, so (200, 200) on screen lies outside it.
  EXPECT_EQ(maps_test::pixelAt(*half, 100, 100), maps_test::rgbOf(maps_test::tileColor(1, 1, 1)));
  EXPECT_EQ(maps_test::pixelAt(*half, 200, 200), (maps_test::Rgb{255, 255, 255}));  // beyond the map
}

}  // namespace
