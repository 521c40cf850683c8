// Draws the pictures of the list rows, pickers, overlays, tooltips and the search field into a folder
// (resources/images), each at scale 1 and 2 ("name.png" and "name@2x.png"). Run again after changing a
// drawing:
//   list-art resources/images
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;
using platform::Size;

namespace {

// Draws small interface pictures with vector calls. A table pairs each picture's name and size in
// points with a drawing function, and main hands the table to the shared writer together with the
// program's arguments. The functions work in points with y growing downwards, so one drawing
// serves both scales. Colours are written as 0xRRGGBB and split into channels, so 0x1E8C93 becomes
// 30, 140, 147, with the opacity given apart.
Color hex(unsigned rgb, double alpha = 1.0) {
  return Color::fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

using art::Art;

// The corner radius is half the shorter side, which makes the ends fully round whichever way the
// bar lies: a 22 by 4 bar gets a radius of 2.
void bar(GraphicsContext& g, Rect r) {
  g.setFillColor(Color::whiteColor());
  g.addRoundedRect(r, std::min(r.size.width, r.size.height) / 2);
  g.fillPath();
}

// A plus or a minus in white, centred.
void sign(GraphicsContext& g, Size s, bool plus) {
  // On a 66 by 50 picture the level bar starts at (22, 23) and the upright one at (31, 14). Both
  // are opaque white, so their crossing does not show.
  double len = 22, thick = 4;
  bar(g, Rect((s.width - len) / 2, (s.height - thick) / 2, len, thick));
  if (plus) bar(g, Rect((s.width - thick) / 2, (s.height - len) / 2, thick, len));
}

void arrow(GraphicsContext& g, Size s, bool down) {
  g.setFillColor(hex(0x2A3136, 0.96));
  g.beginPath();
  if (down) {
    g.moveToPoint({0, 0});
    g.addLineToPoint({s.width, 0});
    g.addLineToPoint({s.width / 2, s.height});
  } else {
    g.moveToPoint({0, s.height});
    g.addLineToPoint({s.width, s.height});
    g.addLineToPoint({s.width / 2, 0});
  }
  g.closePath();
  g.fillPath();
}

std::vector<Art> artwork() {
  return {
      {"ic-row-swipe-add", {66, 50}, [](GraphicsContext& g, Size s) { sign(g, s, true); }},
      {"ic-row-swipe-remove", {66, 50}, [](GraphicsContext& g, Size s) { sign(g, s, false); }},
      {"ic_row_attending_check", {16, 13}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(hex(0x1E8C93));
         g.setLineWidth(2.5);
         g.setLineCap(platform::LineCap::Round);
         g.setLineJoin(platform::LineJoin::Round);
         g.beginPath();
         // On 16 by 13 the corners are (2, 6.5), (6, 11) and (14, 2). The 2-point margin leaves
         // room for the round ends, which reach 1.25 beyond the line.
         g.moveToPoint({2, s.height / 2});
         g.addLineToPoint({6, s.height - 2});
         g.addLineToPoint({s.width - 2, 2});
         g.strokePath();
       }},
      {"border-pixel", {1, 1}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xD9DEE2));
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      {"row_highlight", {4, 4}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xE4EEF0));
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      // Section headers of the people lists: a pale band with a keyline below, stretched to the table's width.
      {"row_header_bgd", {4, 25}, [](GraphicsContext& g, Size s) {
         // The colour changes only from top to bottom, so stretching the picture in width does not
         // alter it.
         g.drawLinearGradient({hex(0xEEF1F3), hex(0xE2E7EA)}, {0, 1}, {0, 0}, {0, s.height});
         g.setFillColor(hex(0xCDD4D9));
         // Painted after the gradient, over its last point of height, y 24 to 25.
         g.fillRect(Rect(0, s.height - 1, s.width, 1));
       }},
      {"picker_bgd_stretchable", {87, 41}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0x3D464D, 0.92), hex(0x2A3136, 0.92)}, {0, 1}, {0, 0}, {0, s.height});
         g.setFillColor(hex(0xFFFFFF, 0.12));
         // A faint light edge laid over the top of the gradient, so it has to come second.
         g.fillRect(Rect(0, 0, s.width, 1));
       }},
      {"dialog-bgd", {40, 40}, [](GraphicsContext& g, Size s) {
         g.drawLinearGradient({hex(0xFAFBFC), hex(0xEEF1F3)}, {0, 1}, {0, 0}, {0, s.height});
       }},
      {"dialog-close", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x323B41));
         g.fillEllipseInRect(Rect(2, 2, s.width - 4, s.height - 4));
         g.setStrokeColor(Color::whiteColor());
         g.setLineWidth(2);
         g.setLineCap(platform::LineCap::Round);
         g.beginPath();
         g.moveToPoint({10, 10});
         g.addLineToPoint({s.width - 10, s.height - 10});
         // A second starting point in the same path: one stroke draws both lines of the cross
         // without joining them.
         g.moveToPoint({s.width - 10, 10});
         g.addLineToPoint({10, s.height - 10});
         g.strokePath();
       }},
      {"overlay_border_shadow", {64, 66}, [](GraphicsContext& g, Size s) {
         g.setShadow({0, 2}, 8, hex(0x000000, 0.45));
         g.setFillColor(hex(0x000000, 0.2));
         // The 8-point inset leaves a 48 by 50 body and keeps space around it for the shadow to
         // fade out.
         g.addRoundedRect(Rect(8, 8, s.width - 16, s.height - 16), 10);
         g.fillPath();
       }},
      {"tooltip-body", {27, 21}, [](GraphicsContext& g, Size s) {
         // Dark, so the tooltips' white texts read.
         g.setFillColor(hex(0x2A3136, 0.96));
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 8);
         g.fillPath();
         g.setStrokeColor(hex(0x4A555D));
         g.setLineWidth(1);
         // Filling uses the path up, so the same shape is built again for its outline. The
         // half-point inset puts the 1-point line between 0 and 1, fully inside the picture.
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 8);
         g.strokePath();
       }},
      {"tooltip-arrow-down", {21, 15}, [](GraphicsContext& g, Size s) { arrow(g, s, true); }},
      {"tooltip-arrow-up", {21, 15}, [](GraphicsContext& g, Size s) { arrow(g, s, true); }},
      {"search-field", {75, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xFFFFFF, 0.9));
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 6);
         g.fillPath();
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("list-art", argc, argv, artwork()); }
