#pragma once
// What the drawing tools share: a picture is a name, a size in points and a drawing; each is written at
// scale 1 and 2 ("name.png" and "name@2x.png") into the folder named on the command line.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

namespace art {

// A colour from its 0xRRGGBB value.
inline platform::Color hexColor(unsigned rgb, double alpha = 1.0) {
  return platform::Color::fromRGB255((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
}

inline platform::Color rgb(unsigned value, double alpha = 1.0) { return hexColor(value, alpha); }

// A map pin: a round head with a hole over a point, centred in a box of about 24 points.
inline void mapPin(platform::GraphicsContext& g, platform::Size s, const platform::Color& colour) {
  g.setFillColor(colour);
  g.fillEllipseInRect(platform::Rect(s.width / 2 - 7, 3, 14, 14));
  g.beginPath();
  g.moveToPoint({s.width / 2 - 6, 13});
  g.addLineToPoint({s.width / 2, s.height - 2});
  g.addLineToPoint({s.width / 2 + 6, 13});
  g.closePath();
  g.fillPath();
  g.setFillColor(platform::Color::whiteColor());
  g.fillEllipseInRect(platform::Rect(s.width / 2 - 3, 7, 6, 6));
}

// A closed shape through the points, filled.
inline void fillPolygon(platform::GraphicsContext& g, const std::vector<platform::Point>& points, const platform::Color& colour) {
  if (points.empty()) return;
  g.beginPath();
  g.moveToPoint(points.front());
  for (size_t i = 1; i < points.size(); ++i) g.addLineToPoint(points[i]);
  g.closePath();
  g.setFillColor(colour);
  g.fillPath();
}

// Text centred in a rectangle, in the system font of that size.
inline void centredLabel(platform::GraphicsContext& g, const std::string& text, const platform::Rect& r, double size,
                         const platform::Color& colour, bool bold = true) {
  platform::TextStyle style;
  style.font = bold ? platform::Font::boldSystemFontOfSize(size) : platform::Font::systemFontOfSize(size);
  style.color = colour;
  style.alignment = platform::TextAlignment::Center;
  platform::Size box = platform::TextLayout::boundingSize(text, style, {r.size.width, 0});
  platform::TextLayout::drawInRect(g, text, style,
                                   platform::Rect(r.origin.x, r.origin.y + (r.size.height - box.height) / 2, r.size.width, box.height));
}

struct Art {
  std::string name;
  platform::Size size;
  std::function<void(platform::GraphicsContext&, platform::Size)> draw;
};

// A round button with a white chevron pointing right: the callouts' "open this place's page" button.
inline void roundDisclosure(platform::GraphicsContext& g, platform::Size s, const platform::Color& fill,
                            double lineWidth) {
  g.setFillColor(fill);
  g.fillEllipseInRect(platform::Rect(1, 1, s.width - 2, s.height - 2));
  g.setStrokeColor(platform::Color::whiteColor());
  g.setLineWidth(lineWidth);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
  g.beginPath();
  g.moveToPoint({s.width * 0.42, s.height * 0.3});
  g.addLineToPoint({s.width * 0.62, s.height * 0.5});
  g.addLineToPoint({s.width * 0.42, s.height * 0.7});
  g.strokePath();
}

inline int writeArtwork(const char* tool, int argc, char** argv, const std::vector<Art>& artwork) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", tool);
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  for (const auto& art : artwork) {
    for (int scale : {1, 2}) {
      auto g = platform::GraphicsContext::createBitmap(art.size, scale);
      art.draw(*g, art.size);
      std::string file = art.name + (scale == 2 ? "@2x" : "") + ".png";
      if (!g->makeImage()->writePNG(out / file)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace art
