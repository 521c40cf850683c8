// Draws the pictures of the indoor map (its grid background, the pin, the callout's bubble, arrow and
// disclosure button) into a folder (resources/images), each at scale 1 and 2. Run again after changing a
// drawing:
//   map-art resources/images
#include <cmath>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

using art::rgb;

// Draws five pictures for the indoor map from plain drawing functions, which main lists with their
// names and sizes and passes to the shared writer. Each function scales from the size it is given,
// partly with fixed margins that leave room for shadows and line widths. Shadow and colours stay
// set on the context until changed, so the order of calls within a function matters.
void pin(GraphicsContext& g, Size s) {
  // A drop with its point at the bottom middle, a white dot in its head.
  double r = s.width / 2 - 1.5;
  // At 24 by 34 the radius is 10.5 and the head's centre is (12, 12), leaving 1.5 points free at
  // the sides and top.
  Point head{s.width / 2, r + 1.5};
  g.setShadow({0, 1}, 2, rgb(0x000000, 0.35));
  g.setFillColor(rgb(0xD64541));
  g.beginPath();
  g.moveToPoint({s.width / 2, s.height - 1});
  g.addCurveToPoint({s.width / 2 - r * 0.35, s.height - 9}, {head.x - r, head.y + r * 0.9}, {head.x - r, head.y});
  // Joins the head's leftmost point to its rightmost over the top, between the two curves that
  // meet at the tip.
  g.addArc(head, r, M_PI, 0, true);
  g.addCurveToPoint({head.x + r, head.y + r * 0.9}, {s.width / 2 + r * 0.35, s.height - 9}, {s.width / 2, s.height - 1});
  g.closePath();
  g.fillPath();
  // Switched off so that the white dot casts no shadow on the head.
  g.setShadow({0, 0}, 0, Color::clearColor());
  g.setFillColor(rgb(0xFFFFFF));
  g.fillEllipseInRect(Rect(head.x - r * 0.4, head.y - r * 0.4, r * 0.8, r * 0.8));
}

void bubble(GraphicsContext& g, Size s) {
  Rect body(3, 2, s.width - 6, s.height - 5);
  g.setShadow({0, 1}, 3, rgb(0x000000, 0.3));
  g.setFillColor(rgb(0xFFFFFF));
  g.addRoundedRect(body, 9);
  g.fillPath();
  g.setShadow({0, 0}, 0, Color::clearColor());
  g.setStrokeColor(rgb(0xB8C0C7));
  g.setLineWidth(1);
  // Inset by half the line width, with the radius cut from 9 to 8.5 to match, so the border
  // follows the fill's edge from inside.
  g.addRoundedRect(body.insetBy(0.5, 0.5), 8.5);
  g.strokePath();
}

void arrow(GraphicsContext& g, Size s) {
  g.setFillColor(rgb(0xFFFFFF));
  g.beginPath();
  g.moveToPoint({0, 0});
  g.addLineToPoint({s.width, 0});
  g.addLineToPoint({s.width / 2, s.height});
  g.closePath();
  g.fillPath();
  g.setStrokeColor(rgb(0xB8C0C7));
  g.setLineWidth(1);
  // Only the two slanting sides are stroked; the top stays open so no line parts the arrow from
  // what it joins.
  g.beginPath();
  g.moveToPoint({0.5, 0});
  g.addLineToPoint({s.width / 2, s.height - 0.5});
  g.addLineToPoint({s.width - 0.5, 0});
  g.strokePath();
}

void disclosure(GraphicsContext& g, Size s) { art::roundDisclosure(g, s, rgb(0x2E86C1), 2.5); }

void grid(GraphicsContext& g, Size s) {
  g.setFillColor(rgb(0xE9ECEE));
  g.fillRect(Rect(0, 0, s.width, s.height));
  g.setStrokeColor(rgb(0xD3D8DC));
  g.setLineWidth(1);
  g.beginPath();
  // Lines run along the top and left edges only. Repeated tiles supply the other two sides, where
  // lines here would double them.
  g.moveToPoint({0, 0.5});
  g.addLineToPoint({s.width, 0.5});
  g.moveToPoint({0.5, 0});
  g.addLineToPoint({0.5, s.height});
  g.strokePath();
}

}  // namespace

int main(int argc, char** argv) {
  return art::writeArtwork("map-art", argc, argv,
                           {
                               {"google_marker", {24, 34}, pin},
                               {"map-annotation-bgd", {67, 45}, bubble},
                               {"map-annotation-arrow", {24, 12}, arrow},
                               {"map-callout-disclosure", {29, 29}, disclosure},
                               {"grid_pattern", {24, 24}, grid},
                           });
}
