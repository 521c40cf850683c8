// Draws the welcome introduction's pictures into a folder (resources/images), each at scale 1 and 2: the
// mark above the first page, and one scene for each page (the guide in a pocket, a planned day, a guide
// kept on the device, two devices in step). Run again after changing a drawing:
//   intro-art resources/images
#include <cmath>
#include <vector>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

using art::Art;
using art::hexColor;

const Color kAccent = hexColor(0x1E8C93);
const Color kSlate = hexColor(0x323B41);
const Color kMist = hexColor(0xE6ECEF);
const Color kLine = hexColor(0xA9B0B6);
// The module colours of the demo's home grid: schedule, maps, people, exhibitors, notes, photos.
const std::vector<Color> kModuleColours = {hexColor(0xD9534F), hexColor(0x3FAE5A), hexColor(0x4A90D9),
                                           hexColor(0xE8892B), hexColor(0xE3C12F), hexColor(0xD9558F)};

void fillRounded(GraphicsContext& g, const Rect& r, double radius, const Color& colour) {
  g.beginPath();
  g.addRoundedRect(r, radius);
  g.setFillColor(colour);
  g.fillPath();
}

void strokeLine(GraphicsContext& g, Point from, Point to, const Color& colour, double width) {
  g.setStrokeColor(colour);
  g.setLineWidth(width);
  g.setLineCap(platform::LineCap::Round);
  g.beginPath();
  g.moveToPoint(from);
  g.addLineToPoint(to);
  g.strokePath();
}

// A soft round ground behind each scene, so that the pictures sit on the page as the covers do.
void ground(GraphicsContext& g, Size s) {
  g.setFillColor(kMist);
  g.fillEllipseInRect(Rect(s.width * 0.12, s.height * 0.06, s.width * 0.76, s.height * 0.88));
}

// A phone's body with its screen; answers the screen's rectangle.
Rect phone(GraphicsContext& g, const Rect& body) {
  g.saveGState();
  g.setShadow({0, 2}, 5, hexColor(0x000000, 0.3));
  fillRounded(g, body, body.size.width * 0.14, kSlate);
  g.restoreGState();
  Rect screen(body.minX() + 5, body.minY() + 12, body.size.width - 10, body.size.height - 24);
  g.setFillColor(Color::whiteColor());
  g.fillRect(screen);
  g.setFillColor(hexColor(0x56606A));
  g.fillEllipseInRect(Rect(body.midX() - 3, body.maxY() - 9, 6, 6));
  return screen;
}

void drawLogo(GraphicsContext& g, Size s) {
  g.saveGState();
  g.setShadow({0, 2}, 4, hexColor(0x000000, 0.25));
  fillRounded(g, Rect(4, 3, s.width - 8, s.height - 8), 13, kAccent);
  g.restoreGState();
  // A kestrel's wings over a guide's open page: the mark of the application.
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(3);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
  g.beginPath();
  g.moveToPoint({15, 24});
  g.addQuadCurveToPoint({22, 15}, {30, 22});
  g.addQuadCurveToPoint({38, 15}, {45, 24});
  g.strokePath();
  g.setFillColor(Color::whiteColor());
  g.beginPath();
  g.moveToPoint({15, 32});
  g.addLineToPoint({30, 36});
  g.addLineToPoint({45, 32});
  g.addLineToPoint({45, 44});
  g.addLineToPoint({30, 48});
  g.addLineToPoint({15, 44});
  g.closePath();
  g.fillPath();
  strokeLine(g, {30, 37}, {30, 47}, kAccent, 1.5);
}

