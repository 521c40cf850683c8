/*
 * Draws two indoor floors and records them in the guide's database from the same tables of areas,
 * so that a room's picture, its location row and its tappable region agree. addDemoIndoorMaps
 * first builds the tables with hallAreas and roomsAreas, then hands their rows to the builder, and
 * last renders the pictures. The hall is painted once for every tile through a shifted and scaled
 * context, while the meeting rooms are painted once as a single picture. A picture that cannot be
 * made or written ends the run with an exception.
 */
#include "demo-guides/DemoIndoorMaps.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "art-common/Artwork.h"
#include "guide-builder/GuideBuilder.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

namespace fs = std::filesystem;
using platform::Color;
using platform::GraphicsContext;
using platform::Rect;

namespace demoguides {

namespace {

using art::rgb;

// One place on a floor: its rectangle in the floor's pixels, its label and the colour of its floor.
struct Area {
  // Serves both as the id of the location row and as the region's link to it, so it must be unique
  // across both floors.
  int location;
  std::string label;
  Rect rect;
  unsigned fill;
};

void label(GraphicsContext& g, const std::string& text, const Rect& r, double size, unsigned colour, bool bold = true) {
  art::centredLabel(g, text, r, size, rgb(colour), bold);
}

void room(GraphicsContext& g, const Area& a, double wall, double textSize) {
  g.setFillColor(rgb(a.fill));
  g.fillRect(a.rect);
  g.setStrokeColor(rgb(0x4A5259));
  g.setLineWidth(wall);
  // A stroke is centred on its path, so moving the path in by half the wall keeps the whole wall
  // inside the rectangle: a wall of 16 is drawn on a path 8 pixels in.
  g.strokeRect(a.rect.insetBy(wall / 2, wall / 2));
  label(g, a.label, a.rect.insetBy(wall * 2, wall * 2), textSize, 0x2C3338);
}

// ---- the exhibition hall

const std::vector<std::string> kBoothNames = {"Booth 100", "Booth 101", "Booth 102", "Booth 103", "Booth 104", "Booth 105"};

// The order counts twice: drawHall takes the first area as the main hall, and later areas are
// painted over earlier ones. The Info Desk therefore has to follow Registration, which it overlaps
// by 150 by 150 pixels. Too few rooms or exhibitors make at() throw std::out_of_range.
std::vector<Area> hallAreas(const std::vector<std::string>& rooms, const std::vector<std::string>& exhibitors) {
  std::vector<Area> areas;
  areas.push_back({IndoorMapsPlan::kMainHallLocation, rooms.at(0), Rect(160, 160, 1600, 1240), 0xDCE6F0});
  for (int e = 0; e < 6; ++e) {
    // Fills two rows of three booths from the left: e = 4 gives column 1 and row 1, so location 15
    // at x 2100 + 630 = 2730 and y 330 + 610 = 940.
    int column = e % 3, row = e / 3;
    areas.push_back({IndoorMapsPlan::kFirstBoothLocation + e, exhibitors.at(size_t(e)) + "\n" + kBoothNames[size_t(e)],
                     Rect(2100 + column * 630, 330 + row * 610, 540, 500), 0xF3E3C3});
  }
  areas.push_back({17, "Sponsor Pavilion", Rect(2060, 170, 1880, 200), 0xE8D1A8});
  areas.push_back({20, "Harbour Lounge", Rect(160, 1750, 1340, 1150), 0xD9EAD3});
  areas.push_back({21, "Registration", Rect(1800, 2500, 700, 400), 0xF2D7D5});
  areas.push_back({22, "Info Desk", Rect(2350, 2330, 380, 320), 0xFADBD8});
  areas.push_back({23, "Stairs to the\nMeeting Rooms", Rect(3480, 2460, 440, 440), 0xD6DBDF});
  return areas;
}

// Paints from back to front in full-resolution pixels. It knows nothing of tiles, since hallTile
// sets up the shift and the scale beforehand.
void drawHall(GraphicsContext& g, const std::vector<Area>& areas) {
  const double w = IndoorMapsPlan::kHallWidth, h = IndoorMapsPlan::kHallHeight;
  g.setFillColor(rgb(0xF6F3EC));
  g.fillRect(Rect(0, 0, w, h));
  // Aisles of the exhibition floor.
  g.setFillColor(rgb(0xECE6DA));
  g.fillRect(Rect(1960, 120, 2016, 1500));
  g.fillRect(Rect(120, 1560, 3856, 140));
  // The stage and the rows of seats in the main hall.
  const Area& hall = areas.front();
  // The room has to come before the stage and the seats, because it fills its whole rectangle and
  // would cover them.
  room(g, hall, 16, 72);
  g.setFillColor(rgb(0x5D6D7E));
  g.fillRect(Rect(hall.rect.minX() + 300, hall.rect.minY() + 60, hall.rect.size.width - 600, 160));
  g.setFillColor(rgb(0xAEB6BF));
  for (int row = 0; row < 8; ++row) {
    for (int seat = 0; seat < 24; ++seat) {
      // The last seat ends at 180 + 23 * 52 + 38 = 1414 of the hall's 1600 pixels, and the last
      // row at 760 + 7 * 52 + 34 = 1158 of 1240. More seats or rows soon run into the walls.
      g.fillRect(Rect(hall.rect.minX() + 180 + seat * 52, hall.rect.minY() + 760 + row * 52, 38, 34));
    }
  }
  // Starts at 1 because the hall is already drawn, with thicker walls. The length counts both
  // lines of a label and the break: "Northwind Labs", the break and "Booth 100" make 24, so the
  // booth gets the smaller text.
  for (size_t i = 1; i < areas.size(); ++i) room(g, areas[i], 10, areas[i].label.size() > 20 ? 44 : 52);
  // Tables of the lounge.
  g.setFillColor(rgb(0xFFFFFF));
  // Two rows of four tables at the bottom and one row at the top leave the middle of the lounge
  // free for its label.
  for (int t = 0; t < 8; ++t) g.fillEllipseInRect(Rect(290 + (t % 4) * 300, 2480 + (t / 4) * 210, 130, 130));
  for (int t = 0; t < 4; ++t) g.fillEllipseInRect(Rect(290 + t * 300, 1850, 130, 130));
  // Outer walls and the entrance gap at the bottom.
  g.setStrokeColor(rgb(0x2C3338));
  g.setLineWidth(48);
  g.beginPath();
  // The path is left open on purpose: it runs from x 1700 around the building to x 2700, and the
  // 1000 pixels between its ends are the entrance. Closing it would wall that up.
  g.moveToPoint({1700, h - 60});
  g.addLineToPoint({60, h - 60});
  g.addLineToPoint({60, 60});
  g.addLineToPoint({w - 60, 60});
  g.addLineToPoint({w - 60, h - 60});
  g.addLineToPoint({2700, h - 60});
  g.strokePath();
  label(g, "Entrance", Rect(1700, h - 150, 1000, 120), 56, 0x2C3338);
  label(g, "Exhibition Floor", Rect(2060, 1420, 1880, 110), 64, 0x7B7D7D, false);
}

// Draws one tile of a level: the floor plan at 1/2^level of its size, the tile's part of it.
std::shared_ptr<platform::Image> hallTile(const std::vector<Area>& areas, int level, int column, int row) {
  const double tile = IndoorMapsPlan::kTileSize;
  auto g = GraphicsContext::createBitmap({tile, tile}, 1.0);
  // The shift is set before the scale, so it counts in tile pixels: a plan point x lands at x /
  // 2^level - column * 256. At level 2, column 3 begins at plan x 3 * 256 * 4 = 3072. In the other
  // order the shift would shrink as well.
  g->translateCTM(-column * tile, -row * tile);
  double shrink = 1.0 / double(1 << level);
  g->scaleCTM(shrink, shrink);
  // Set after the scale, so the clip is in plan pixels. At level 4 the plan is 256 by 192 pixels,
  // and the lowest 64 rows of the only tile are left unpainted.
  g->clipToRect(Rect(0, 0, IndoorMapsPlan::kHallWidth, IndoorMapsPlan::kHallHeight));
  drawHall(*g, areas);
  return g->makeImage();
}

// ---- the meeting rooms

std::vector<Area> roomsAreas(const std::vector<std::string>& rooms) {
  // Location id n takes rooms.at(n - 1), so the list needs four names in the order of their ids.
  // Rectangles here are in pixels of the 1024 by 768 picture.
  return {{2, rooms.at(1), Rect(60, 60, 420, 300), 0xDCE6F0},
          {3, rooms.at(2), Rect(540, 60, 420, 300), 0xD4E6F1},
          {4, rooms.at(3), Rect(60, 420, 560, 290), 0xE8DAEF},
          {24, "Stairs to the\nExhibition Hall", Rect(760, 500, 200, 210), 0xD6DBDF}};
}

void drawRooms(GraphicsContext& g, const std::vector<Area>& areas) {
  g.setFillColor(rgb(0xF6F3EC));
  g.fillRect(Rect(0, 0, 1024, 768));
  for (const auto& a : areas) room(g, a, 6, a.label.size() > 14 ? 20 : 26);
  g.setStrokeColor(rgb(0x2C3338));
  g.setLineWidth(16);
  g.strokeRect(Rect(20, 20, 984, 728));
}

// Five decimals place an edge within about 0.02 pixel on the 4096-pixel plan; 160 / 4096 becomes
// "0.03906".
std::string fraction(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

// Regions are stored as fractions of the map, so they hold at every level of detail. Width and
// height must be those of the plan the areas were measured on: the first booth's x is 2100 / 4096,
// stored as "0.51270".
void addRegions(support::GuideBuilder& b, const std::vector<Area>& areas, int mapId, double width, double height) {
  for (const auto& a : areas) {
    b.mapRegion({.location_id = a.location,
                 .map_id = mapId,
                 .relative_x = fraction(a.rect.origin.x / width),
                 .relative_y = fraction(a.rect.origin.y / height),
                 .relative_width = fraction(a.rect.size.width / width),
                 .relative_height = fraction(a.rect.size.height / height)});
  }
}

void writeImage(const std::shared_ptr<platform::Image>& image, const fs::path& path) {
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Needs at least four room names, and uses three POI ids from firstPoiId on. A picture's name goes
// into files only after it has been written.
void addDemoIndoorMaps(support::GuideBuilder& b, const fs::path& folder, const std::vector<std::string>& rooms,
                       int firstPoiId, int servicesCategory, std::vector<std::string>& files) {
  const std::vector<std::string> exhibitors = {"Northwind Labs", "Bluefin Systems", "Copperleaf Studio",
                                               "Juniper Analytics", "Orchard Robotics", "Lantern Audio"};
  constexpr int kHallMap = 1, kRoomsMap = 2;
  auto hall = hallAreas(rooms, exhibitors);
  auto upstairs = roomsAreas(rooms);

  // Places: the rooms keep their ids 1 to 4 (the sessions are held there); each area is a place on its map.
  for (const auto& a : hall) {
    std::string name = a.label;
    // The line break serves the drawn label only; the location's name gets a space in its place,
    // as in "Stairs to the Meeting Rooms".
    for (char& c : name) c = c == '\n' ? ' ' : c;
    if (a.location >= IndoorMapsPlan::kFirstBoothLocation && a.location < IndoorMapsPlan::kFirstBoothLocation + 6) {
      // A booth's drawn label also carries the exhibitor, but its location is named by the booth
      // alone: location 14 is index 3, "Booth 103".
      name = kBoothNames[size_t(a.location - IndoorMapsPlan::kFirstBoothLocation)];
    }
    b.location({.id = a.location, .name = name, .mapRef = std::to_string(kHallMap), .locType = "kt-interactive"});
  }
  for (const auto& a : upstairs) {
    std::string name = a.label;
    for (char& c : name) c = c == '\n' ? ' ' : c;
    b.location({.id = a.location, .name = name, .mapRef = std::to_string(kRoomsMap), .locType = "kt-interactive"});
  }
  addRegions(b, hall, kHallMap, IndoorMapsPlan::kHallWidth, IndoorMapsPlan::kHallHeight);
  addRegions(b, upstairs, kRoomsMap, 1024, 768);
  // The stairs lead to the other floor; the pavilion's strip to the sponsors' page.
  b.map({.id = kHallMap, .name = "Exhibition Hall", .image = "hall.png", .rank = "0", .mapType = "tiled",
         .levels_of_details = IndoorMapsPlan::kLevels, .tile_size = IndoorMapsPlan::kTileSize,
         .width = IndoorMapsPlan::kHallWidth, .height = IndoorMapsPlan::kHallHeight, .locations = {24}});
  // Each map lists the stairs that stand on the other one: the hall lists 24, this map 23. It
  // needs no tile settings, being one picture.
  b.map({.id = kRoomsMap, .name = "Meeting Rooms", .image = "rooms.png", .rank = "1", .width = 1024, .height = 768,
         .locations = {23}});
  b.locationLink({.loc_id = 17, .obj_id = 0, .obj_type = "link", .name = "Our sponsors",
                  .url = "https://example.org/sponsors"});
  // The lounge holds two things (a tap lists them); the info desk overlaps registration.
  b.poi({.id = firstPoiId, .name = "Harbour Coffee Bar", .description = "Coffee and pastries all day.",
         .label = "Harbour Lounge", .categories = {servicesCategory}, .locations = {20}});
  b.poi({.id = firstPoiId + 1, .name = "Charging Corner", .description = "Power for phones and laptops.",
         .label = "Harbour Lounge", .categories = {servicesCategory}, .locations = {20}});
  b.poi({.id = firstPoiId + 2, .name = "Information", .description = "Questions, lost and found, badges.",
         .label = "Info Desk", .categories = {servicesCategory}, .locations = {22}});

  // The hall as a tile pyramid beside "hall.png" (the full picture itself is not shipped).
  const int tile = IndoorMapsPlan::kTileSize;
  for (int level = 0; level < IndoorMapsPlan::kLevels; ++level) {
    // The plan pixels one tile covers at this level. At level 3 that is 2048, giving 2 columns and
    // 3072 / 2048 = 1.5, rounded up to 2 rows. The span is a double so that the division keeps the
    // fraction that ceil needs.
    double span = double(tile) * double(1 << level);
    int columns = int(std::ceil(IndoorMapsPlan::kHallWidth / span));
    int rows = int(std::ceil(IndoorMapsPlan::kHallHeight / span));
    for (int column = 0; column < columns; ++column) {
      for (int row = 0; row < rows; ++row) {
        char name[64];
        std::snprintf(name, sizeof name, "hall_%06d_%06d_%06d.png", level, column, row);
        // Each call paints the whole plan again, and the five levels have 192 + 48 + 12 + 4 + 1 =
        // 257 tiles, so anything added to drawHall is paid for that many times.
        writeImage(hallTile(hall, level, column, row), folder / name);
        files.push_back(name);
      }
    }
  }
  // The size has to match the 1024 by 768 given to the regions and the map row above, or taps
  // would miss the drawn rooms.
  auto picture = GraphicsContext::createBitmap({1024, 768}, 1.0, true);
  drawRooms(*picture, upstairs);
  writeImage(picture->makeImage(), folder / "rooms.png");
  files.push_back("rooms.png");
}

}  // namespace demoguides
