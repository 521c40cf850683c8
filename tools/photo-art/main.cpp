// Draws the pictures of the photo screens into a folder (resources/images), each at scale 1 and 2: the
// viewer's previous, next and full-screen controls, its context-menu button on the dark bar, and the
// drawer's save ("download") and add-photo ("camera") icons. Run again after changing a drawing:
//   photo-art resources/images
#include <tuple>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

void pen(GraphicsContext& g, double width, const Color& color = Color::whiteColor()) {
  g.setStrokeColor(color);
  g.setLineWidth(width);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
}

// A chevron pointing left or right in the middle of the picture.
void chevron(GraphicsContext& g, Size s, bool right) {
  pen(g, 3);
  const double cx = s.width / 2, cy = s.height / 2, d = s.height * 0.22;
  g.beginPath();
  g.moveToPoint({cx + (right ? -d / 2 : d / 2), cy - d});
  g.addLineToPoint({cx + (right ? d / 2 : -d / 2), cy});
  g.addLineToPoint({cx + (right ? -d / 2 : d / 2), cy + d});
  g.strokePath();
}

std::vector<art::Art> artwork() {
  return {
      {"photo-previous", {30, 30}, [](GraphicsContext& g, Size s) { chevron(g, s, false); }},
      {"photo-next", {30, 30}, [](GraphicsContext& g, Size s) { chevron(g, s, true); }},
      // Four corners pointing out: the full screen.
      {"photo-maximize", {30, 30},
       [](GraphicsContext& g, Size) {
         pen(g, 2.5);
         const double a = 7, b = 23, l = 6;
         for (auto [x, y, dx, dy] : {std::tuple{a, a, 1.0, 1.0}, std::tuple{b, a, -1.0, 1.0}, std::tuple{a, b, 1.0, -1.0},
                                     std::tuple{b, b, -1.0, -1.0}}) {
           g.beginPath();
           g.moveToPoint({x + dx * l, y});
           g.addLineToPoint({x, y});
           g.addLineToPoint({x, y + dy * l});
           g.strokePath();
         }
       }},
      // Three dots on the dark bar of the viewer.
      {"theater_context_icon", {30, 30},
       [](GraphicsContext& g, Size s) {
         g.setFillColor(Color::whiteColor());
         for (int i = -1; i <= 1; ++i) g.fillEllipseInRect(Rect(s.width / 2 - 2.5 + i * 8, s.height / 2 - 2.5, 5, 5));
       }},
      // An arrow down into a tray.
      {"download", {24, 24},
       [](GraphicsContext& g, Size) {
         pen(g, 2, art::hexColor(0xFFFFFF));
         g.beginPath();
         g.moveToPoint({12, 3});
         g.addLineToPoint({12, 15});
         g.moveToPoint({7, 10});
         g.addLineToPoint({12, 15});
         g.addLineToPoint({17, 10});
         g.moveToPoint({4, 16});
         g.addLineToPoint({4, 20});
         g.addLineToPoint({20, 20});
         g.addLineToPoint({20, 16});
         g.strokePath();
       }},
      // A camera body with its lens.
      {"camera", {24, 24},
       [](GraphicsContext& g, Size) {
         pen(g, 1.8);
         g.beginPath();
         g.addRoundedRect(Rect(3, 7, 18, 12), 2.5);
         g.strokePath();
         g.beginPath();
         g.moveToPoint({8, 7});
         g.addLineToPoint({9.5, 4.5});
         g.addLineToPoint({14.5, 4.5});
         g.addLineToPoint({16, 7});
         g.strokePath();
         g.strokeEllipseInRect(Rect(8.5, 9.5, 7, 7));
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("photo-art", argc, argv, artwork()); }
