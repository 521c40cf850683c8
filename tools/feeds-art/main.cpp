// Draws the pictures of the message screens into a folder (resources/images), each at scale 1 and 2: the
// read and unread marks of the message screen's toggle and the small mark at the end of a message and of
// an inbox list. Run again after changing a drawing:
//   feeds-art resources/images
#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"

using platform::GraphicsContext;
using platform::Rect;
using platform::Size;

namespace {

// An envelope in a round plate: open and grey once read, closed with a blue dot while unread.
void envelopeBadge(GraphicsContext& g, Size s, bool read) {
  const double w = s.width, h = s.height;
  g.setFillColor(read ? art::hexColor(0xE3E7EA) : art::hexColor(0xDCEBFA));
  g.beginPath();
  g.addEllipseInRect(Rect(2, 2, w - 4, h - 4));
  g.fillPath();
  const Rect body(w * 0.24, h * 0.36, w * 0.52, h * 0.34);
  g.setFillColor(art::hexColor(0xFFFFFF));
  g.fillRect(body);
  g.setStrokeColor(read ? art::hexColor(0x8A959E) : art::hexColor(0x2F7FD8));
  g.setLineWidth(1.6);
  g.setLineJoin(platform::LineJoin::Round);
  g.strokeRect(body);
  g.beginPath();
  if (read) {
    // The flap open above the body.
    g.moveToPoint({body.minX(), body.minY()});
    g.addLineToPoint({w / 2, h * 0.18});
    g.addLineToPoint({body.maxX(), body.minY()});
  } else {
    g.moveToPoint({body.minX(), body.minY()});
    g.addLineToPoint({w / 2, body.minY() + body.size.height * 0.55});
    g.addLineToPoint({body.maxX(), body.minY()});
  }
  g.strokePath();
  if (!read) {
    g.setFillColor(art::hexColor(0x2F7FD8));
    g.beginPath();
    g.addEllipseInRect(Rect(w * 0.66, h * 0.16, w * 0.2, h * 0.2));
    g.fillPath();
  }
}

std::vector<art::Art> artwork() {
  return {
      {"read-badge", {44, 44}, [](GraphicsContext& g, Size s) { envelopeBadge(g, s, true); }},
      {"unread-badge", {44, 44}, [](GraphicsContext& g, Size s) { envelopeBadge(g, s, false); }},
      {"end-of-message", {24, 24},
       [](GraphicsContext& g, Size s) {
         g.setFillColor(art::hexColor(0x9AA5AE, 0.8));
         for (int i = 0; i < 3; ++i) {
           g.beginPath();
           g.addEllipseInRect(Rect(s.width / 2 - 8 + i * 7 - 1.5, s.height / 2 - 1.5, 3, 3));
           g.fillPath();
         }
       }},
  };
}

}  // namespace

int main(int argc, char** argv) { return art::writeArtwork("feeds-art", argc, argv, artwork()); }
