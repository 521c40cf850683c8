// Lines and polygons of a KML document as the platform map draws them: a polygon's fill with its hole
// left open, a line in its colour and width, and a long track drawn thinned but in the same place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapPathSimplification.h"
#include "platform/maps/MapView.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"

namespace {

using platform::Point;

// Hands the map the views the document makes, as the outdoor map does.
struct DocumentViews : platform::MapViewDelegate {
  std::shared_ptr<platform::KMLParser> parser;
  std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(platform::MapView&, const std::shared_ptr<platform::Overlay>& overlay) override {
    return parser->viewForOverlay(overlay);
  }
};

class ShapeDrawingTest : public support::ScreenFixture {
 protected:
  static constexpr double kSide = 200;
  void SetUp() override {
    map = platform::MapView::create(platform::Rect(0, 0, kSide, kSide));
    map->setCenterCoordinateZoomLevelAnimated({48.2082, 16.3738}, 16, false);
    map->layoutSubviews();
    plain = map->snapshot(1);
  }
  // "lon,lat" of a point of the map view.
  std::string at(double x, double y) const {
    auto c = map->convertPointToCoordinateFromView({x, y}, map.get());
    char text[64];
    std::snprintf(text, sizeof text, "%.9f,%.9f ", c.longitude, c.latitude);
    return text;
  }
  std::string ring(std::initializer_list<Point> corners) const {
    std::string text;
    for (auto p : corners) text += at(p.x, p.y);
    return text + at(corners.begin()->x, corners.begin()->y);
  }
  std::shared_ptr<platform::Image> draw(const std::string& body) {
    views->parser = platform::KMLParser::createWithData("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" + body + "</Document></kml>");
    EXPECT_TRUE(views->parser->parseKML());
    map->setDelegate(views);
    map->addOverlays(views->parser->overlayList());
    map->layoutSubviews();
    return map->snapshot(1);
  }
  static uint32_t pixel(const platform::Image& image, int x, int y) { return image.pixels()[size_t(y) * size_t(image.pixelWidth()) + size_t(x)]; }

