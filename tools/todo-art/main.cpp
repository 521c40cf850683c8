// Draws the pictures of the to-do list and the to-do sheet into a folder (resources/images), each at
// scale 1 and 2: the two halves of the list's header tabs (normal and pressed), the drawer's add and clear
// icons, and the sheet's text-field plate (its save tick is the schedule's "fb-check"). Run again after
// changing a drawing:
//   todo-art resources/images
#include <algorithm>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;
using platform::Size;

namespace {

// One half of the header's two-tab control: rounded on its outer side, square where the halves meet.
void headerTab(GraphicsContext& g, Size s, bool left, bool pressed) {
  // Corner radius, used only on the outer side; the inner corners stay square so the two halves
  // can sit edge to edge.
  const double r = 6;
  // The half-unit inset keeps the 1-wide border whole: at size 30 the left edge lies at 0.5, so
  // the stroke covers 0 to 1 instead of losing its outer half beyond the image.
  const Rect plate(0.5, 0.5, s.width - 1, s.height - 1);
  // Builds the path without painting it, so the fill and the border below share exactly the same
  // shape.
  auto outline = [&] {
    g.beginPath();
    if (left) {
      g.moveToPoint({plate.origin.x + plate.size.width, plate.origin.y});
      g.addLineToPoint({plate.origin.x + r, plate.origin.y});
      g.addQuadCurveToPoint({plate.origin.x, plate.origin.y}, {plate.origin.x, plate.origin.y + r});
      g.addLineToPoint({plate.origin.x, plate.origin.y + plate.size.height - r});
      g.addQuadCurveToPoint({plate.origin.x, plate.origin.y + plate.size.height},
                            {plate.origin.x + r, plate.origin.y + plate.size.height});
      g.addLineToPoint({plate.origin.x + plate.size.width, plate.origin.y + plate.size.height});
    } else {
      g.moveToPoint({plate.origin.x, plate.origin.y});
      g.addLineToPoint({plate.origin.x + plate.size.width - r, plate.origin.y});
      g.addQuadCurveToPoint({plate.origin.x + plate.size.width, plate.origin.y},
                            {plate.origin.x + plate.size.width, plate.origin.y + r});
      g.addLineToPoint({plate.origin.x + plate.size.width, plate.origin.y + plate.size.height - r});
      g.addQuadCurveToPoint({plate.origin.x + plate.size.width, plate.origin.y + plate.size.height},
                            {plate.origin.x + plate.size.width - r, plate.origin.y + plate.size.height});
      g.addLineToPoint({plate.origin.x, plate.origin.y + plate.size.height});
    }
    // Closing adds the straight inner edge, for the left half from (29.5, 29.5) up to (29.5, 0.5)
    // at size 30. The border therefore also runs along the seam.
    g.closePath();
  };
  outline();
  // Both fills are translucent, so whatever lies behind the tab shows through: pressed darkens it
  // with black, normal lightens it with white.
  g.setFillColor(pressed ? art::hexColor(0x000000, 0.28) : art::hexColor(0xFFFFFF, 0.14));
  g.fillPath();
  // The path is built afresh for the border, so nothing depends on it surviving fillPath.
  outline();
  g.setStrokeColor(art::hexColor(0xFFFFFF, pressed ? 0.2 : 0.35));
  g.setLineWidth(1);
  g.strokePath();
}

// Only sets the white, round-ended pen and draws nothing itself; call it before the stroking calls
// of an icon.
void stroke(GraphicsContext& g, double width) {
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(width);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
}

std::vector<art::Art> artwork() {
  return {
      {"header-tab-bgd-left", {30, 30}, [](GraphicsContext& g, Size s) { headerTab(g, s, true, false); }},
      {"header-tab-bgd-left-highlight", {30, 30}, [](GraphicsContext& g, Size s) { headerTab(g, s, true, true); }},
      {"header-tab-bgd-right", {30, 30}, [](GraphicsContext& g, Size s) { headerTab(g, s, false, false); }},
      {"header-tab-bgd-right-highlight", {30, 30}, [](GraphicsContext& g, Size s) { headerTab(g, s, false, true); }},
      {"add", {22, 22}, [](GraphicsContext& g, Size s) {
         stroke(g, 2);
         // With a 2-wide pen the ring reaches 1 beyond this rectangle, leaving 0.5 free at the
         // image edge.
         g.strokeEllipseInRect(Rect(1.5, 1.5, s.width - 3, s.height - 3));
         g.beginPath();
         g.moveToPoint({s.width / 2, 6});
         g.addLineToPoint({s.width / 2, s.height - 6});
         // A second moveToPoint starts a separate bar in the same path, so one strokePath paints
         // the whole plus.
         g.moveToPoint({6, s.height / 2});
         g.addLineToPoint({s.width - 6, s.height / 2});
         g.strokePath();
       }},
      {"cancel", {22, 22}, [](GraphicsContext& g, Size s) {
         stroke(g, 2);
         g.strokeEllipseInRect(Rect(1.5, 1.5, s.width - 3, s.height - 3));
         g.beginPath();
         // At size 22 each diagonal runs from 7.5 to 14.5 on both axes, about 9.9 long, which
         // nearly matches the 10-long bars of the plus.
         g.moveToPoint({7.5, 7.5});
         g.addLineToPoint({s.width - 7.5, s.height - 7.5});
         g.moveToPoint({s.width - 7.5, 7.5});
         g.addLineToPoint({7.5, s.height - 7.5});
         g.strokePath();
       }},
      {"input-bgd", {30, 30}, [](GraphicsContext& g, Size s) {
         g.setFillColor(art::hexColor(0xFFFFFF));
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 6);
         g.fillPath();
         g.setStrokeColor(art::hexColor(0xB9C2C8));
         g.setLineWidth(1);
         // Same rectangle and radius as the fill, so the border is centred on the plate's edge;
         // change both together.
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 6);
         g.strokePath();
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("todo-art", argc, argv, artwork()); }
