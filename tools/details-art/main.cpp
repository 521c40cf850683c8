// Draws the pictures of the detail pages' rows (rating stars, the segmented row backgrounds and the
// location glyph) into a folder (resources/images), each at scale 1 and 2. Run again after changing a
// drawing:
//   details-art resources/images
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

Color hex(unsigned rgb, double alpha = 1.0) { return art::hexColor(rgb, alpha); }

constexpr unsigned kStarGold = 0xF2B31B;
constexpr unsigned kStarOutline = 0xB8C0C6;
constexpr unsigned kAccent = 0x1E8C93;

// A five-pointed star filling the box, as a path.
void starPath(GraphicsContext& g, Size s) {
  const double cx = s.width / 2, cy = s.height / 2 + s.height * 0.04;
  const double outer = std::min(s.width, s.height) * 0.48, inner = outer * 0.45;
  g.beginPath();
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -M_PI / 2 + i * M_PI / 5;
    const platform::Point p{cx + r * std::cos(a), cy + r * std::sin(a)};
    if (i == 0) g.moveToPoint(p);
    else g.addLineToPoint(p);
  }
  g.closePath();
}

void star(GraphicsContext& g, Size s, double filledFraction, bool outlined) {
  if (filledFraction > 0) {
    g.saveGState();
    g.clipToRect(Rect(0, 0, s.width * filledFraction, s.height));
    starPath(g, s);
    g.setFillColor(hex(kStarGold));
    g.fillPath();
    g.restoreGState();
  }
  if (outlined) {
    starPath(g, s);
    g.setStrokeColor(filledFraction >= 1 ? hex(0xD99A0B) : hex(kStarOutline));
    g.setLineWidth(std::max(1.0, s.width / 16));
    g.setLineJoin(platform::LineJoin::Round);
    g.strokePath();
  }
}

void segment(GraphicsContext& g, Size s, Color border, Color fill) {
  g.setFillColor(border);
  g.addRoundedRect(Rect(0, 0, s.width, s.height), 6);
  g.fillPath();
  g.setFillColor(fill);
  g.addRoundedRect(Rect(1, 1, s.width - 2, s.height - 2), 5);
  g.fillPath();
}

std::vector<Art> artwork() {
  return {
      {"star_small_filled", {16, 16}, [](GraphicsContext& g, Size s) { star(g, s, 1, true); }},
      {"star_small_half", {16, 16}, [](GraphicsContext& g, Size s) { star(g, s, 0.5, true); }},
      {"star_small_empty", {16, 16}, [](GraphicsContext& g, Size s) { star(g, s, 0, true); }},
      {"star_large_filled", {30, 30}, [](GraphicsContext& g, Size s) { star(g, s, 1, true); }},
      {"star_large_empty", {30, 30}, [](GraphicsContext& g, Size s) {
         starPath(g, s);
         g.setFillColor(Color(1, 1, 1, 0.15));
         g.fillPath();
         star(g, s, 0, true);
       }},
      {"segmented-button-bgd-highlight", {64, 24},
       [](GraphicsContext& g, Size s) { segment(g, s, hex(0xB9C2C8), hex(0xE3E8EB)); }},
      {"segmented-button-bgd-empty", {64, 24},
       [](GraphicsContext& g, Size s) { segment(g, s, hex(0xE1E5E8), hex(0xF6F7F8)); }},
      {"snow-button-icon-location", {24, 24}, [](GraphicsContext& g, Size s) { art::mapPin(g, s, hex(kAccent)); }},
      // The callout's button that opens a pin's page: a round chevron.
      {"gmaps-disclosure", {24, 24}, [](GraphicsContext& g, Size s) { art::roundDisclosure(g, s, hex(kAccent), 2.2); }},
      {"segmented-button-divider-pixel", {1, 1},
       [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0xE6EAED));
         g.fillRect(Rect(0, 0, s.width, s.height));
       }},
      // The grid's stand-in for a POI without a picture: a simple photo glyph.
      {"grid_photo_placeholder", {48, 40}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(hex(0xB8C0C6));
         g.setLineWidth(2);
         g.addRoundedRect(Rect(2, 6, s.width - 4, s.height - 8), 4);
         g.strokePath();
         g.setFillColor(hex(0xB8C0C6));
         g.fillEllipseInRect(Rect(s.width / 2 - 8, s.height / 2 - 6, 16, 16));
         g.fillRect(Rect(8, 2, 10, 5));
       }},
      // The round frame over a speaker's portrait: the corners outside the circle in the header's colour.
      {"speaker-portrait-mask", {60, 60}, [](GraphicsContext& g, Size s) {
         g.setFillColor(hex(0x2B3237));
         g.beginPath();
         g.addRect(Rect(0, 0, s.width, s.height));
         g.addEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
         g.eoFillPath();
         g.setStrokeColor(Color(1, 1, 1, 0.6));
         g.setLineWidth(1.5);
         g.strokeEllipseInRect(Rect(1.5, 1.5, s.width - 3, s.height - 3));
       }},
      // A track's colour swatch is this box tinted; the cover adds the light edge over it.
      {"track-tooltip-box", {13, 13}, [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::whiteColor());
         g.addRoundedRect(Rect(0, 0, s.width, s.height), 3);
         g.fillPath();
       }},
      {"track-tooltip-box-cover", {13, 13}, [](GraphicsContext& g, Size s) {
         g.setStrokeColor(Color(1, 1, 1, 0.5));
         g.setLineWidth(1);
         g.addRoundedRect(Rect(0.5, 0.5, s.width - 1, s.height - 1), 3);
         g.strokePath();
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("details-art", argc, argv, artwork()); }