// The guide in a pocket: a phone whose screen shows a cover and the home's grid of modules.
void drawWelcome(GraphicsContext& g, Size s) {
  ground(g, s);
  Rect screen = phone(g, Rect(s.width / 2 - 34, 10, 68, 130));
  g.setFillColor(kAccent);
  g.fillRect(Rect(screen.minX(), screen.minY(), screen.size.width, 26));
  g.setFillColor(hexColor(0xF4C95D));
  g.fillEllipseInRect(Rect(screen.maxX() - 18, screen.minY() + 5, 10, 10));
  art::fillPolygon(g, {{screen.minX(), screen.minY() + 26}, {screen.minX() + 18, screen.minY() + 12},
                        {screen.minX() + 34, screen.minY() + 26}},
                   hexColor(0x17666B));
  const double tile = 14, gap = 6;
  const double left = screen.midX() - (3 * tile + 2 * gap) / 2;
  for (int i = 0; i < 6; ++i) {
    const double x = left + (i % 3) * (tile + gap), y = screen.minY() + 34 + (i / 3) * (tile + 12);
    fillRounded(g, Rect(x, y, tile, tile), 3.5, kModuleColours[i]);
    fillRounded(g, Rect(x + 1, y + tile + 3, tile - 2, 2.5), 1.2, kLine);
  }
  // What the modules hold, around the phone: a session, a person and a place.
  g.saveGState();
  g.translateCTM(18, 40);
  fillRounded(g, Rect(0, 0, 40, 30), 5, Color::whiteColor());
  fillRounded(g, Rect(0, 0, 40, 9), 5, kModuleColours[0]);
  g.setFillColor(kModuleColours[0]);
  g.fillRect(Rect(0, 5, 40, 4));
  fillRounded(g, Rect(6, 14, 28, 3), 1.5, kLine);
  fillRounded(g, Rect(6, 21, 18, 3), 1.5, kLine);
  g.restoreGState();
  g.setFillColor(kModuleColours[2]);
  g.fillEllipseInRect(Rect(150, 30, 30, 30));
  g.setFillColor(Color(1, 1, 1, 0.9));
  g.fillEllipseInRect(Rect(160, 36, 10, 10));
  g.beginPath();
  g.moveToPoint({155, 56});
  g.addQuadCurveToPoint({165, 40}, {175, 56});
  g.closePath();
  g.fillPath();
  g.saveGState();
  g.translateCTM(148, 88);
  art::mapPin(g, Size(34, 38), kModuleColours[1]);
  g.restoreGState();
}

// A planned day: a day's sessions with one added to the person's schedule, and its reminder.
void drawPlan(GraphicsContext& g, Size s) {
  ground(g, s);
  const Rect card(40, 18, 120, 118);
  g.saveGState();
  g.setShadow({0, 2}, 5, hexColor(0x000000, 0.25));
  fillRounded(g, card, 8, Color::whiteColor());
  g.restoreGState();
  fillRounded(g, Rect(card.minX(), card.minY(), card.size.width, 24), 8, kModuleColours[0]);
  g.setFillColor(kModuleColours[0]);
  g.fillRect(Rect(card.minX(), card.minY() + 16, card.size.width, 8));
  art::centredLabel(g, "Day 1", Rect(card.minX(), card.minY() + 2, card.size.width, 20), 11, Color::whiteColor());
  for (int row = 0; row < 3; ++row) {
    const double y = card.minY() + 34 + row * 30;
    const bool chosen = row == 1;
    if (chosen) fillRounded(g, Rect(card.minX() + 4, y - 5, card.size.width - 8, 26), 5, hexColor(0xE3F2F3));
    fillRounded(g, Rect(card.minX() + 10, y, 20, 4), 2, chosen ? kAccent : kLine);
    fillRounded(g, Rect(card.minX() + 38, y, 58, 5), 2.5, kSlate);
    fillRounded(g, Rect(card.minX() + 38, y + 9, 40, 3.5), 1.7, kLine);
    if (chosen) {
      g.setFillColor(kAccent);
      g.fillEllipseInRect(Rect(card.maxX() - 22, y - 1, 14, 14));
      g.setStrokeColor(Color::whiteColor());
      g.setLineWidth(2);
      g.setLineCap(platform::LineCap::Round);
      g.setLineJoin(platform::LineJoin::Round);
      g.beginPath();
      g.moveToPoint({card.maxX() - 18.5, y + 6});
      g.addLineToPoint({card.maxX() - 15.5, y + 9});
      g.addLineToPoint({card.maxX() - 11, y + 3});
      g.strokePath();
    }
  }
  // The reminder: a bell with a ringing stroke on each side.
  const Point bell(card.maxX() + 4, card.minY() + 4);
  g.setFillColor(hexColor(0xF4B400));
  g.fillEllipseInRect(Rect(bell.x - 16, bell.y - 16, 32, 32));
  g.setFillColor(Color::whiteColor());
  g.beginPath();
  g.moveToPoint({bell.x - 8, bell.y + 6});
  g.addQuadCurveToPoint({bell.x - 6, bell.y - 10}, {bell.x, bell.y - 10});
  g.addQuadCurveToPoint({bell.x + 6, bell.y - 10}, {bell.x + 8, bell.y + 6});
  g.closePath();
  g.fillPath();
  g.fillEllipseInRect(Rect(bell.x - 2.5, bell.y + 6, 5, 5));
}

