/*
 * Draws sponsor banners and exhibitor logos with the same simple white marks. Each writer picks
 * colours by number, wrapping round its table, and hands writeDrawing a function that paints on
 * the canvas, background first. Shapes are mostly placed as fractions of the canvas, while the
 * banner's text boxes and the font sizes are fixed numbers that belong to the drawing's size.
 */
#include "demo-guides/DemoSponsorArt.h"

#include <cmath>
#include <vector>

#include "demo-guides/DemoCanvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"

namespace fs = std::filesystem;

namespace demoguides {

namespace {

struct Brand {
  const char* name;
  const char* line;
  unsigned dark, light;
};

const std::vector<Brand>& sponsorBrands() {
  // Built once on the first call and kept until the program ends, so the references callers hold
  // stay valid.
  static const std::vector<Brand> brands = {
      {"Tidewater Cloud", "Hosting the festival's guide", 0x1B4F72, 0x2E86C1},
      {"Ember Coffee Co.", "Fuelling every session", 0x6E2C00, 0xBA4A00},
      {"Kiln & Quartz", "Design tools for makers", 0x145A32, 0x239B56},
  };
  return brands;
}

const unsigned kLogoColours[] = {0x2E86C1, 0x17A589, 0xCA6F1E, 0x7D3C98, 0xC0392B, 0x2C3E50};

// A mark in white, a square of side `size` (a fraction of the height) at x, y: a triangle, a ring or a
// diamond, by index.
void mark(const Canvas& c, double x, double y, double size, size_t index) {
  // The side comes from the height alone, which keeps the mark square on a wide banner. On 640 by
  // 100, x 0.04, y 0.25 and size 0.5 give a square of 50 at 25.6, 25.
  const double side = size * c.s.height, left = x * c.s.width, top = y * c.s.height;
  c.g.setFillColor(art::rgb(0xFFFFFF));
  c.g.beginPath();
  switch (index % 3) {
    case 0:
      c.g.moveToPoint({left, top + side});
      c.g.addLineToPoint({left + side / 2, top});
      c.g.addLineToPoint({left + side, top + side});
      break;
    case 1:
      // The inner circle is centred, with margins of 0.3, 0.4 and 0.3 of the side. The even-odd
      // fill below turns it into a hole; a plain winding fill could paint it solid.
      c.g.addEllipseInRect(platform::Rect(left, top, side, side));
      c.g.addEllipseInRect(platform::Rect(left + side * 0.3, top + side * 0.3, side * 0.4, side * 0.4));
      break;
    default:
      c.g.moveToPoint({left + side / 2, top});
      c.g.addLineToPoint({left + side, top + side / 2});
      c.g.addLineToPoint({left + side / 2, top + side});
      c.g.addLineToPoint({left, top + side / 2});
      break;
  }
  c.g.closePath();
  c.g.eoFillPath();
}

// Takes the first character of each word and keeps two at most: "Ember Coffee Co." gives "EC" and
// "Kiln & Quartz" gives "K&". Repeated spaces add nothing, and an empty name gives an empty
// string.
std::string initials(const std::string& name) {
  std::string letters;
  bool start = true;
  for (char ch : name) {
    if (start && ch != ' ') letters += ch;
    start = ch == ' ';
  }
  return letters.substr(0, 2);
}

}  // namespace

void writeDemoSponsorBanner(const fs::path& path, int sponsor) {
  const auto& brands = sponsorBrands();
  // Sponsors count from 1, and lower numbers are raised to 1 before the subtraction. With three
  // brands, sponsor 3 gets the last and sponsor 4 the first again.
  const Brand& brand = brands[size_t(std::max(1, sponsor) - 1) % brands.size()];
  writeDrawing(path, {640, 100}, true, [&](const Canvas& c) {
    c.g.drawLinearGradient({art::rgb(brand.dark), art::rgb(brand.light)}, {0, 1}, c.at(0, 0), c.at(1, 0));
    // Soft rings to the right give the banner depth.
    for (int ring = 0; ring < 4; ++ring) c.disc(0.9, 0.5, 0.9 + ring * 0.5, 0xFFFFFF, 0.05);
    mark(c, 0.04, 0.25, 0.5, size_t(sponsor - 1));
    platform::TextStyle title;
    title.font = platform::Font::boldSystemFontOfSize(34);
    title.color = art::rgb(0xFFFFFF);
    // The text starts at 120, clear of the mark, which ends near 76. The title's box ends at 56,
    // exactly where the second line's begins.
    platform::TextLayout::drawInRect(c.g, brand.name, title, platform::Rect(120, 12, 500, 44));
    platform::TextStyle line;
    line.font = platform::Font::systemFontOfSize(24);
    line.color = art::rgb(0xFFFFFF, 0.85);
    platform::TextLayout::drawInRect(c.g, brand.line, line, platform::Rect(120, 56, 500, 32));
  });
}

void writeDemoExhibitorLogo(const fs::path& path, const std::string& name, size_t index) {
  // The divisor is the table's own length, so colours can be added freely; with six, index 6
  // starts over.
  const unsigned colour = kLogoColours[index % (sizeof kLogoColours / sizeof kLogoColours[0])];
  writeDrawing(path, {120, 120}, true, [&](const Canvas& c) {
    c.rect(0, 0, 1, 1, 0xFFFFFF);
    c.g.beginPath();
    c.g.addRoundedRect(c.box(0.08, 0.08, 0.84, 0.84), 20);
    c.g.setFillColor(art::rgb(colour));
    c.g.fillPath();
    mark(c, 0.18, 0.2, 0.22, index);
    // The label's box begins at 0.42 of the height, right where the mark above it ends (0.2 +
    // 0.22).
    art::centredLabel(c.g, initials(name), c.box(0.1, 0.42, 0.8, 0.4), 40, art::rgb(0xFFFFFF));
  });
}

}  // namespace demoguides
