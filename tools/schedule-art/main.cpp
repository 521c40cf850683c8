// Draws the pictures of the schedule rows and the add-to-schedule footer into a folder (resources/images),
// each at scale 1 and 2 ("name.png" and "name@2x.png"). Run again after changing a drawing:
//   schedule-art resources/images
#include <cmath>
#include <vector>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;
using platform::Size;

namespace {

using art::Art;

// Draws the icons and backgrounds of the schedule rows, the month calendar and the footer. Shape
// functions take the colour, and mostly the size, from their caller, so one shape serves several
// pictures that differ only in tint or scale; the table in artwork() binds each name to a size,
// shape and colour, and main passes it to the shared writer. Most shapes are placed by fractions
// of the size, while line widths stay fixed in points. Colours are 0xRRGGBB with a separate
// opacity.
Color hex(unsigned rgb, double alpha = 1.0) {
  return Color::fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

// Tints used by more than one picture are named here, so that changing one keeps those pictures in
// step.
constexpr unsigned kRowIcon = 0x6B747C;
constexpr unsigned kAccent = 0x1E8C93;
constexpr unsigned kFooterLight = 0xFFFFFF;
constexpr unsigned kFooterSubLight = 0xD9EEF0;
constexpr unsigned kFooterSelected = 0xC9D6DB;
constexpr unsigned kFooterSubSelected = 0xA9C9CC;

// Sets the pen only and draws nothing. The settings stay on the context, so it has to be called
// before the path is stroked.
void stroke(GraphicsContext& g, Color colour, double width) {
  g.setStrokeColor(colour);
  g.setLineWidth(width);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
}

// On 18 by 18 the corners fall at (2.7, 9.9), (7.2, 14.4) and (15.3, 3.96).
void check(GraphicsContext& g, Size s, Color colour, double width) {
  stroke(g, colour, width);
  g.beginPath();
  g.moveToPoint({s.width * 0.15, s.height * 0.55});
  g.addLineToPoint({s.width * 0.4, s.height * 0.8});
  g.addLineToPoint({s.width * 0.85, s.height * 0.22});
  g.strokePath();
}

void clock(GraphicsContext& g, Size s, Color colour) {
  stroke(g, colour, 1.4);
  g.beginPath();
  // The 1-point inset leaves room for the outer half of the 1.4-point line, 0.7, so the ring is
  // not cut off at the edge.
  g.addEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
  g.strokePath();
  g.beginPath();
  // One bent line makes both hands: down from above to the centre, then out to the lower right.
  g.moveToPoint({s.width / 2, s.height * 0.25});
  g.addLineToPoint({s.width / 2, s.height / 2});
  g.addLineToPoint({s.width * 0.72, s.height * 0.62});
  g.strokePath();
}

void bell(GraphicsContext& g, Size s, Color colour) {
  g.setFillColor(colour);
  g.beginPath();
  g.moveToPoint({s.width * 0.12, s.height * 0.78});
  g.addLineToPoint({s.width * 0.22, s.height * 0.62});
  g.addLineToPoint({s.width * 0.24, s.height * 0.38});
  // The control points lie above the dome, which does not reach them: on 12 by 12 they are at y
  // 0.6, while the curve's top is at about 1.6.
  g.addCurveToPoint({s.width * 0.26, s.height * 0.05}, {s.width * 0.74, s.height * 0.05}, {s.width * 0.76, s.height * 0.38});
  g.addLineToPoint({s.width * 0.78, s.height * 0.62});
  g.addLineToPoint({s.width * 0.88, s.height * 0.78});
  g.closePath();
  g.fillPath();
  // The clapper begins exactly at the bell's lower edge, 0.78 of the height, and ends at 0.98,
  // just inside the picture.
  g.fillEllipseInRect(Rect(s.width * 0.4, s.height * 0.78, s.width * 0.2, s.height * 0.2));
}

// Here x and y are the top left corner of a square with side size. The head spans 0.3 to 0.7 of
// the width and the body 0.12 to 0.88, so both share one middle line; the head ends at 0.4 and the
// body starts at 0.48, which leaves a thin gap.
void person(GraphicsContext& g, double x, double y, double size, Color colour) {
  g.setFillColor(colour);
  g.fillEllipseInRect(Rect(x + size * 0.3, y, size * 0.4, size * 0.4));
  g.beginPath();
  g.addRoundedRect(Rect(x + size * 0.12, y + size * 0.48, size * 0.76, size * 0.52), size * 0.2);
  g.fillPath();
}

// Sized from the width alone: on 12 by 12 the figure is 10 points high and runs from y 0.5 to
// 10.5.
void seat(GraphicsContext& g, Size s, Color colour) { person(g, 1, 0.5, s.width - 2, colour); }

void fullSign(GraphicsContext& g, Size s, Color colour) {
  stroke(g, colour, 1.6);
  g.beginPath();
  g.addEllipseInRect(Rect(1.5, 1.5, s.width - 3, s.height - 3));
  g.strokePath();
  g.beginPath();
  // On 12 by 12 the slash ends about 3.9 from the centre. With its round ends it runs into the
  // ring, whose inner edge is at 3.7.
  g.moveToPoint({s.width * 0.27, s.height * 0.73});
  g.addLineToPoint({s.width * 0.73, s.height * 0.27});
  g.strokePath();
}

void hourglass(GraphicsContext& g, Size s, Color colour) {
  g.setFillColor(colour);
  g.beginPath();
  g.moveToPoint({s.width * 0.2, s.height * 0.08});
  g.addLineToPoint({s.width * 0.8, s.height * 0.08});
  // The neck lies between 0.48 and 0.52 of the width, about 0.64 points on a 16-point picture.
  // Going round by the right side and back by the left keeps the outline from crossing itself.
  g.addLineToPoint({s.width * 0.52, s.height * 0.5});
  g.addLineToPoint({s.width * 0.8, s.height * 0.92});
  g.addLineToPoint({s.width * 0.2, s.height * 0.92});
  g.addLineToPoint({s.width * 0.48, s.height * 0.5});
  g.closePath();
  g.fillPath();
}

void footer(GraphicsContext& g, Size s, unsigned top, unsigned bottom, unsigned line) {
  // The gradient runs only downwards, so the narrow picture can be stretched in width. The edge
  // lines come after it, or it would cover them.
  g.drawLinearGradient({hex(top), hex(bottom)}, {0, 1}, {0, 0}, {0, s.height});
  g.setFillColor(hex(line));
  g.fillRect(Rect(0, 0, s.width, 1));
  g.fillRect(Rect(0, s.height - 1, s.width, 1));
}

// The month calendar's day backgrounds: a disc behind the day number.
void dayDisc(GraphicsContext& g, Size s, Color colour) {
  g.setFillColor(colour);
  // Leaves a 1-point margin, so a 38-point picture holds a disc of 36 and a 62-point one a disc of
  // 60.
  g.fillEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
}

void chevron(GraphicsContext& g, Size s, bool left) {
  stroke(g, hex(0xFFFFFF), 2);
  g.beginPath();
  // near is the x of the tip and far that of both open ends; the two swap for the other direction.
  // At 14 wide, pointing left, they are 4.2 and 9.8.
  const double near = left ? s.width * 0.3 : s.width * 0.7, far = left ? s.width * 0.7 : s.width * 0.3;
  g.moveToPoint({far, 3});
  g.addLineToPoint({near, s.height / 2});
  g.addLineToPoint({far, s.height - 3});
  g.strokePath();
}

void marker(GraphicsContext& g, Size s, Color colour) {
  g.setFillColor(colour);
  // The width is used for both sides to keep the dot round: a 4 by 5 picture gets a 4 by 4 dot
  // with half a point free above and below.
  g.fillEllipseInRect(Rect(0, 0.5, s.width, s.width));
}

std::vector<Art> artwork() {
  return {
      {"ktvesk_today", {38, 38}, [](GraphicsContext& g, Size s) { dayDisc(g, s, hex(0xFFFFFF)); }},
      {"ktvesk_today_ipad", {62, 62}, [](GraphicsContext& g, Size s) { dayDisc(g, s, hex(0xFFFFFF)); }},
      {"ktvesk_selected", {38, 38}, [](GraphicsContext& g, Size s) { dayDisc(g, s, hex(0xFFFFFF, 0.28)); }},
      {"ktvesk_selected_ipad", {62, 62}, [](GraphicsContext& g, Size s) { dayDisc(g, s, hex(0xFFFFFF, 0.28)); }},
      {"vesk_marker", {4, 5}, [](GraphicsContext& g, Size s) { marker(g, s, hex(0xFFFFFF, 0.9)); }},
      {"vesk_marker_dim", {4, 5}, [](GraphicsContext& g, Size s) { marker(g, s, hex(0xFFFFFF, 0.4)); }},
      {"vesk_marker_selected", {4, 5}, [](GraphicsContext& g, Size s) { marker(g, s, hex(0xFFFFFF)); }},
      {"vesk_marker_today", {4, 5}, [](GraphicsContext& g, Size s) { marker(g, s, hex(kAccent)); }},
      {"vesk_marker_today_selected", {4, 5}, [](GraphicsContext& g, Size s) { marker(g, s, hex(kAccent)); }},
      {"picker-arrow-left", {14, 22}, [](GraphicsContext& g, Size s) { chevron(g, s, true); }},
      {"picker-arrow-right", {14, 22}, [](GraphicsContext& g, Size s) { chevron(g, s, false); }},
      {"calendar_divider_grab", {28, 18}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xFFFFFF, 0.7));
         // Three bars start at y 5, 8.5 and 12, each 1.5 high, so the gaps between them are 2
         // points.
         for (int i = 0; i < 3; ++i) g.fillRect(Rect(4, 5 + i * 3.5, s.width - 8, 1.5));
       }},
      {"clock", {22, 22}, [](GraphicsContext& g, Size s) { clock(g, s, hex(0xFFFFFF)); }},
      {"border-pixel-unthemed", {1, 1}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xFFFFFF, 0.25));
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      {"ic_row_pending", {16, 16}, [](GraphicsContext& g, Size s) { hourglass(g, s, hex(0xD9822B)); }},
      {"ic_row_clock", {12, 12}, [](GraphicsContext& g, Size s) { clock(g, s, hex(kRowIcon)); }},
      {"ic_row_alarm", {12, 12}, [](GraphicsContext& g, Size s) { bell(g, s, hex(kRowIcon)); }},
      {"ic_row_connections", {12, 12}, [](GraphicsContext& g, Size s) {
         // The paler figure goes first, because the other overlaps it: at 12 wide they cover x 0
         // to 7.44 and 4.56 to 12.
         person(g, 0, 1, s.width * 0.62, hex(kRowIcon, 0.7));
         person(g, s.width * 0.38, 2, s.width * 0.62, hex(kRowIcon));
       }},
      {"ic_row_spaces_available", {12, 12}, [](GraphicsContext& g, Size s) { seat(g, s, hex(kAccent)); }},
      {"ic_row_session_full", {12, 12}, [](GraphicsContext& g, Size s) { fullSign(g, s, hex(0xC0392B)); }},
      {"fb-check", {18, 18}, [](GraphicsContext& g, Size s) { check(g, s, hex(kFooterSelected), 2.5); }},
      {"fb-add", {18, 18}, [](GraphicsContext& g, Size s) {
         stroke(g, hex(kFooterLight), 2.5);
         g.beginPath();
         g.moveToPoint({s.width / 2, 3});
         g.addLineToPoint({s.width / 2, s.height - 3});
         // Starts a second line in the same path, so one stroke draws both bars of the plus.
         g.moveToPoint({3, s.height / 2});
         g.addLineToPoint({s.width - 3, s.height / 2});
         g.strokePath();
       }},
      {"ic_fb_spaces_available", {12, 12}, [](GraphicsContext& g, Size s) { seat(g, s, hex(kFooterSubLight)); }},
      {"ic_fb_spaces_available_selected", {12, 12}, [](GraphicsContext& g, Size s) { seat(g, s, hex(kFooterSubSelected)); }},
      {"ic_fb_session_full", {12, 12}, [](GraphicsContext& g, Size s) { fullSign(g, s, hex(kFooterSubLight)); }},
      {"ic_fb_session_full_selected", {12, 12}, [](GraphicsContext& g, Size s) { fullSign(g, s, hex(kFooterSubSelected)); }},
      {"footer-button-up", {4, 45}, [](GraphicsContext& g, Size s) { footer(g, s, 0x24A0A8, 0x1A7D83, 0x15666B); }},
      {"footer_button_selected", {4, 45}, [](GraphicsContext& g, Size s) { footer(g, s, 0x3A464D, 0x2B353B, 0x20282D); }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("schedule-art", argc, argv, artwork()); }
