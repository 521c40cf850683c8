/*
 * Draws four fixed landscapes from gradients, waves, discs and rectangles, and saves each as a PNG
 * named after its entry in the list. Shapes paint over what is already there, so each drawing goes
 * from the back to the front. The coordinates are written for an 800 by 600 canvas with y growing
 * downwards.
 */
#include "exe/DemoPictures.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/PrivateFolders.h"

namespace kestroval {

namespace {

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;

constexpr platform::Size kDemoPictureSize{800, 600};

// Takes 0xRRGGBB: 0xF29E4C gives 242, 158, 76.
Color rgb(unsigned value) { return Color::fromRGB255((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff); }

void sky(GraphicsContext& g, unsigned top, unsigned bottom, double horizon) {
  g.drawLinearGradient({rgb(top), rgb(bottom)}, {0, 1}, {0, 0}, {0, horizon});
}

// The crest swings between `base - height` and `base`, with `waves` full periods across the
// picture and `phase` in radians. A base of 330 and a height of 200 keep it between y 130 and 330.
void hills(GraphicsContext& g, unsigned colour, double base, double height, double waves, double phase) {
  g.setFillColor(rgb(colour));
  g.beginPath();
  g.moveToPoint({0, kDemoPictureSize.height});
  for (int x = 0; x <= 800; x += 10) {
    g.addLineToPoint({static_cast<double>(x), base - height * (0.5 + 0.5 * std::sin(x / 800.0 * waves * 2 * M_PI + phase))});
  }
  g.addLineToPoint({kDemoPictureSize.width, kDemoPictureSize.height});
  g.fillPath();
}

void disc(GraphicsContext& g, unsigned colour, double x, double y, double r) {
  g.setFillColor(rgb(colour));
  g.fillEllipseInRect(Rect(x - r, y - r, 2 * r, 2 * r));
}

struct DemoPicture {
  const char* name;
  std::function<void(GraphicsContext&)> draw;
};

std::vector<DemoPicture> demoPictures() {
  return {
      {"harbour-at-dusk", [](GraphicsContext& g) {
         sky(g, 0x2B2F6B, 0xF29E4C, 380);
         disc(g, 0xFFD27A, 560, 330, 60);
         g.setFillColor(rgb(0x1C3F5E));
         g.fillRect(Rect(0, 380, 800, 220));
         // Five boats, 130 apart: each 70 by 50 block ends at 330 + 50 = 380, where the water
         // begins.
         for (int i = 0; i < 5; ++i) {
           g.setFillColor(rgb(0x10202E));
           g.fillRect(Rect(90 + i * 130, 330, 70, 50));
           g.fillRect(Rect(120 + i * 130, 250, 6, 80));
         }
       }},
      {"mountain-lake", [](GraphicsContext& g) {
         sky(g, 0x6FB7E9, 0xD8EEF9, 330);
         hills(g, 0x8A9BB0, 330, 200, 1.5, 0.3);
         hills(g, 0x4E7A5A, 390, 90, 3, 1.2);
         g.setFillColor(rgb(0x3E7FAF));
         g.fillRect(Rect(0, 420, 800, 180));
       }},
      {"city-at-night", [](GraphicsContext& g) {
         sky(g, 0x05070F, 0x1D2346, 600);
         disc(g, 0xF4F1D0, 650, 110, 40);
         for (int i = 0; i < 12; ++i) {
           // The remainder runs through 0, 2, 4, 1, 3, so the heights repeat as 160, 240, 320,
           // 200, 280.
           const double height = 160 + 40 * ((i * 7) % 5);
           g.setFillColor(rgb(0x11151F));
           g.fillRect(Rect(i * 68, 600 - height, 60, height));
           g.setFillColor(rgb(0xF7D36B));
           // Three columns and two rows, the first row 20 below the roof; w = 4 is the middle
           // column of the second row.
           for (int w = 0; w < 6; ++w) g.fillRect(Rect(i * 68 + 10 + (w % 3) * 16, 620 - height + (w / 3) * 40, 8, 12));
         }
       }},
      {"meadow", [](GraphicsContext& g) {
         sky(g, 0x9AD0F5, 0xF3FAFF, 300);
         disc(g, 0xFFF3B0, 150, 110, 50);
         hills(g, 0x7CB342, 330, 60, 2, 0);
         hills(g, 0x558B2F, 430, 50, 3, 2);
         // The multipliers scatter the dots without a random source, so each run draws the same
         // meadow: i = 1 lands at 117, 523.
         for (int i = 0; i < 40; ++i) disc(g, i % 2 ? 0xFFFFFF : 0xF06292, 20 + (i * 97) % 780, 470 + (i * 53) % 120, 5);
       }},
  };
}

}  // namespace

bool DemoPictures::writeInto(const std::filesystem::path& folder) {
  if (!platform::PrivateFolders::make(folder)) return false;
  std::error_code ec;
  for (const auto& picture : demoPictures()) {
    const auto file = folder / (std::string(picture.name) + ".png");
    // A file already there is kept whatever it holds, so a changed drawing does not reach a folder
    // filled earlier.
    if (std::filesystem::exists(file, ec)) continue;
    auto g = GraphicsContext::createBitmap(kDemoPictureSize, 1, true);
    picture.draw(*g);
    // Pictures written before a failure stay, and a later call skips them.
    if (!g->makeImage()->writePNG(file)) return false;
  }
  return true;
}

}  // namespace kestroval