  std::shared_ptr<platform::MapView> map;
  std::shared_ptr<platform::Image> plain;
  std::shared_ptr<DocumentViews> views = std::make_shared<DocumentViews>();
};

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

TEST_F(ShapeDrawingTest, APolygonIsFilledWithItsHoleOpenAndALineHasItsColourAndWidth) {
  // Outer square 20..120, hole 50..90 turning the same way (a non-zero fill would close it); a blue line
  // six points wide along y = 160.
  std::string polygon = "<Placemark><Style><PolyStyle><color>ff0000ff</color><outline>0</outline></PolyStyle></Style><Polygon>"
                        "<outerBoundaryIs><LinearRing><coordinates>" + ring({{20, 20}, {120, 20}, {120, 120}, {20, 120}}) +
                        "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>" +
                        ring({{50, 50}, {90, 50}, {90, 90}, {50, 90}}) + "</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>";
  std::string line = "<Placemark><Style><LineStyle><color>ffff0000</color><width>6</width></LineStyle></Style><LineString><coordinates>" +
                     at(10, 160) + at(190, 160) + "</coordinates></LineString></Placemark>";
  auto drawn = draw(polygon + line);
  support::keepSnapshot(*drawn, "kml-shapes.png");

  for (auto [x, y] : {std::pair{25, 25}, {35, 100}, {115, 115}, {100, 40}}) EXPECT_EQ(pixel(*drawn, x, y), kRed) << x << "," << y;
  for (auto [x, y] : {std::pair{52, 52}, {70, 70}, {87, 87}, {130, 60}, {10, 10}})
    EXPECT_EQ(pixel(*drawn, x, y), pixel(*plain, x, y)) << "open at " << x << "," << y;
  // Six points wide: rows 157 to 162 covered, the rows two beyond untouched.
  for (int y : {157, 159, 160, 162}) EXPECT_EQ(pixel(*drawn, 100, y), kBlue) << y;
  for (int y : {154, 165}) EXPECT_EQ(pixel(*drawn, 100, y), pixel(*plain, 100, y)) << y;
}

TEST_F(ShapeDrawingTest, APolygonsOutlineTakesTheLineStyleAndFillZeroLeavesItsInsideAlone) {
  std::string polygon = "<Placemark><Style><LineStyle><color>ffff0000</color><width>4</width></LineStyle><PolyStyle><fill>0</fill>"
                        "</PolyStyle></Style><Polygon><outerBoundaryIs><LinearRing><coordinates>" +
                        ring({{40, 40}, {160, 40}, {160, 160}, {40, 160}}) + "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>";
  auto drawn = draw(polygon);
  for (auto [x, y] : {std::pair{100, 40}, {40, 100}, {159, 100}, {100, 161}}) EXPECT_EQ(pixel(*drawn, x, y), kBlue) << x << "," << y;
  EXPECT_EQ(pixel(*drawn, 100, 100), pixel(*plain, 100, 100));
  EXPECT_EQ(pixel(*drawn, 100, 46), pixel(*plain, 100, 46));
}

TEST_F(ShapeDrawingTest, ALongTrackDrawsThinnedOnTheSamePixelsAsItsFullPath) {
  // 20,000 points zigzagging a fifth of a point across y = 100: far more than the pixels they cover.
  std::string track = "<Placemark><Style><LineStyle><color>ffff0000</color><width>4</width></LineStyle></Style><LineString><coordinates>";
  for (int i = 0; i < 20000; ++i) track += at(20 + i * 0.008, 100 + (i % 2 ? 0.1 : -0.1));
  track += "</coordinates></LineString></Placemark>";
  auto drawn = draw(track);
  auto shape = views->parser->shapes().front();
  // One pixel of this map in map points: the path drawn keeps about one point a pixel.
  double pixel = 1 / map->scale();
  EXPECT_LT(platform::simplifiedMapPath(shape->mapRings().front(), pixel).size(), 200u);
  for (int x : {21, 60, 100, 150, 179}) {
    for (int y : {99, 100}) EXPECT_EQ(ShapeDrawingTest::pixel(*drawn, x, y), kBlue) << x << "," << y;
  }
  EXPECT_EQ(ShapeDrawingTest::pixel(*drawn, 190, 100), ShapeDrawingTest::pixel(*plain, 190, 100)) << "the track ends where it ends";
}

// A line or polygon whose points lie either side of the antimeridian runs the short way across it: it is
// one short shape, fitted as such, and drawn across the middle of the fitted map, not round the world.
struct AcrossCase {
  const char* name;
  const char* coordinates;  // "lon,lat ..." of the line, or of the polygon's ring
  bool polygon;
  double spanDegrees;      // the fitted rectangle's width
  double middleLongitude;  // the fitted map's centre
  bool endsInSight;        // the fitted line ends inside the view's side margins
  int row;                 // a row of the view the line (a polygon's lower edge) lies on once fitted
};

void PrintTo(const AcrossCase& c, std::ostream* out) { *out << c.name; }

class AcrossTheAntimeridian : public ShapeDrawingTest, public ::testing::WithParamInterface<AcrossCase> {};

TEST_P(AcrossTheAntimeridian, IsDrawnTheShortWayAndFitted) {
  const auto& c = GetParam();
  std::string geometry = c.polygon ? std::string("<Polygon><outerBoundaryIs><LinearRing><coordinates>") + c.coordinates +
                                         "</coordinates></LinearRing></outerBoundaryIs></Polygon>"
                                   : std::string("<LineString><coordinates>") + c.coordinates + "</coordinates></LineString>";
  std::string style = "<Style><LineStyle><color>ffff0000</color><width>4</width></LineStyle><PolyStyle><fill>0</fill></PolyStyle></Style>";
  draw("<Placemark>" + style + geometry + "</Placemark>");
  ASSERT_EQ(views->parser->shapes().size(), 1u);
  platform::MapRect area = views->parser->shapes().front()->boundingMapRect();
  EXPECT_NEAR(area.size.width / platform::kMapSizeWorld * 360, c.spanDegrees, 1e-6);
  EXPECT_GE(area.minX(), 0) << "the shape starts inside the world";

  map->setVisibleMapRect(area);
  map->layoutSubviews();
  auto drawn = map->snapshot(1);
  EXPECT_NEAR(std::remainder(map->centerCoordinate().longitude - c.middleLongitude, 360), 0, 1e-6);
  support::keepSnapshot(*drawn, std::string("kml-across-") + c.name + ".png");
  map->removeOverlays(views->parser->overlayList());
  map->layoutSubviews();
  auto bare = map->snapshot(1);
  // The line (a polygon's lower edge) crosses the middle of the view ...
  EXPECT_EQ(pixel(*drawn, int(kSide / 2), c.row), kBlue) << "the middle";
  // ... and, when fitted, stops short of the view's sides.
  if (c.endsInSight) {
    EXPECT_EQ(pixel(*drawn, 4, c.row), pixel(*bare, 4, c.row)) << "left of the shape";
    EXPECT_EQ(pixel(*drawn, int(kSide) - 5, c.row), pixel(*bare, int(kSide) - 5, c.row)) << "right of the shape";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AcrossTheAntimeridian,
    ::testing::Values(AcrossCase{"EastwardAcross", "179.9,0 -179.9,0", false, 0.2, 180, true, 100},
                      AcrossCase{"WestwardAcross", "-179.9,0 179.9,0", false, 0.2, 180, true, 100},
                      AcrossCase{"ThreePointsAcross", "179.8,0 179.95,0 -179.8,0", false, 0.4, 180, true, 100},
                      // 0.2 degrees square: fitted 120 points high (40 to 160) inside the 40-point margins.
                      AcrossCase{"APolygonAstride", "179.9,-0.1 -179.9,-0.1 -179.9,0.1 179.9,0.1 179.9,-0.1", true, 0.2, 180, true, 159},
                      AcrossCase{"ALineThatDoesNotCross", "10,0 10.2,0", false, 0.2, 10.1, true, 100},
                      AcrossCase{"TheLongWayInShortSteps", "-170,0 0,0 170,0", false, 340, 0, false, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapPathSimplification, MergesPointsCloserThanTheToleranceAndKeepsBothEnds) {
  using platform::MapPoint;
  std::vector<MapPoint> path{{0, 0}, {0.5, 0}, {0.9, 0}, {1.0, 0}, {1.4, 0}, {3, 0}, {3.2, 0}};
  EXPECT_EQ(platform::simplifiedMapPath(path, 1), (std::vector<MapPoint>{{0, 0}, {1.0, 0}, {3, 0}, {3.2, 0}}));
  EXPECT_EQ(platform::simplifiedMapPath(path, 0), path);
  EXPECT_EQ(platform::simplifiedMapPath({{0, 0}, {0.1, 0}}, 5), (std::vector<MapPoint>{{0, 0}, {0.1, 0}}));
}

}  // namespace
