/*
 * Makes the outdoor side of a guide: place, POI and session rows, a KML overlay with its picture,
 * and a set of map tiles drawn from a few shapes. addDemoOutdoorPlaces fills the builder and the
 * guide's folder, while writeDemoTiles works on its own and walks the tile grid for each zoom
 * level. Everything is placed by latitude and longitude; worldPixel turns these into pixels for
 * the tiles, and the KML carries them as text. The tiles and the KML repeat some coordinates, so a
 * shape that appears in both must be changed in both.
 */
#include "demo-guides/DemoOutdoorMaps.h"
#include "demo-guides/DemoGuides.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

namespace {

struct LatLon {
  double lat;
  double lon;
};

// Pixels of the world at a zoom level (256 × 2^zoom wide), Web Mercator.
struct WorldPixel {
  double x;
  double y;
};

// The origin is the world's north-west corner, with y growing southwards; latitude 0, longitude 0
// at zoom 0 gives (128, 128). At zoom 14, longitude -123.0800 gives x of about 663166, which
// divided by 256 falls in tile column 2590. The formula has no finite value at the poles, so
// latitudes must stay clear of them.
WorldPixel worldPixel(LatLon p, int zoom) {
  double size = 256.0 * double(1 << zoom);
  double phi = p.lat * std::numbers::pi / 180.0;
  return {(p.lon + 180.0) / 360.0 * size, (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * size};
}

// The harbour front, drawn in a few shapes: the river's water north of the shore, the harbour basin to the west,
// a park, the streets, the festival grounds and the venue's pier building.
const std::vector<LatLon> kWater = {{49.1100, -123.1100}, {49.1100, -123.0500}, {49.0905, -123.0500}, {49.0900, -123.0690},
                                    {49.0893, -123.0760}, {49.0897, -123.0785}, {49.0893, -123.0840}, {49.0905, -123.0900},
                                    {49.0915, -123.0960}, {49.0925, -123.1100}};
// The first three points are also points of kWater, so the two shapes meet along that edge without
// a strip of land between them.
const std::vector<LatLon> kHarbourBasin = {{49.0925, -123.1100}, {49.0915, -123.0960}, {49.0905, -123.0900},
                                          {49.0893, -123.0915}, {49.0882, -123.1000}, {49.0880, -123.1100}};
const std::vector<LatLon> kPark = {{49.0872, -123.0940}, {49.0878, -123.0890}, {49.0866, -123.0872}, {49.0858, -123.0925}};
const std::vector<LatLon> kGrounds = {{49.0880, -123.0780}, {49.0885, -123.0740}, {49.0872, -123.0732}, {49.0866, -123.0772}};
// These four corners are also the outline of the convention centre in kmlDocument, where longitude
// comes first. Moving one without the other would pull the outline off the drawn building.
const std::vector<LatLon> kPier = {{49.0907, -123.0825}, {49.0909, -123.0800}, {49.0886, -123.0795}, {49.0884, -123.0820}};

// Origin is the world pixel of the tile's top left corner. The shape is drawn whole, even where it
// lies outside the tile, and the bitmap's edge cuts it; neighbouring tiles do the same with their
// own origin, so the parts join at the seams.
void fillShape(platform::GraphicsContext& context, const std::vector<LatLon>& shape, int zoom, WorldPixel origin,
               const platform::Color& color) {
  context.setFillColor(color);
  context.beginPath();
  for (size_t i = 0; i < shape.size(); ++i) {
    WorldPixel p = worldPixel(shape[i], zoom);
    // World pixel 663166 in tile column 2590, whose origin is 2590 * 256 = 663040, lands 126
    // pixels from the left.
    platform::Point at{p.x - origin.x, p.y - origin.y};
    if (i == 0) {
      context.moveToPoint(at);
    } else {
      context.addLineToPoint(at);
    }
  }
  context.closePath();
  context.fillPath();
}

void drawStreets(platform::GraphicsContext& context, int zoom, WorldPixel origin) {
  // Streets are 6 pixels wide from zoom 16 on, 3 at zooms 14 and 15, and 1.5 below that, so that
  // they do not fill the small scales.
  double width = zoom >= 16 ? 6 : zoom >= 14 ? 3 : 1.5;
  context.setStrokeColor(platform::Color::whiteColor());
  context.setLineWidth(width);
  context.beginPath();
  // East-west streets, then north-south ones, across the area (slightly turned, as the village's grid is).
  for (double lat = 49.0800; lat <= 49.0890; lat += 0.0015) {
    // The eastern end lies 0.0020 degrees further north than the western one, which gives the grid
    // its turn: the first street climbs from 49.0800 to 49.0820.
    WorldPixel a = worldPixel({lat, -123.1050}, zoom), b = worldPixel({lat + 0.0020, -123.0600}, zoom);
    context.moveToPoint({a.x - origin.x, a.y - origin.y});
    context.addLineToPoint({b.x - origin.x, b.y - origin.y});
  }
  for (double lon = -123.1030; lon <= -123.0640; lon += 0.0030) {
    // The northern end is shifted 0.0012 degrees west, so these streets lean along with the turned
    // grid.
    WorldPixel a = worldPixel({49.0780, lon}, zoom), b = worldPixel({49.0888, lon - 0.0012}, zoom);
    context.moveToPoint({a.x - origin.x, a.y - origin.y});
    context.addLineToPoint({b.x - origin.x, b.y - origin.y});
  }
  // All the streets form one path and are stroked together, so colour and width are set only once.
  context.strokePath();
}

// The tile <zoom>/<x>/<y>.png of the tiles' folder, whose folders are made below the folder that holds it.
void drawTile(const std::filesystem::path& tiles, int zoom, int x, int y) {
  // The path is relative and starts with the tiles folder's own name, for example "tiles/14/2590",
  // because makeDemoFolder makes each folder below the root it is given. With the parent as that
  // root, the tiles folder itself is made in the same way.
  const auto column = tiles.filename() / std::to_string(zoom) / std::to_string(x);
  makeDemoFolder(tiles.parent_path(), column);
  const auto file = tiles.parent_path() / column / (std::to_string(y) + ".png");
  auto context = platform::GraphicsContext::createBitmap({256, 256}, 1.0, true);
  // Tile (x, y) covers the world pixels from 256 * x and 256 * y on, 256 in each direction.
  WorldPixel origin{double(x) * 256.0, double(y) * 256.0};
  context->setFillColor(platform::Color::fromRGB255(238, 234, 224));
  context->fillRect(platform::Rect(0, 0, 256, 256));
  // The streets go down before the shapes, which then cover them: drawn later, they would run
  // across the park and the water. The pier comes last because it stands in the water.
  drawStreets(*context, zoom, origin);
  fillShape(*context, kPark, zoom, origin, platform::Color::fromRGB255(190, 222, 170));
  fillShape(*context, kGrounds, zoom, origin, platform::Color::fromRGB255(246, 214, 160));
  fillShape(*context, kWater, zoom, origin, platform::Color::fromRGB255(166, 205, 232));
  fillShape(*context, kHarbourBasin, zoom, origin, platform::Color::fromRGB255(166, 205, 232));
  fillShape(*context, kPier, zoom, origin, platform::Color::fromRGB255(200, 196, 188));
  context->makeImage()->writePNG(file);
}

// The festival grounds as a site planner exports them: shared styles (a style map for the route), the
// convention centre's outline (the pier the tiles draw) with its open courtyard, the walking route from the ferry, styled points
// and the grounds' plan laid over the map.
std::string kmlDocument() {
  // KML writes colours as alpha, blue, green, red, so ff3c3cd6 is an opaque red and 663c3cd6 the
  // same red at 40 percent. Coordinates are longitude first, and each ring ends by repeating its
  // first point. Styles are referred to by their id with a "#" in front, so an id and its
  // references change together. The overlay's box lies just around kGrounds, and its href must
  // match the picture that addDemoOutdoorPlaces writes.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n  <name>Festival grounds</name>\n"
         "  <Style id=\"stop\"><IconStyle><scale>1.1</scale><Icon><href>stop.png</href></Icon></IconStyle>"
         "<LabelStyle><color>ff202020</color></LabelStyle></Style>\n"
         "  <Style id=\"venue\"><LineStyle><color>ff3c3cd6</color><width>3</width></LineStyle>"
         "<PolyStyle><color>663c3cd6</color></PolyStyle></Style>\n"
         "  <Style id=\"route\"><LineStyle><color>ffd07820</color><width>5</width></LineStyle></Style>\n"
         "  <Style id=\"routeHighlight\"><LineStyle><color>ff20c0ff</color><width>7</width></LineStyle></Style>\n"
         "  <StyleMap id=\"routeMap\"><Pair><key>normal</key><styleUrl>#route</styleUrl></Pair>"
         "<Pair><key>highlight</key><styleUrl>#routeHighlight</styleUrl></Pair></StyleMap>\n"
         "  <Placemark><name>Harbour Convention Centre</name><styleUrl>#venue</styleUrl><Polygon>"
         "<outerBoundaryIs><LinearRing><coordinates>-123.0825,49.0907 -123.0800,49.0909 -123.0795,49.0886 "
         "-123.0820,49.0884 -123.0825,49.0907</coordinates></LinearRing></outerBoundaryIs>"
         "<innerBoundaryIs><LinearRing><coordinates>-123.0816,49.0901 -123.0805,49.0902 -123.0803,49.0893 "
         "-123.0814,49.0892 -123.0816,49.0901</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>\n"
         "  <Placemark><name>Walk from the ferry</name><styleUrl>#routeMap</styleUrl><LineString><tessellate>1</tessellate>"
         "<coordinates>-123.0815,49.0860,0 -123.0813,49.0867,0 -123.0804,49.0873,0 -123.0790,49.0877,0 "
         "-123.0776,49.0877,0 -123.0766,49.0875,0 -123.0758,49.0873,0</coordinates></LineString></Placemark>\n"
         "  <Folder>\n    <name>Getting here</name>\n"
         "    <Placemark><name>Ferry Landing</name><description>Ferries every 15 minutes</description>"
         "<styleUrl>#stop</styleUrl><Point><coordinates>-123.0815,49.0860,0</coordinates></Point></Placemark>\n"
         "    <Placemark><name>Bike Valet</name><description>Free bike parking all weekend</description>"
         "<styleUrl>#stop</styleUrl><Point><coordinates>-123.0762,49.0870,0</coordinates></Point></Placemark>\n"
         "    <Placemark><name>Festival Shuttle</name><description>To the hotels, every 20 minutes</description>"
         "<styleUrl>#stop</styleUrl><Point><coordinates>-123.0850,49.0872,0</coordinates></Point></Placemark>\n"
         "  </Folder>\n"
         "  <GroundOverlay><name>Festival grounds</name><Icon><href>festival-grounds.png</href></Icon>"
         "<LatLonBox><north>49.0886</north><south>49.0864</south><east>-123.0730</east><west>-123.0784</west>"
         "</LatLonBox></GroundOverlay>\n"
         "</Document>\n</kml>\n";
}

// The overlay picture: the grounds' plan with its stages and tents.
void writeGroundsPicture(const std::filesystem::path& file) {
  // Positions in this picture are plain pixels. The KML box decides where it lies on the ground,
  // so another picture size would not move it on the map.
  auto context = platform::GraphicsContext::createBitmap({400, 320}, 1.0, false);
  context->setFillColor(platform::Color::fromRGB255(250, 236, 200));
  context->fillRect(platform::Rect(0, 0, 400, 320));
  context->setStrokeColor(platform::Color::fromRGB255(200, 120, 40));
  context->setLineWidth(8);
  // The line is 8 wide and centred on a rectangle 4 pixels in, so the border fills exactly the
  // outer 8 pixels.
  context->strokeRect(platform::Rect(4, 4, 392, 312));
  context->setFillColor(platform::Color::fromRGB255(214, 96, 77));
  context->fillRect(platform::Rect(40, 40, 140, 80));  // main stage
  context->setFillColor(platform::Color::fromRGB255(90, 150, 200));
  // Two rows of two tents; with a diameter of 60 and a step of 40, the neighbours in a row overlap
  // by 20 pixels.
  for (int i = 0; i < 4; ++i) context->fillEllipseInRect(platform::Rect(220 + 40 * (i % 2), 60 + 90 * (i / 2), 60, 60));  // tents
  context->setFillColor(platform::Color::fromRGB255(120, 170, 90));
  context->fillRect(platform::Rect(40, 200, 300, 70));  // food court
  context->makeImage()->writePNG(file);
}

}  // namespace

// The venue row takes its position and zoom as text, so the plan's numbers are converted here.
support::VenueRow demoOutdoorVenue(const std::string& name, const std::string& street, const std::string& city,
                                   const std::string& state, const std::string& zip) {
  return {.name = name, .street = street, .city = city, .state = state, .zipcode = zip,
          .longitude = std::to_string(OutdoorMapsPlan::kVenueLongitude), .latitude = std::to_string(OutdoorMapsPlan::kVenueLatitude),
          .zoom = std::to_string(OutdoorMapsPlan::kVenueZoom)};
}

// Takes one location id per place from kFirstLocation on, and POI ids from firstPoiId only for the
// places that have a POI: five locations and four POIs. The sessions refer to track 1, and
// firstDay must be "yyyy-MM-dd", as the times are appended to it as text.
void addDemoOutdoorPlaces(support::GuideBuilder& b, const std::filesystem::path& folder, int firstPoiId, int outdoorCategory,
                          const std::string& firstDay, std::vector<std::string>& files) {
  struct Place {
    const char* name;
    double lat;
    double lon;
    const char* poi;  // the POI at the place, or none
    // Must be set whenever poi is, since a std::string cannot be made from a null pointer; it is
    // read only in that case.
    const char* label;
  };
  // The order fixes the location ids, and the sessions below refer to them by offset, so new
  // places belong at the end.
  const Place places[] = {
      {"Waterfront Stage", 49.0878, -123.0768, nullptr, nullptr},
      {"Food Truck Row", 49.0869, -123.0750, "Food Trucks", "Lunch and dinner"},
      {"Harbour Lookout", 49.0899, -123.0812, "Harbour Lookout", "Best view of the harbour"},
      {"Seaplane Dock", 49.0893, -123.0880, "Seaplane Tours", "Scenic flights"},
      {"Plaza Tent", 49.0874, -123.0792, "Info Tent", "Lost and found, first aid"},
  };
  int location = OutdoorMapsPlan::kFirstLocation;
  int poi = firstPoiId;
  b.poiCategory({.id = outdoorCategory, .name = "Outdoors", .image = "icon_maps.png"});
  for (const auto& place : places) {
    // std::to_string writes a double with six decimals, about a tenth of a metre on the ground:
    // -123.0768 becomes "-123.076800".
    b.location({.id = location, .name = std::string(place.name), .mapRef = "gmaps", .longitude = std::to_string(place.lon),
                .latitude = std::to_string(place.lat), .locType = "gmaps"});
    if (place.poi) {
      // The POI refers to the location just added, so the location's number may only be raised
      // after this block. The POI's own number moves on only here, which keeps those ids without
      // gaps.
      b.poi({.id = poi++, .name = std::string(place.poi), .description = std::string(place.label) + ".",
             .label = std::string(place.label), .categories = {outdoorCategory}, .locations = {location}});
    }
    ++location;
  }
  // Two open-air sessions on the first track, at the waterfront stage.
  b.event({.id = OutdoorMapsPlan::kFirstEvent, .name = "Sunset Keynote on the Water", .description = "Outdoors, weather permitting.",
           .startTime = firstDay + " 19:00:00", .endTime = firstDay + " 20:00:00", .tracks = {1},
           .locations = {OutdoorMapsPlan::kFirstLocation}});
  // Offset 4 is the fifth place, the Plaza Tent, whose POI is the "Info Tent" named in the
  // description.
  b.event({.id = OutdoorMapsPlan::kFirstEvent + 1, .name = "Harbour Walk", .description = "Meet at the info tent.",
           .startTime = firstDay + " 07:30:00", .endTime = firstDay + " 08:30:00", .tracks = {1},
           .locations = {OutdoorMapsPlan::kFirstLocation + 4}});
  b.writeFile(OutdoorMapsPlan::kKmlFile, kmlDocument());
  writeGroundsPicture(folder / "festival-grounds.png");
  // The builder writes the KML and this code writes the picture, but both names must be added to
  // files here so that the caller knows of them.
  files.push_back(OutdoorMapsPlan::kKmlFile);
  files.push_back("festival-grounds.png");
}

void writeDemoTiles(const std::filesystem::path& folder) {
  for (int zoom = OutdoorMapsPlan::kMinZoom; zoom <= OutdoorMapsPlan::kMaxZoom; ++zoom) {
    // As y grows southwards, the north-west corner gives the smallest column and row and the
    // south-east corner the largest.
    WorldPixel northWest = worldPixel({OutdoorMapsPlan::kNorth, OutdoorMapsPlan::kWest}, zoom);
    WorldPixel southEast = worldPixel({OutdoorMapsPlan::kSouth, OutdoorMapsPlan::kEast}, zoom);
    // Rounding down gives the tile that holds each corner, and the loops include both ends. Tiles
    // that the area only partly touches are therefore drawn too, and even an area within one tile
    // yields that tile.
    int x0 = int(std::floor(northWest.x / 256)), x1 = int(std::floor(southEast.x / 256));
    int y0 = int(std::floor(northWest.y / 256)), y1 = int(std::floor(southEast.y / 256));
    for (int x = x0; x <= x1; ++x) {
      for (int y = y0; y <= y1; ++y) {
        drawTile(folder, zoom, x, y);
      }
    }
  }
}

}  // namespace demoguides
