#include "demo-guides/DemoFloorPlan.h"

#include <stdexcept>

#include "demo-guides/DemoCanvas.h"

namespace fs = std::filesystem;

namespace demoguides {

namespace {

const unsigned kWall = 0x4A5259;
const unsigned kInk = 0x2C3338;
const unsigned kRoomFloors[] = {0xDCE6F0, 0xD4E6F1, 0xE8DAEF, 0xFDEBD0};

// A room in pixels of the plan: its floor, its walls and its name.
void planRoom(platform::GraphicsContext& g, const platform::Rect& r, unsigned floor, const std::string& name, double textSize) {
  g.setFillColor(art::rgb(floor));
  g.fillRect(r);
  g.setStrokeColor(art::rgb(kWall));
  g.setLineWidth(6);
  g.strokeRect(r.insetBy(3, 3));
  art::centredLabel(g, name, r.insetBy(10, 10), textSize, art::rgb(kInk));
}

// A door: a gap in a wall in the hall's colour, its leaf open into the hall and the quarter it swings.
void door(platform::GraphicsContext& g, double x, double y, double width, unsigned floor) {
  g.setFillColor(art::rgb(floor));
  g.fillRect(platform::Rect(x, y - 5, width, 10));
  g.setStrokeColor(art::rgb(kWall, 0.6));
  g.setLineWidth(2);
  g.beginPath();
  g.moveToPoint({x, y});
  g.addLineToPoint({x, y + width});
  g.addQuadCurveToPoint({x + width, y + width}, {x + width, y});
  g.strokePath();
}

void drawPlan(const Canvas& c, const std::string& venueName, const std::vector<std::string>& rooms) {
  platform::GraphicsContext& g = c.g;
  const double w = DemoFloorPlan::kWidth, h = DemoFloorPlan::kHeight;
  c.rect(0, 0, 1, 1, 0xF6F3EC);
  art::centredLabel(g, venueName + " \u00b7 Ground Floor", platform::Rect(40, 14, w - 80, 40), 26, art::rgb(kInk));
  // The halls around the rooms, and the lobby above them.
  const unsigned corridor = 0xECE6DA;
  c.rect(0.06, 0.32, 0.88, 0.4, corridor);
  c.rect(0.4, 0.12, 0.2, 0.2, corridor);
  planRoom(g, c.box(0.06, 0.12, 0.3, 0.2), 0xF2D7D5, "Registration", 26);
  planRoom(g, c.box(0.64, 0.12, 0.3, 0.2), 0xFCF3CF, "Garden Caf\u00e9", 26);
  // Tables of the café.
  for (int t = 0; t < 4; ++t) c.disc(0.7 + t * 0.06, 0.28, 0.018, 0xFFFFFF);
  art::centredLabel(g, "Lobby", c.box(0.4, 0.22, 0.2, 0.08), 24, art::rgb(0x7B7D7D), false);
  for (size_t r = 0; r < rooms.size() && r < 4; ++r) {
    DemoFloorRoom room = DemoFloorPlan::room(int(r));
    platform::Rect box = c.box(room.x, room.y, room.width, room.height);
    planRoom(g, box, kRoomFloors[r], rooms[r], rooms[r].size() > 10 ? 20 : 24);
    door(g, box.midX() - 20, box.maxY() - 3, 40, corridor);
  }
  // Rows of seats in the first room, the main hall.
  platform::Rect hall = c.box(DemoFloorPlan::room(0).x, DemoFloorPlan::room(0).y, DemoFloorPlan::room(0).width, DemoFloorPlan::room(0).height);
  for (int row = 0; row < 3; ++row) {
    for (int seat = 0; seat < 6; ++seat) c.rect((hall.minX() + 22 + seat * 19) / w, (hall.minY() + 16 + row * 14) / h, 12 / w, 8 / h, 0xAEB6BF);
  }
  // The garden terrace below the corridor, with its trees and a pond.
  c.rect(0.06, 0.74, 0.56, 0.18, 0xD5E8D4);
  for (double x : {0.1, 0.17, 0.24, 0.55}) c.disc(x, 0.86, 0.03, 0x7DAA6A);
  c.g.setFillColor(art::rgb(0x9CC9E4));
  c.g.fillEllipseInRect(c.box(0.32, 0.79, 0.16, 0.1));
  art::centredLabel(g, "Garden Terrace", c.box(0.06, 0.75, 0.24, 0.05), 20, art::rgb(0x3B5E2B));
  planRoom(g, c.box(0.66, 0.74, 0.13, 0.18), 0xE5E8E8, "Restrooms", 18);
  planRoom(g, c.box(0.81, 0.74, 0.13, 0.18), 0xE5E8E8, "Cloakroom", 18);
  // Outer walls with the entrance at the top of the lobby.
  g.setStrokeColor(art::rgb(kInk));
  g.setLineWidth(14);
  g.beginPath();
  g.moveToPoint(c.at(0.44, 0.1));
  g.addLineToPoint(c.at(0.04, 0.1));
  g.addLineToPoint(c.at(0.04, 0.94));
  g.addLineToPoint(c.at(0.96, 0.94));
  g.addLineToPoint(c.at(0.96, 0.1));
  g.addLineToPoint(c.at(0.56, 0.1));
  g.strokePath();
  c.polygon({{0.47, 0.12}, {0.5, 0.16}, {0.53, 0.12}}, 0xC0392B);
  art::centredLabel(g, "Entrance", c.box(0.4, 0.16, 0.2, 0.04), 18, art::rgb(0xC0392B));
}

}  // namespace

DemoFloorRoom DemoFloorPlan::room(int r) { return {0.1 + 0.2 * r, 0.4, 0.15, 0.2}; }

void writeDemoFloorPlan(const fs::path& path, const std::string& venueName, const std::vector<std::string>& rooms) {
  writeDrawing(path, {double(DemoFloorPlan::kWidth), double(DemoFloorPlan::kHeight)}, true,
               [&](const Canvas& c) { drawPlan(c, venueName, rooms); });
}

}  // namespace demoguides
