/*
 * Checks the arithmetic between coordinates, map points, regions, rectangles and zoom levels.
 * Conversions are mostly tested by going there and back, with a few fixed places to pin down the
 * origin and direction of the axes. Two tables supply the round trips and the zoom expected for a
 * region in a view of a given width. The functions are called with plain values and the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "maps/outdoor/KTGenericMapView.h"
#include "platform/maps/MapGeometry.h"

namespace {

using platform::CoordinateRegion;
using platform::LocationCoordinate2D;

// The expected coordinate is separate from the input because the trip is not the identity
// everywhere: latitudes are held at the projection's edge and longitudes wrap.
struct RoundTrip {
  const char* name;
  LocationCoordinate2D coordinate;
  LocationCoordinate2D expected;
};

class MercatorRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Longitudes come back from -180 up to but not including 180. So 190 returns as 190 - 360 = -170,
// and 180 itself as -180.
TEST_P(MercatorRoundTrip, CoordinateToMapPointAndBack) {
  const auto& c = GetParam();
  auto back = platform::coordinateForMapPoint(platform::mapPointForCoordinate(c.coordinate));
  EXPECT_NEAR(back.latitude, c.expected.latitude, 1e-9) << c.name;
  EXPECT_NEAR(back.longitude, c.expected.longitude, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MercatorRoundTrip,
    ::testing::Values(RoundTrip{"equator and prime meridian", {0, 0}, {0, 0}},
                      RoundTrip{"a venue", {51.5072, -0.1276}, {51.5072, -0.1276}},
                      RoundTrip{"85 north", {85, 120}, {85, 120}},
                      RoundTrip{"85 south", {-85, -120}, {-85, -120}},
                      // Beyond the projection's edge a latitude is held at about ±85.0511°.
                      RoundTrip{"the pole", {90, 10}, {platform::kMaxMercatorLatitude, 10}},
                      RoundTrip{"just west of the antimeridian", {10, 179.999}, {10, 179.999}},
                      RoundTrip{"the antimeridian itself", {10, 180}, {10, -180}},
                      RoundTrip{"a longitude past the antimeridian wraps", {10, 190}, {10, -170}}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Characters such as spaces become underscores, as GoogleTest allows only letters, digits
      // and underscores in the name of a case.
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Fixes the axes: x is 0 at 180 west, y is 0 at the northern edge, and the equator meets the prime
// meridian in the middle of the world.
TEST(MapGeometry, MapPointsOfKnownPlaces) {
  auto centre = platform::mapPointForCoordinate({0, 0});
  EXPECT_DOUBLE_EQ(centre.x, platform::kMapSizeWorld / 2);
  EXPECT_NEAR(centre.y, platform::kMapSizeWorld / 2, 1e-6);
  EXPECT_NEAR(platform::mapPointForCoordinate({platform::kMaxMercatorLatitude, -180}).y, 0, 1);
  EXPECT_DOUBLE_EQ(platform::mapPointForCoordinate({0, -180}).x, 0);
}

// The centre latitude gets a looser tolerance than the longitude. Mercator stretches latitude
// unevenly, so the middle of the rectangle is not quite the middle latitude, whereas longitude is
// linear in x.
TEST(MapGeometry, RegionAndRectangleRoundTrip) {
  CoordinateRegion region{{48.2, 16.37}, {0.02, 0.03}};
  auto back = platform::coordinateRegionForMapRect(platform::mapRectForCoordinateRegion(region));
  EXPECT_NEAR(back.center.latitude, 48.2, 1e-4);
  EXPECT_NEAR(back.center.longitude, 16.37, 1e-9);
  EXPECT_NEAR(back.span.latitudeDelta, 0.02, 1e-6);
  EXPECT_NEAR(back.span.longitudeDelta, 0.03, 1e-9);
}

// The region reaches from 178.5 to 180.5. Its rectangle must run on past the world's edge and keep
// 2/360 of the world's width, because wrapping the east edge to -179.5 would put it left of the
// west edge.
TEST(MapGeometry, ARegionAcrossTheAntimeridianKeepsItsWidth) {
  CoordinateRegion region{{0, 179.5}, {1, 2}};
  auto rect = platform::mapRectForCoordinateRegion(region);
  EXPECT_NEAR(rect.size.width, platform::kMapSizeWorld * 2 / 360, 1e-3);
  EXPECT_GT(rect.maxX(), platform::kMapSizeWorld);
}

// Points give rectangles of zero size that still count in a union, unlike the null one. From (10,
// 20) and (30, 5) the union spans x 10 to 30 and y 5 to 20, hence origin (10, 5) and size 20 by
// 15.
TEST(MapGeometry, UnionIgnoresTheNullRectangle) {
  auto a = platform::mapRectForPoint({10, 20});
  EXPECT_EQ(platform::mapRectUnion(platform::MapRect::null(), a), a);
  auto both = platform::mapRectUnion(a, platform::mapRectForPoint({30, 5}));
  EXPECT_EQ(both.origin, (platform::MapPoint{10, 5}));
  EXPECT_EQ(both.size, (platform::MapSize{20, 15}));
}

TEST(MapGeometry, ZoomLevelsAreWorldsOf256TimesTwoToTheZoom) {
  // At zoom 0 the whole world is 256 points wide.
  EXPECT_DOUBLE_EQ(platform::scaleForZoomLevel(0) * platform::kMapSizeWorld, 256);
  EXPECT_DOUBLE_EQ(platform::scaleForZoomLevel(3) * platform::kMapSizeWorld, 2048);
  // Zoom levels may be fractional, and the two functions must undo each other there as well.
  EXPECT_NEAR(platform::zoomLevelForScale(platform::scaleForZoomLevel(17.5)), 17.5, 1e-12);
}

// The deltas are in degrees and the width in view points. The zoom is the whole level expected for
// them.
struct ZoomCase {
  double latitudeDelta, longitudeDelta, width;
  double zoom;
};

class ZoomLevelFromRegion : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomLevelFromRegion, Table) {
  const auto& c = GetParam();
  CoordinateRegion region{{40, -3}, {c.latitudeDelta, c.longitudeDelta}};
  EXPECT_DOUBLE_EQ(kestroval::zoomLevelFromRegion(region, c.width), c.zoom)
      << c.latitudeDelta << " × " << c.longitudeDelta << " on " << c.width;
}

// The expected levels are the nearest whole ones. For a delta of 1 on 320 points the world is 360
// × 320 = 115200 points wide, 450 times 256, and log2(450) is about 8.81, so 9. For 0.02 the ratio
// is 22500, about 14.46, so 14.
INSTANTIATE_TEST_SUITE_P(Examples, ZoomLevelFromRegion,
                         ::testing::Values(ZoomCase{0.01, 0.02, 320, 14}, ZoomCase{0.01, 0.01, 320, 15},
                                           ZoomCase{1, 1, 320, 9},
                                           // The larger delta decides, whichever it is.
                                           ZoomCase{0.02, 0.01, 320, 14}, ZoomCase{0.001, 1, 320, 9},
                                           // A wider view shows the same span at a deeper zoom.
                                           ZoomCase{0.01, 0.01, 640, 16},
                                           // Degenerate regions and widths give the deepest zoom.
                                           ZoomCase{0, 0, 320, 28}, ZoomCase{0.01, 0.01, 0, 28},
                                           // The whole world cannot zoom out past 0.
                                           ZoomCase{170, 360, 100, 0}));

}  // namespace
