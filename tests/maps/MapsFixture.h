#pragma once
// A phone screen with a guide open whose maps are written as a test asks: pictures of a size and colour,
// tile pyramids whose tiles each carry a colour of their own (so a snapshot shows which tile drew where),
// regions and the places they stand for.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Sandbox.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/ScreenFixture.h"

namespace maps_test {

inline constexpr const char* kProduct = "maps";
inline constexpr int kGuideId = 7;

inline std::filesystem::path guideFolder() { return platform::Sandbox::documents() / kProduct; }

inline void writeSolidPicture(const std::filesystem::path& path, double width, double height, const platform::Color& color) {
  std::filesystem::create_directories(path.parent_path());
  auto context = platform::GraphicsContext::createBitmap({width, height}, 1.0, true);
  context->setFillColor(color);
  context->fillRect(platform::Rect(0, 0, width, height));
  context->makeImage()->writePNG(path);
}

// The colour of a tile: red = level, green = column, blue = row (times 40, so that they read apart).
inline platform::Color tileColor(int level, int column, int row) {
  return platform::Color::fromRGB255(40 * level + 20, 40 * column + 20, 40 * row + 20);
}

// Every tile of a pyramid beside <folder>/<base>.png, with its own colour; the picture itself is not written.
inline void writeTilePyramid(const std::string& base, int levels, int tileSize, int width, int height) {
  for (int level = 0; level < levels; ++level) {
    double span = double(tileSize) * double(1 << level);
    int columns = int(std::ceil(width / span)), rows = int(std::ceil(height / span));
    for (int c = 0; c < columns; ++c) {
      for (int r = 0; r < rows; ++r) {
        char name[128];
        std::snprintf(name, sizeof name, "%s_%06d_%06d_%06d.png", base.c_str(), level, c, r);
        writeSolidPicture(guideFolder() / name, tileSize, tileSize, tileColor(level, c, r));
      }
    }
  }
}

class MapsFixture : public support::ScreenFixture {
 protected:
  support::GuideBuilder builder = support::installedGuide(kProduct, kGuideId, "Maps Guide");
  support::GuideFixture guide;

  void openGuide() {
    builder.write();
    guide.openInstalledGuide(kProduct, kGuideId);
  }
};

// Reads one pixel of a picture at a point (scale taken into account) as 0-255 components.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline Rgb pixelAt(const platform::Image& image, double x, double y) {
  platform::Color c = image.colorAtPixel(int(x * image.scale()), int(y * image.scale()));
  return {int(std::lround(c.red() * 255)), int(std::lround(c.green() * 255)), int(std::lround(c.blue() * 255))};
}
inline Rgb rgbOf(const platform::Color& c) {
  return {int(std::lround(c.red() * 255)), int(std::lround(c.green() * 255)), int(std::lround(c.blue() * 255))};
}
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

}  // namespace maps_test
