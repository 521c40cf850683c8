/*
 * Feeds small KML documents to KMLParser and checks what comes back: whether the document is read
 * at all, then its points, overlays, shapes, styles and pictures. Most documents are strings built
 * by kml() from shared fragments, and two table-driven suites run them through one test body each.
 * The first table checks acceptance and counts, the second the geometry and style of lines and
 * polygons. Plain tests cover the colour and coordinate readers directly, and a fixture with a
 * temporary sandbox covers documents read from disk. In each parser test parseKML() comes first,
 * and the results are asked for afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/foundation/Sandbox.h"
#include "platform/maps/KMLParser.h"
#include "support/TempSandbox.h"

namespace {

using platform::KMLParser;
using platform::ShapeOverlay;

// One row of the counting table. A row with reads set to false also expects zero points and zero
// overlays, so a refused document must leave nothing behind.
struct KmlCase {
  const char* name;
  std::string document;
  // This is about the document as a whole. A point at 200,95 or a box with its north below its
  // south is dropped on its own, and parseKML() still returns true with that item absent from the
  // counts.
  bool reads;
  size_t points;
  // Counts ground overlays together with lines and polygons, so a lone LineString gives 0 points
  // and 1 overlay.
  size_t overlays;
};

// Only the opening tag can be exchanged through root. The closing tag is fixed as an unprefixed
// kml, so a document with prefixed elements has to be written out in full instead of passing
// through here.
std::string kml(const std::string& body, const std::string& root = "<kml xmlns=\"http://www.opengis.net/kml/2.2\">") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root + body + "</kml>";
}

// KML puts longitude before latitude, so this point lies at latitude 48.21 and longitude 16.37.
// The third number is the altitude.
const char* kPoint = "<Placemark><name>Gate</name><description>North gate</description>"
                     "<Point><coordinates>16.37,48.21,0</coordinates></Point></Placemark>";
// The box is wider than the place it marks: 16.37 east and 48.21 north fall inside it, which the
// picture test further down relies on.
const char* kOverlay = "<GroundOverlay><name>Site plan</name><Icon><href>plan.png</href></Icon>"
                       "<LatLonBox><north>48.22</north><south>48.20</south><east>16.39</east><west>16.36</west></LatLonBox>"
                       "</GroundOverlay>";

class KmlTable : public ::testing::TestWithParam<KmlCase> {};

// The counts use EXPECT and not ASSERT, so they are also checked when parseKML() returns false.
// The parser's error text is printed only if the first expectation fails.
TEST_P(KmlTable, ReadsWhatTheDocumentHolds) {
  const auto& c = GetParam();
  auto parser = KMLParser::createWithData(c.document);
  EXPECT_EQ(parser->parseKML(), c.reads) << c.name << ": " << parser->error().value_or("");
  EXPECT_EQ(parser->points().size(), c.points) << c.name;
  EXPECT_EQ(parser->overlays().size(), c.overlays) << c.name;
}

// Places one point a single folder deep and a second point with an overlay three folders deep,
// inside a Document. The expected 2 points and 1 overlay are reached only if the parser descends
// through the unnamed folders as well.
std::string nestedFolders() {
  std::string body = "<Document><name>Site</name><Folder><name>Outer</name>";
  body += kPoint;
  body += "<Folder><Folder>";
  body += kPoint;
  body += kOverlay;
  body += "</Folder></Folder></Folder></Document>";
  return kml(body);
}

// Repeats a valid point until the body alone passes kMaxDocumentBytes by at least 10 bytes. The
// result is well-formed KML full of good points, so its size is the one thing that can make the
// parser refuse it. The limit is taken from the parser, so the case follows if that constant
// changes.
std::string huge() {
  std::string body = "<Document>";
  std::string point = kPoint;
  while (body.size() < KMLParser::kMaxDocumentBytes + 10) body += point;
  return kml(body + "</Document>");
}

// The rows fall into three groups. Some documents are read in full, among them those with the
// listed namespaces, a prefix or no namespace. Others are refused outright, such as the one with a
// DTD, where the valid point 1,2 must not be counted either. The last rows are read while a bad
// item is left out: the box with north 1 and south 2 yields true, 0 points and 0 overlays.
INSTANTIATE_TEST_SUITE_P(
    Documents, KmlTable,
    ::testing::Values(
        KmlCase{"a point", kml(kPoint), true, 1, 0},
        KmlCase{"an overlay", kml(kOverlay), true, 0, 1},
        KmlCase{"nested folders and documents", nestedFolders(), true, 2, 1},
        KmlCase{"the older 2.2 namespace", kml(kPoint, "<kml xmlns=\"http://earth.google.com/kml/2.2\">"), true, 1, 0},
        KmlCase{"a prefixed namespace", "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><kml:Placemark><kml:name>P</kml:name>"
                                        "<kml:Point><kml:coordinates>1,2</kml:coordinates></kml:Point></kml:Placemark></kml:kml>",
                true, 1, 0},
        KmlCase{"no namespace", "<kml>" + std::string(kPoint) + "</kml>", true, 1, 0},
        KmlCase{"another namespace", kml(kPoint, "<kml xmlns=\"http://example.org/other\">"), false, 0, 0},
        KmlCase{"a DTD is refused", "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY x \"boom\">]><kml><Placemark><name>&x;</name>"
                                    "<Point><coordinates>1,2</coordinates></Point></Placemark></kml>",
                false, 0, 0},
        KmlCase{"not XML", "this is not a map", false, 0, 0},
        KmlCase{"XML that is not KML", "<html><body>hi</body></html>", false, 0, 0},
        KmlCase{"an empty text", "", false, 0, 0},
        KmlCase{"a huge document is not read", huge(), false, 0, 0},
        KmlCase{"a line is no point but an overlay",
                kml("<Placemark><name>Road</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"), true, 0, 1},
        KmlCase{"the 2.1 namespace", kml(kPoint, "<kml xmlns=\"http://earth.google.com/kml/2.1\">"), true, 1, 0},
        KmlCase{"the 2.0 namespace", kml(kPoint, "<kml xmlns=\"http://earth.google.com/kml/2.0\">"), true, 1, 0},
        KmlCase{"coordinates outside the world", kml("<Placemark><Point><coordinates>200,95</coordinates></Point></Placemark>"), true, 0, 0},
        KmlCase{"an overlay box upside down", kml("<GroundOverlay><LatLonBox><north>1</north><south>2</south><east>3</east><west>1</west>"
                                                  "</LatLonBox></GroundOverlay>"),
                true, 0, 0},
        KmlCase{"an overlay box missing an edge", kml("<GroundOverlay><LatLonBox><north>2</north><south>1</south><east>3</east>"
                                                      "</LatLonBox></GroundOverlay>"),
                true, 0, 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and wants them
      // unique within the suite. Two rows that differ only in punctuation would collide, since
      // "the 2.1 namespace" becomes the_2_1_namespace.
      std::string name = info.param.name;
      // The cast matters because std::isalnum is undefined for a negative char, which a non-ASCII
      // letter in a name could produce.
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// What one line or polygon of a document should come out as.
struct ShapeExpected {
  ShapeOverlay::Kind kind;
  // Counts include the repeated closing point, so a square ring has size 5.
  std::vector<size_t> ringSizes;  // points of each ring, the outer one first
  // Needed only for a line made from a LinearRing. For polygons the test expects a closed shape
  // whatever stands here.
  bool closed = false;
  // Left out, this is a default ShapeStyle, so the row then expects the parser to have kept the
  // defaults.
  platform::ShapeStyle style = {};
};

// One row of the shape table. The shapes are compared by index, so they must be listed in the
// order in which the parser returns them.
struct KmlShapesCase {
  const char* name;
  std::string document;
  size_t points;
  std::vector<ShapeExpected> shapes;
  // The rectangle that holds every overlay and point: south, west, north, east.
  std::array<double, 4> fitted;
};

// Puts a body under a default namespace of the caller's choice, for the rows that vary only the
// namespace.
std::string kmlIn(const std::string& namespaceURI, const std::string& body) { return kml(body, "<kml xmlns=\"" + namespaceURI + "\">"); }

// Begins with exactly the 11 characters of the opening Placemark tag. The style rows cut them off
// with substr(11) and put their own opening tag and styleUrl in front, so nothing may be added
// before or inside that tag here.
const char* kRoute = "<Placemark><name>Route</name><LineString><coordinates>16.30,48.20,0 16.32,48.21,0 16.34,48.20,0"
                     "</coordinates></LineString></Placemark>";
// An outer ring of 5 points and a hole of 4, both repeating their first point at the end. The hole
// lies within the outer ring and so has no effect on the fitted rectangle. The 11-character
// opening tag is cut off by substr(11) here too.
const char* kCourtyard = "<Placemark><name>Hall</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
                         "16.30,48.20 16.40,48.20 16.40,48.30 16.30,48.30 16.30,48.20</coordinates></LinearRing></outerBoundaryIs>"
                         "<innerBoundaryIs><LinearRing><coordinates>16.33,48.23 16.37,48.23 16.37,48.27 16.33,48.23"
                         "</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>";

// The defaults stand for a document that sets only a line style: white fill, filled and outlined.
// The values are returned in the member order of ShapeStyle, so reordering that struct would
// change what these rows mean.
platform::ShapeStyle styled(platform::Color line, double width, platform::Color fill = platform::Color::whiteColor(), bool filled = true,
                            bool outlined = true) {
  return {line, width, fill, filled, outlined};
}

// Takes alpha from 0 to 255 like the other channels, while fromRGB255 wants it as a fraction. The
// KML alpha 80 is 128, which becomes 128 / 255.0, about 0.502.
platform::Color rgba(int r, int g, int b, int a = 255) { return platform::Color::fromRGB255(r, g, b, a / 255.0); }

// Also the result expected when bad tuples are mixed in: of 16.30,48.20 east,north 16.32,48.21,0
// 200,95 16.34,48.20 three are good, so the line still has 3 points.
const ShapeExpected kRouteLine{ShapeOverlay::Kind::Line, {3}};
// The outer ring comes first even in the row where the document gives the hole before it.
const ShapeExpected kHallWithCourtyard{ShapeOverlay::Kind::Polygon, {5, 4}};
const std::array<double, 4> kRouteBox{48.20, 16.30, 48.21, 16.34};
// Encloses kRouteBox, so a row holding both the route and the hall is expected to fit this one
// alone.
const std::array<double, 4> kHallBox{48.20, 16.30, 48.30, 16.40};

class KmlShapesTable : public ::testing::TestWithParam<KmlShapesCase> {};

// Compares each shape with its row, then checks that all overlays and points together cover the
// expected rectangle. The second part catches wrong positions, which the ring sizes alone would
// let through.
TEST_P(KmlShapesTable, ReadsLinesPolygonsAndTheirStyles) {
  const auto& c = GetParam();
  auto parser = KMLParser::createWithData(c.document);
  ASSERT_TRUE(parser->parseKML()) << parser->error().value_or("");
  EXPECT_EQ(parser->points().size(), c.points);
  // Has to stop the test on a mismatch, because the loop below indexes the parser's shapes by the
  // length of the expected list.
  ASSERT_EQ(parser->shapes().size(), c.shapes.size());
  EXPECT_EQ(parser->overlays().size(), c.shapes.size()) << "every line and polygon is an overlay";
  for (size_t i = 0; i < c.shapes.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i));
    const auto& shape = *parser->shapes()[i];
    const auto& want = c.shapes[i];
    EXPECT_EQ(shape.kind(), want.kind);
    std::vector<size_t> sizes;
    for (const auto& ring : shape.rings()) sizes.push_back(ring.size());
    EXPECT_EQ(sizes, want.ringSizes);
    EXPECT_EQ(shape.isClosed(), want.closed || want.kind == ShapeOverlay::Kind::Polygon);
    const auto& style = shape.style();
    EXPECT_EQ(style.lineColor, want.style.lineColor);
    EXPECT_DOUBLE_EQ(style.lineWidth, want.style.lineWidth);
    EXPECT_EQ(style.fillColor, want.style.fillColor);
    EXPECT_EQ(style.fill, want.style.fill);
    EXPECT_EQ(style.outline, want.style.outline);
    EXPECT_TRUE(parser->viewForOverlay(parser->shapes()[i])) << "each overlay has its view";
  }
  // The null rectangle is the neutral start for a union. A zero rectangle at the origin would
  // stretch the result to the corner of the world.
  platform::MapRect fit = platform::MapRect::null();
  for (const auto& overlay : parser->overlays()) fit = platform::mapRectUnion(fit, overlay->boundingMapRect());
  // A point enters as a rectangle without size, so it can still push an edge outwards. In the
  // multi-geometry row the point at 16.45 moves the east edge there from the polygon's 16.40.
  for (const auto& point : parser->points()) fit = platform::mapRectUnion(fit, platform::mapRectForPoint(platform::mapPointForCoordinate(point->coordinate())));
  auto [south, west, north, east] = c.fitted;
  // Map y grows towards the south, so the north-west corner holds both minima and the south-east
  // corner both maxima.
  auto northWest = platform::mapPointForCoordinate({north, west}), southEast = platform::mapPointForCoordinate({south, east});
  EXPECT_NEAR(fit.minX(), northWest.x, 1);
  EXPECT_NEAR(fit.minY(), northWest.y, 1);
  EXPECT_NEAR(fit.maxX(), southEast.x, 1);
  EXPECT_NEAR(fit.maxY(), southEast.y, 1);
}

// Two style rows are worth tracing. In the style map the highlight pair comes first and names the
// red style, yet the hall takes the normal pair: a green line of default width 1 and the fill
// 80ff0000, which is blue with alpha 128. In the inline row the shared style gives red at 1.5 and
// the inline one only a width of 6, so the result is red at 6, filled in 7f00ffff, yellow with
// alpha 127, with filling off. The style map that points to itself must end in the defaults.
INSTANTIATE_TEST_SUITE_P(
    Documents, KmlShapesTable,
    ::testing::Values(
        KmlShapesCase{"a line in the 2.2 namespace", kml(kRoute), 0, {kRouteLine}, kRouteBox},
        KmlShapesCase{"a line in the older 2.2 namespace", kmlIn("http://earth.google.com/kml/2.2", kRoute), 0, {kRouteLine}, kRouteBox},
        KmlShapesCase{"a line and a point in the 2.1 namespace",
                      kmlIn("http://earth.google.com/kml/2.1", std::string("<Document>") + kRoute + kPoint + "</Document>"), 1,
                      {kRouteLine}, {48.20, 16.30, 48.21, 16.37}},
        KmlShapesCase{"a polygon in the 2.0 namespace", kmlIn("http://earth.google.com/kml/2.0", kCourtyard), 0,
                      {kHallWithCourtyard}, kHallBox},
        KmlShapesCase{"prefixed elements",
                      "<k:kml xmlns:k=\"http://www.opengis.net/kml/2.2\"><k:Document><k:Style id=\"r\"><k:LineStyle>"
                      "<k:color>ff0000ff</k:color><k:width>3</k:width></k:LineStyle></k:Style><k:Placemark><k:styleUrl>#r"
                      "</k:styleUrl><k:LineString><k:coordinates>16.30,48.20 16.32,48.21 16.34,48.20</k:coordinates>"
                      "</k:LineString></k:Placemark></k:Document></k:kml>",
                      0, {{ShapeOverlay::Kind::Line, {3}, false, styled(rgba(255, 0, 0), 3)}}, kRouteBox},
        KmlShapesCase{"a ring on its own is a closed line",
                      kml("<Placemark><LinearRing><coordinates>16.30,48.20 16.34,48.20 16.34,48.21 16.30,48.20</coordinates>"
                          "</LinearRing></Placemark>"),
                      0, {{ShapeOverlay::Kind::Line, {4}, true}}, kRouteBox},
        KmlShapesCase{"a polygon with a hole", kml(kCourtyard), 0, {kHallWithCourtyard}, kHallBox},
        KmlShapesCase{"a polygon whose holes come first",
                      kml("<Placemark><Polygon><innerBoundaryIs><LinearRing><coordinates>16.33,48.23 16.37,48.23 16.37,48.27 "
                          "16.33,48.23</coordinates></LinearRing></innerBoundaryIs><outerBoundaryIs><LinearRing><coordinates>"
                          "16.30,48.20 16.40,48.20 16.40,48.30 16.30,48.30 16.30,48.20</coordinates></LinearRing>"
                          "</outerBoundaryIs></Polygon></Placemark>"),
                      0, {kHallWithCourtyard}, kHallBox},
        KmlShapesCase{"a multi-geometry of every kind",
                      kml("<Placemark><name>Site</name><MultiGeometry><Point><coordinates>16.45,48.25</coordinates></Point>"
                          "<LineString><coordinates>16.30,48.20 16.32,48.21 16.34,48.20</coordinates></LineString>"
                          "<MultiGeometry><Polygon><outerBoundaryIs><LinearRing><coordinates>16.30,48.20 16.40,48.20 16.40,48.30 "
                          "16.30,48.30 16.30,48.20</coordinates></LinearRing></outerBoundaryIs></Polygon></MultiGeometry>"
                          "</MultiGeometry></Placemark>"),
                      1, {kRouteLine, {ShapeOverlay::Kind::Polygon, {5}}}, {48.20, 16.30, 48.30, 16.45}},
        KmlShapesCase{"styles by id, a style map, and a style defined after its use",
                      kml(std::string("<Document><Style id=\"route\"><LineStyle><color>ff0000ff</color><width>4</width></LineStyle></Style>"
                                      "<StyleMap id=\"hall\"><Pair><key>highlight</key><styleUrl>#route</styleUrl></Pair><Pair>"
                                      "<key>normal</key><styleUrl>#area</styleUrl></Pair></StyleMap>") +
                          "<Placemark><styleUrl>#route</styleUrl>" + std::string(kRoute).substr(11) +
                          "<Placemark><styleUrl> #hall </styleUrl>" + std::string(kCourtyard).substr(11) +
                          "<Style id=\"area\"><LineStyle><color>ff00ff00</color></LineStyle><PolyStyle><color>80ff0000</color>"
                          "<outline>0</outline></PolyStyle></Style></Document>"),
                      0,
                      {{ShapeOverlay::Kind::Line, {3}, false, styled(rgba(255, 0, 0), 4)},
                       {ShapeOverlay::Kind::Polygon, {5, 4}, false, styled(rgba(0, 255, 0), 1, rgba(0, 0, 255, 128), true, false)}},
                      kHallBox},
        KmlShapesCase{"an inline style over a shared one",
                      kml("<Style id=\"thin\"><LineStyle><color>ff0000ff</color><width>1.5</width></LineStyle></Style>"
                          "<Placemark><styleUrl>#thin</styleUrl><Style><LineStyle><width>6</width></LineStyle><PolyStyle>"
                          "<color>#7f00ffff</color><fill>0</fill></PolyStyle></Style><Polygon><outerBoundaryIs><LinearRing>"
                          "<coordinates>16.30,48.20 16.40,48.20 16.40,48.30 16.30,48.20</coordinates></LinearRing></outerBoundaryIs>"
                          "</Polygon></Placemark>"),
                      0, {{ShapeOverlay::Kind::Polygon, {4}, false, styled(rgba(255, 0, 0), 6, rgba(255, 255, 0, 127), false)}},
                      kHallBox},
        KmlShapesCase{"a style of another document or a missing id keeps the defaults",
                      kml("<Placemark><styleUrl>other.kml#route</styleUrl>" + std::string(kRoute).substr(11) +
                          "<Placemark><styleUrl>#nowhere</styleUrl>" + std::string(kRoute).substr(11) +
                          "<StyleMap id=\"loop\"><Pair><key>normal</key><styleUrl>#loop</styleUrl></Pair></StyleMap>"
                          "<Placemark><styleUrl>#loop</styleUrl>" + std::string(kRoute).substr(11)),
                      0, {kRouteLine, kRouteLine, kRouteLine}, kRouteBox},
        KmlShapesCase{"a broken coordinate among good ones",
                      kml("<Placemark><LineString><coordinates>16.30,48.20 east,north 16.32,48.21,0 200,95 16.34,48.20"
                          "</coordinates></LineString></Placemark><Placemark><Point><coordinates>x,y</coordinates></Point>"
                          "</Placemark>"),
                      0, {kRouteLine}, kRouteBox},
        KmlShapesCase{"shapes without enough good points are left out",
                      kml("<Placemark><LineString><coordinates>16.30,48.20 x,y</coordinates></LineString></Placemark>"
                          "<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>16.30,48.20 16.40,48.20</coordinates>"
                          "</LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>16.33,48.23 16.37,48.23 "
                          "16.37,48.27 16.33,48.23</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>" +
                          std::string(kRoute)),
                      0, {kRouteLine}, kRouteBox},
        KmlShapesCase{"what is not read is skipped and the rest read",
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\"><Document>"
                      "<NetworkLink><Link><href>https://example.org/more.kml</href></Link></NetworkLink>"
                      "<Placemark><name>Statue</name><Model><Location><longitude>1</longitude><latitude>2</latitude></Location>"
                      "</Model></Placemark>"
                      "<Placemark><gx:Track><when>2024-01-01T00:00:00Z</when><gx:coord>16.5 48.5 0</gx:coord></gx:Track></Placemark>"
                      "<gx:Tour><gx:Playlist><gx:AnimatedUpdate><Update><Create><Document><Placemark><Point><coordinates>"
                      "1,1</coordinates></Point></Placemark></Document></Create></Update></gx:AnimatedUpdate></gx:Playlist></gx:Tour>"
                      "<ScreenOverlay><Icon><href>logo.png</href></Icon></ScreenOverlay>" +
                          std::string(kRoute) + "</Document></kml>",
                      0, {kRouteLine}, kRouteBox}),
    [](const auto& info) {
      // These names follow the same rule as in the first table: only letters, digits and
      // underscores, and no two alike after the replacement.
      std::string name = info.param.name;
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// The eight hex digits run alpha, blue, green, red. In 80FF0000 the 80 is alpha 128 and the FF is
// blue, which read as red first would come out wrong. Upper case, a leading hash and surrounding
// spaces are accepted.
TEST(KML, ColoursAreAlphaBlueGreenRed) {
  EXPECT_EQ(platform::parseKMLColor("ff0000ff"), rgba(255, 0, 0));
  EXPECT_EQ(platform::parseKMLColor(" 80FF0000 "), rgba(0, 0, 255, 128));
  EXPECT_EQ(platform::parseKMLColor("#ff00ff00"), rgba(0, 255, 0));
  // Both "+f0000ff" and "ff 000ff" have eight characters, so checking the length is not enough:
  // each character has to be a hex digit.
  for (const char* broken : {"", "ff0000", "ff0000ff00", "gg0000ff", "+f0000ff", "ff 000ff"}) {
    EXPECT_FALSE(platform::parseKMLColor(broken)) << broken;
  }
}

// The description becomes the subtitle, and the coordinate pair is swapped on the way, since the
// document gives longitude first.
TEST(KML, APointKeepsItsNameDescriptionAndCoordinate) {
  auto parser = KMLParser::createWithData(kml(kPoint));
  // Stops here if the document is not read, because front() on an empty list is undefined.
  ASSERT_TRUE(parser->parseKML());
  const auto& point = parser->points().front();
  EXPECT_EQ(point->title(), "Gate");
  EXPECT_EQ(point->subtitle(), "North gate");
  EXPECT_DOUBLE_EQ(point->coordinate().latitude, 48.21);
  EXPECT_DOUBLE_EQ(point->coordinate().longitude, 16.37);
}

// Text after the first tuple does not make the reading fail, and neither do spaces around it.
// Values that are not finite are refused although the C library would parse "nan" and "inf" as
// numbers.
TEST(KML, CoordinatesTable) {
  EXPECT_TRUE(platform::parseKMLCoordinates(" 16.37,48.21 "));
  EXPECT_TRUE(platform::parseKMLCoordinates("16.37,48.21,120 17,49,0"));
  EXPECT_FALSE(platform::parseKMLCoordinates("16.37"));
  EXPECT_FALSE(platform::parseKMLCoordinates("east,north"));
  EXPECT_FALSE(platform::parseKMLCoordinates("nan,1"));
  EXPECT_FALSE(platform::parseKMLCoordinates("1,inf"));
  // Every number form the C library reads is read, and to the same value.
  struct Case {
    const char* text;
    // Longitude first, as in the text. An empty value means that the text must be refused.
    std::optional<std::pair<double, double>> lonLat;
  };
  // The limits belong to the valid range, so -180,90 is read and 180.0001 is not. A number too
  // small for a double, 1e-400, is read as 0, while 1e400 overflows and is refused. A space after
  // the comma breaks the tuple, and anything left over behind a number, as in "48.21x" or "1e",
  // refuses it.
  for (const auto& c : {Case{"+16.5,-48.25", std::pair{16.5, -48.25}}, Case{"0x10,1e1", std::pair{16.0, 10.0}},
                        Case{".5,5.", std::pair{0.5, 5.0}}, Case{"\t-180,90,0\n", std::pair{-180.0, 90.0}},
                        Case{"16.370000000000001,48.21", std::pair{16.37, 48.21}}, Case{"1e-400,0", std::pair{0.0, 0.0}},
                        Case{"180.0001,0", std::nullopt}, Case{"1e400,0", std::nullopt}, Case{"16.37, 48.21", std::nullopt},
                        Case{"16.37,48.21x", std::nullopt}, Case{"+-1,0", std::nullopt}, Case{"1e,0", std::nullopt},
                        Case{",", std::nullopt}, Case{"  ", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    auto coordinate = platform::parseKMLCoordinates(c.text);
    // Once both sides agree on having a value, the check of coordinate below also covers reading
    // lonLat.
    ASSERT_EQ(coordinate.has_value(), c.lonLat.has_value());
    if (coordinate) {
      // Compared exactly and not within a tolerance, because the reader must arrive at the same
      // double as the compiler does for the literal.
      EXPECT_EQ(coordinate->longitude, c.lonLat->first);
      EXPECT_EQ(coordinate->latitude, c.lonLat->second);
    }
  }
}

// Gives each test its own temporary sandbox and a site folder below its documents, which is not
// created until write() is called.
class KmlFileTest : public ::testing::Test {
 protected:
  // Must stay declared before folder. Members are initialised in this order, and folder asks for
  // the documents directory, which has to happen once the temporary sandbox is set up.
  support::TempSandbox sandbox;
  std::filesystem::path folder = platform::Sandbox::documents() / "site";
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a parser opens the file.
    std::ofstream(folder / name) << text;
  }
};

// All three overlays have valid boxes and are kept. Only their pictures differ: a name beside the
// document, a path leading out of its folder and a web address.
TEST_F(KmlFileTest, AnOverlayPictureIsLookedForBesideTheDocumentOnly) {
  write("site.kml", kml(std::string(kOverlay) +
                        "<GroundOverlay><Icon><href>../../secret.png</href></Icon><LatLonBox><north>2</north><south>1</south>"
                        "<east>2</east><west>1</west></LatLonBox></GroundOverlay>"
                        "<GroundOverlay><Icon><href>https://elsewhere.example/p.png</href></Icon><LatLonBox><north>2</north>"
                        "<south>1</south><east>2</east><west>1</west></LatLonBox></GroundOverlay>"));
  auto parser = KMLParser::createWithFile(folder / "site.kml");
  ASSERT_TRUE(parser->parseKML());
  // Guards the indexing below, which reaches the third overlay.
  ASSERT_EQ(parser->overlays().size(), 3u);
  // plan.png is never written here, so picture() is expected to give the path without the file
  // being there.
  EXPECT_EQ(parser->groundOverlays()[0]->picture(), folder / "plan.png");
  EXPECT_FALSE(parser->groundOverlays()[1]->picture()) << "a path out of the folder names no picture";
  EXPECT_FALSE(parser->groundOverlays()[2]->picture()) << "pictures elsewhere are not fetched";
  // The overlay covers its box.
  auto area = parser->overlays()[0]->boundingMapRect();
  // The box runs from 16.36 to 16.39 east, so the x of 16.37 must fall strictly between its edges.
  EXPECT_LT(area.minX(), platform::mapPointForCoordinate({48.21, 16.37}).x);
  EXPECT_GT(area.maxX(), platform::mapPointForCoordinate({48.21, 16.37}).x);
  EXPECT_TRUE(parser->viewForOverlay(parser->overlays()[0]));
}

// Nothing is written, so even the folder is absent. The parser must still be created, and the
// failure shows only when parseKML() returns false.
TEST_F(KmlFileTest, AMissingFileReadsAsNothing) {
  auto parser = KMLParser::createWithFile(folder / "none.kml");
  EXPECT_FALSE(parser->parseKML());
  EXPECT_TRUE(parser->points().empty());
}

}  // namespace