// A guide kept on the device: a cover going down into a phone, with no signal needed.
void drawOffline(GraphicsContext& g, Size s) {
  ground(g, s);
  Rect screen = phone(g, Rect(96, 16, 64, 122));
  g.setFillColor(hexColor(0x7D5BA6));
  g.fillRect(Rect(screen.minX(), screen.minY(), screen.size.width, 40));
  art::fillPolygon(g, {{screen.minX(), screen.minY() + 40}, {screen.minX() + 22, screen.minY() + 18},
                        {screen.minX() + 40, screen.minY() + 40}},
                   hexColor(0x5A3F7E));
  for (int i = 0; i < 4; ++i)
    fillRounded(g, Rect(screen.minX() + 6, screen.minY() + 48 + i * 12, i % 2 ? 30 : 42, 4), 2, kLine);
  // The download arrow into the phone.
  g.setFillColor(kAccent);
  g.fillEllipseInRect(Rect(42, 42, 44, 44));
  strokeLine(g, {64, 52}, {64, 74}, Color::whiteColor(), 4);
  g.setStrokeColor(Color::whiteColor());
  g.setLineJoin(platform::LineJoin::Round);
  g.beginPath();
  g.moveToPoint({55, 66});
  g.addLineToPoint({64, 75});
  g.addLineToPoint({73, 66});
  g.strokePath();
  // No signal: three arcs struck through.
  const Point base(64, 128);
  g.setLineWidth(3);
  g.setStrokeColor(kLine);
  for (double r : {7.0, 13.0, 19.0}) {
    g.beginPath();
    g.addArc(base, r, -M_PI * 0.8, -M_PI * 0.2, false);
    g.strokePath();
  }
  strokeLine(g, {48, 104}, {80, 130}, hexColor(0xD9534F), 3);
}

// Two devices in step: a phone and a tablet with the turning arrows of a sync between them.
void drawSync(GraphicsContext& g, Size s) {
  (void)s;
  Rect small = phone(g, Rect(8, 10, 26, 46));
  fillRounded(g, Rect(small.minX() + 2, small.minY() + 3, small.size.width - 4, 4), 2, kAccent);
  g.saveGState();
  g.setShadow({0, 2}, 4, hexColor(0x000000, 0.3));
  fillRounded(g, Rect(72, 6, 42, 52), 5, kSlate);
  g.restoreGState();
  const Rect pad(76, 10, 34, 44);
  g.setFillColor(Color::whiteColor());
  g.fillRect(pad);
  fillRounded(g, Rect(pad.minX() + 3, pad.minY() + 4, pad.size.width - 6, 5), 2, kAccent);
  fillRounded(g, Rect(pad.minX() + 3, pad.minY() + 13, 20, 3), 1.5, kLine);
  fillRounded(g, Rect(pad.minX() + 3, pad.minY() + 20, 26, 3), 1.5, kLine);
  const Point centre(54, 32);
  g.setStrokeColor(kAccent);
  g.setLineWidth(3);
  g.setLineCap(platform::LineCap::Round);
  for (double start : {-M_PI * 0.95, M_PI * 0.05}) {
    g.beginPath();
    g.addArc(centre, 11, start, start + M_PI * 0.7, false);
    g.strokePath();
  }
  art::fillPolygon(g, {{centre.x + 7, centre.y - 14}, {centre.x + 15, centre.y - 8}, {centre.x + 6, centre.y - 5}},
                   kAccent);
  art::fillPolygon(g, {{centre.x - 7, centre.y + 14}, {centre.x - 15, centre.y + 8}, {centre.x - 6, centre.y + 5}},
                   kAccent);
}

}  // namespace

int main(int argc, char** argv) {
  return art::writeArtwork("intro-art", argc, argv,
                           {{"intro-logo", {60, 60}, drawLogo},
                            {"intro-welcome", {200, 150}, drawWelcome},
                            {"intro-plan", {200, 150}, drawPlan},
                            {"intro-offline", {200, 150}, drawOffline},
                            {"intro-sync", {120, 60}, drawSync}});
}
