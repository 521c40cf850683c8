#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Sandbox.h"
#include "platform/maps/KMLParser.h"
#include "support/TempSandbox.h"

namespace {

using platform::KMLParser;

struct KmlCase {
  const char* name;
  std::string document;
  bool reads;
  size_t points;
  size_t overlays;
};

std::string kml(const std::string& body, const std::string& root = "<kml xmlns=\"http://www.opengis.net/kml/2.2\">") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + root + body + "</kml>";
}

const char* kPoint = "<Placemark><name>Gate</name><description>North gate</description>"
                     "<Point><coordinates>16.37,48.21,0</coordinates></Point></Placemark>";
const char* kOverlay = "<GroundOverlay><name>Site plan</name><Icon><href>plan.png</href></Icon>"
                       "<LatLonBox><north>48.22</north><south>48.20</south><east>16.39</east><west>16.36</west></LatLonBox>"
                       "</GroundOverlay>";

class KmlTable : public ::testing::TestWithParam<KmlCase> {};

TEST_P(KmlTable, ReadsWhatTheDocumentHolds) {
  const auto& c = GetParam();
  auto parser = KMLParser::createWithData(c.document);
  EXPECT_EQ(parser->parseKML(), c.reads) << c.name << ": " << parser->error().value_or("");
  EXPECT_EQ(parser->points().size(), c.points) << c.name;
  EXPECT_EQ(parser->overlays().size(), c.overlays) << c.name;
}

std::string nestedFolders() {
  std::string body = "<Document><name>Site</name><Folder><name>Outer</name>";
  body += kPoint;
  body += "<Folder><Folder>";
  body += kPoint;
  body += kOverlay;
  body += "</Folder></Folder></Folder></Document>";
  return kml(body);
}

std::string huge() {
  std::string body = "<Document>";
  std::string point = kPoint;
  while (body.size() < KMLParser::kMaxDocumentBytes + 10) body += point;
  return kml(body + "</Document>");
}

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
        KmlCase{"a line is no point", kml("<Placemark><name>Road</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>"),
                true, 0, 0},
        KmlCase{"coordinates outside the world", kml("<Placemark><Point><coordinates>200,95</coordinates></Point></Placemark>"), true, 0, 0},
        KmlCase{"an overlay box upside down", kml("<GroundOverlay><LatLonBox><north>1</north><south>2</south><east>3</east><west>1</west>"
                                                  "</LatLonBox></GroundOverlay>"),
                true, 0, 0},
        KmlCase{"an overlay box missing an edge", kml("<GroundOverlay><LatLonBox><north>2</north><south>1</south><east>3</east>"
                                                      "</LatLonBox></GroundOverlay>"),
                true, 0, 0}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(KML, APointKeepsItsNameDescriptionAndCoordinate) {
  auto parser = KMLParser::createWithData(kml(kPoint));
  ASSERT_TRUE(parser->parseKML());
  const auto& point = parser->points().front();
  EXPECT_EQ(point->title(), "Gate");
  EXPECT_EQ(point->subtitle(), "North gate");
  EXPECT_DOUBLE_EQ(point->coordinate().latitude, 48.21);
  EXPECT_DOUBLE_EQ(point->coordinate().longitude, 16.37);
}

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
    std::optional<std::pair<double, double>> lonLat;
  };
  for (const auto& c : {Case{"+16.5,-48.25", std::pair{16.5, -48.25}}, Case{"0x10,1e1", std::pair{16.0, 10.0}},
                        Case{".5,5.", std::pair{0.5, 5.0}}, Case{"\t-180,90,0\n", std::pair{-180.0, 90.0}},
                        Case{"16.370000000000001,48.21", std::pair{16.37, 48.21}}, Case{"1e-400,0", std::pair{0.0, 0.0}},
                        Case{"180.0001,0", std::nullopt}, Case{"1e400,0", std::nullopt}, Case{"16.37, 48.21", std::nullopt},
                        Case{"16.37,48.21x", std::nullopt}, Case{"+-1,0", std::nullopt}, Case{"1e,0", std::nullopt},
                        Case{",", std::nullopt}, Case{"  ", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    auto coordinate = platform::parseKMLCoordinates(c.text);
    ASSERT_EQ(coordinate.has_value(), c.lonLat.has_value());
    if (coordinate) {
      EXPECT_EQ(coordinate->longitude, c.lonLat->first);
      EXPECT_EQ(coordinate->latitude, c.lonLat->second);
    }
  }
}

class KmlFileTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  std::filesystem::path folder = platform::Sandbox::documents() / "site";
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << text;
  }
};

TEST_F(KmlFileTest, AnOverlayPictureIsLookedForBesideTheDocumentOnly) {
  write("site.kml", kml(std::string(kOverlay) +
                        "<GroundOverlay><Icon><href>../../secret.png</href></Icon><LatLonBox><north>2</north><south>1</south>"
                        "<east>2</east><west>1</west></LatLonBox></GroundOverlay>"
                        "<GroundOverlay><Icon><href>https://elsewhere.example/p.png</href></Icon><LatLonBox><north>2</north>"
                        "<south>1</south><east>2</east><west>1</west></LatLonBox></GroundOverlay>"));
  auto parser = KMLParser::createWithFile(folder / "site.kml");
  ASSERT_TRUE(parser->parseKML());
  ASSERT_EQ(parser->overlays().size(), 3u);
  EXPECT_EQ(parser->overlays()[0]->picture(), folder / "plan.png");
  EXPECT_FALSE(parser->overlays()[1]->picture()) << "a path out of the folder names no picture";
  EXPECT_FALSE(parser->overlays()[2]->picture()) << "pictures elsewhere are not fetched";
  // The overlay covers its box.
  auto area = parser->overlays()[0]->boundingMapRect();
  EXPECT_LT(area.minX(), platform::mapPointForCoordinate({48.21, 16.37}).x);
  EXPECT_GT(area.maxX(), platform::mapPointForCoordinate({48.21, 16.37}).x);
  EXPECT_TRUE(parser->viewForOverlay(parser->overlays()[0]));
}

TEST_F(KmlFileTest, AMissingFileReadsAsNothing) {
  auto parser = KMLParser::createWithFile(folder / "none.kml");
  EXPECT_FALSE(parser->parseKML());
  EXPECT_TRUE(parser->points().empty());
}

}  // namespace
