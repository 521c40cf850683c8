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

// The application's mark: a kestrel's wings over a guide's open page, white on a disc of the colour.
inline void brandMark(platform::GraphicsContext& g, const platform::Rect& disc, const platform::Color& colour) {
  g.setFillColor(colour);
  g.fillEllipseInRect(disc);
  // Drawn on a 60-point plate around (30, 31); scaled so that it keeps clear of the disc's edge.
  const double k = disc.size.width / 46;
  const platform::Point c{disc.origin.x + disc.size.width / 2, disc.origin.y + disc.size.height / 2};
  auto at = [&](double x, double y) { return platform::Point{c.x + (x - 30) * k, c.y + (y - 31) * k}; };
  g.saveGState();
  g.setStrokeColor(platform::Color::whiteColor());
  g.setLineWidth(3.4 * k);
  g.setLineCap(platform::LineCap::Round);
  g.setLineJoin(platform::LineJoin::Round);
  g.beginPath();
  g.moveToPoint(at(15, 24));
  g.addQuadCurveToPoint(at(22, 14), at(30, 22));
  g.addQuadCurveToPoint(at(38, 14), at(45, 24));
  g.strokePath();
  fillPolygon(g, {at(15, 31), at(30, 35), at(45, 31), at(45, 44), at(30, 48), at(15, 44)}, platform::Color::whiteColor());
  g.setStrokeColor(colour);
  g.setLineWidth(1.6 * k);
  g.beginPath();
  g.moveToPoint(at(30, 36));
  g.addLineToPoint(at(30, 47));
  g.strokePath();
  g.restoreGState();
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
