#pragma once
// What the demo's drawings share: a canvas measured in fractions of the picture (one drawing serves any
// size), a fixed sequence of numbers to scatter things the same way on every build, and the writing of
// one drawing to a PNG file.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

// Drawings are made in fractions of the picture, so that one drawing serves any size.
struct Canvas {
  platform::GraphicsContext& g;
  platform::Size s;
  platform::Point at(double x, double y) const { return {x * s.width, y * s.height}; }
  platform::Rect box(double x, double y, double w, double h) const { return platform::Rect(x * s.width, y * s.height, w * s.width, h * s.height); }
  void polygon(const std::vector<std::pair<double, double>>& points, unsigned colour, double alpha = 1) const {
    std::vector<platform::Point> scaled;
    for (const auto& [x, y] : points) scaled.push_back(at(x, y));
    art::fillPolygon(g, scaled, art::rgb(colour, alpha));
  }
  void rect(double x, double y, double w, double h, unsigned colour, double alpha = 1) const {
    g.setFillColor(art::rgb(colour, alpha));
    g.fillRect(box(x, y, w, h));
  }
  void disc(double x, double y, double radius, unsigned colour, double alpha = 1) const {
    g.setFillColor(art::rgb(colour, alpha));
    double r = radius * s.height;
    g.fillEllipseInRect(platform::Rect(x * s.width - r, y * s.height - r, 2 * r, 2 * r));
  }
  void gradient(double top, double bottom, unsigned from, unsigned to) const {
    g.saveGState();
    g.clipToRect(box(0, top, 1, bottom - top));
    g.drawLinearGradient({art::rgb(from), art::rgb(to)}, {0, 1}, at(0, top), at(0, bottom));
    g.restoreGState();
  }
  // A line of hills or mountains from the left edge to the right through the given peaks, down to y = base.
  void ridge(const std::vector<std::pair<double, double>>& peaks, double base, unsigned colour, double alpha = 1) const {
    std::vector<std::pair<double, double>> points = {{0, base}};
    points.insert(points.end(), peaks.begin(), peaks.end());
    points.push_back({1, base});
    polygon(points, colour, alpha);
  }
  void stroke(const std::vector<std::pair<double, double>>& points, unsigned colour, double width, double alpha = 1) const {
    g.setStrokeColor(art::rgb(colour, alpha));
    g.setLineWidth(width * s.height);
    g.setLineCap(platform::LineCap::Round);
    g.setLineJoin(platform::LineJoin::Round);
    g.beginPath();
    g.moveToPoint(at(points.front().first, points.front().second));
    for (size_t i = 1; i < points.size(); ++i) g.addLineToPoint(at(points[i].first, points[i].second));
    g.strokePath();
  }
};

// A small fixed sequence of numbers in [0, 1): stars, windows and ripples placed the same on every build.
struct Scatter {
  unsigned state;
  double next() {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xffff) / 65536.0;
  }
};

// Draws at scale 1 into a new picture of that size and writes it; throws std::runtime_error when it cannot.
inline void writeDrawing(const std::filesystem::path& path, platform::Size size, bool opaque,
                         const std::function<void(const Canvas&)>& drawing) {
  auto g = platform::GraphicsContext::createBitmap(size, 1.0, opaque);
  drawing(Canvas{*g, size});
  auto image = g->makeImage();
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace demoguides
