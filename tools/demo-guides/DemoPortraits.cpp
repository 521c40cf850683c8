/*
 * Draws made-up people from nothing but their names. A hash of the name drives looksOf, which
 * picks colours, hair and glasses, and figure paints one person from those looks at a given spot
 * and scale. Portraits and stage pictures share both steps, so a speaker looks the same in each.
 * Nothing random or stored is involved, which means that changing the hash, the tables or the
 * order of picks changes the faces.
 */
#include "demo-guides/DemoPortraits.h"

#include <cmath>
#include <stdexcept>

#include "art-common/Artwork.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

namespace {

using art::rgb;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

// looksOf casts a number to this type, so the order of the values decides who gets which hair.
enum class Hair { Short, Long, Bun, Curly, Cropped };

struct Looks {
  unsigned background, skin, hair, shirt;
  Hair style;
  bool glasses;
};

// FNV-1a: a fixed number for a name, the same on every build and machine.
uint32_t nameNumber(const std::string& name) {
  // Unsigned 32-bit arithmetic wraps by definition, and reading bytes as unsigned char gives
  // accented letters the same value whether or not plain char is signed.
  uint32_t h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return h;
}

Looks looksOf(const std::string& name) {
  static const unsigned backgrounds[] = {0x5DADE2, 0xF5B041, 0x58D68D, 0xAF7AC5, 0xEC7063, 0x48C9B0, 0xF1948A, 0x7FB3D5};
  static const unsigned skins[] = {0xF5D0B5, 0xE8B796, 0xC68E6A, 0x9C6644, 0x6B4430};
  static const unsigned hairs[] = {0x2C1E14, 0x5A3A22, 0xA0522D, 0xD9B26F, 0x1B1B1B, 0x9A9A9A};
  static const unsigned shirts[] = {0x2E4053, 0x1F618D, 0x7B241C, 0x196F3D, 0x6C3483, 0xB9770E, 0x34495E};
  uint32_t n = nameNumber(name);
  // Each call takes a remainder as its choice and then remixes n for the next one. With n = 10 and
  // count 3 it returns 1 and leaves n at 774553837, after wrapping at 32 bits. A pick added in the
  // middle would change all choices after it.
  auto pick = [&n](size_t count) {
    const size_t chosen = n % count;
    n = n / unsigned(count) + n * 2654435761u;
    return chosen;
  };
  Looks looks{};
  looks.background = backgrounds[pick(std::size(backgrounds))];
  looks.skin = skins[pick(std::size(skins))];
  looks.hair = hairs[pick(std::size(hairs))];
  looks.shirt = shirts[pick(std::size(shirts))];
  // The 5 must match the number of Hair values: a larger one would produce a style that figure's
  // switch doesn't handle.
  looks.style = Hair(pick(5));
  // One remainder in three gives glasses.
  looks.glasses = pick(3) == 0;
  return looks;
}

void disc(GraphicsContext& g, Point centre, double radius, unsigned colour) {
  g.setFillColor(rgb(colour));
  g.fillEllipseInRect(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

// One person, head and shoulders, around the head's centre; u is the head's half height.
void figure(GraphicsContext& g, Point head, double u, const Looks& looks) {
  // The parts are painted from back to front, each covering the one before, and all measures are
  // multiples of u, so a figure scales as a whole.
  const double x = head.x, y = head.y;
  // Long hair goes first, as a block wider than the head, so that neck, shirt and face cover its
  // middle and it shows at the sides.
  if (looks.style == Hair::Long) {
    g.setFillColor(rgb(looks.hair));
    g.addRoundedRect(Rect(x - 1.05 * u, y - 0.95 * u, 2.1 * u, 2.45 * u), u);
    g.fillPath();
  }
  g.setFillColor(rgb(looks.skin));
  // The neck reaches 0.3 u below the top of the shirt, so no gap opens between them.
  g.fillRect(Rect(x - 0.35 * u, y + 0.55 * u, 0.7 * u, 1.0 * u));
  g.setFillColor(rgb(looks.shirt));
  g.fillEllipseInRect(Rect(x - 1.9 * u, y + 1.25 * u, 3.8 * u, 3.0 * u));
  // The collar: the neck's opening in the shirt.
  art::fillPolygon(g, {{x - 0.42 * u, y + 1.3 * u}, {x, y + 1.85 * u}, {x + 0.42 * u, y + 1.3 * u}}, rgb(looks.skin));
  g.setFillColor(rgb(looks.skin));
  g.fillEllipseInRect(Rect(x - 0.85 * u, y - u, 1.7 * u, 2 * u));
  switch (looks.style) {
    case Hair::Curly:
      for (int i = 0; i < 9; ++i) {
        // Nine discs run along an arc over the head, from 1.05 to 1.95 pi. The sine is negative
        // there, which means upwards, and the middle disc sits 1.1 u above the head's centre.
        const double a = M_PI * (1.05 + 0.9 * i / 8.0);
        disc(g, {x + 0.85 * u * std::cos(a), y - 0.15 * u + 0.95 * u * std::sin(a)}, 0.34 * u, looks.hair);
      }
      break;
    case Hair::Bun:
      disc(g, {x, y - 1.12 * u}, 0.38 * u, looks.hair);
      // The bun is only the knot; the hair on the head itself comes from the shared case below.
      [[fallthrough]];
    case Hair::Short:
    case Hair::Long:
    case Hair::Cropped: {
      g.saveGState();
      // The hair ellipse would cover the face, so the clip keeps just its top, down to 0.3 u above
      // the centre, or 0.55 u for cropped hair. The state is restored afterwards because the eyes
      // and mouth lie below that edge.
      g.clipToRect(Rect(x - 2 * u, y - 2 * u, 4 * u, looks.style == Hair::Cropped ? 1.45 * u : 1.7 * u));
      g.setFillColor(rgb(looks.hair));
      g.fillEllipseInRect(Rect(x - 0.93 * u, y - 1.1 * u, 1.86 * u, 1.9 * u));
      g.restoreGState();
      break;
    }
  }
  for (double side : {-1.0, 1.0}) disc(g, {x + side * 0.32 * u, y + 0.05 * u}, 0.09 * u, 0x2B2B2B);
  g.setStrokeColor(rgb(0x7A3B2E));
  g.setLineWidth(0.08 * u);
  g.setLineCap(platform::LineCap::Round);
  g.beginPath();
  g.moveToPoint({x - 0.26 * u, y + 0.42 * u});
  // The control point lies lower than the two ends, which bends the line into a smile.
  g.addQuadCurveToPoint({x, y + 0.66 * u}, {x + 0.26 * u, y + 0.42 * u});
  g.strokePath();
  if (looks.glasses) {
    g.setStrokeColor(rgb(0x1C1C1C));
    g.setLineWidth(0.07 * u);
    // The rings are centred on the eyes, and their inner edges at 0.1 u from the middle are where
    // the bridge starts and ends.
    for (double side : {-1.0, 1.0}) g.strokeEllipseInRect(Rect(x + side * 0.32 * u - 0.22 * u, y - 0.17 * u, 0.44 * u, 0.44 * u));
    g.beginPath();
    g.moveToPoint({x - 0.1 * u, y + 0.02 * u});
    g.addLineToPoint({x + 0.1 * u, y + 0.02 * u});
    g.strokePath();
  }
}

// Matches only at the very start and with this capital: "Various Speakers" counts, "The Various"
// doesn't.
bool isSeveralPeople(const std::string& name) { return name.rfind("Various", 0) == 0; }

void portrait(GraphicsContext& g, Size s, const std::string& name) {
  const Looks looks = looksOf(name);
  g.setFillColor(rgb(looks.background));
  g.fillRect(Rect(0, 0, s.width, s.height));
  if (isSeveralPeople(name)) {
    const double u = s.height * 0.15;
    // The number added to the name gives each of the three their own looks. The stage picture adds
    // the same numbers, so the same three people appear there. The third is drawn last, lower and
    // slightly larger, to stand in front.
    figure(g, {s.width * 0.25, s.height * 0.42}, u, looksOf(name + " 1"));
    figure(g, {s.width * 0.75, s.height * 0.42}, u, looksOf(name + " 2"));
    figure(g, {s.width * 0.5, s.height * 0.55}, u * 1.05, looksOf(name + " 3"));
    return;
  }
  // The shirt ends 4.25 u below the head's centre, well past the bottom edge, so the picture cuts
  // it off like a bust.
  figure(g, {s.width * 0.5, s.height * 0.44}, s.height * 0.24, looks);
}

std::unique_ptr<GraphicsContext> drawnPortrait(const std::string& name, int pixels) {
  const Size size{double(pixels), double(pixels)};
  auto g = GraphicsContext::createBitmap(size, 1.0, true);
  portrait(*g, size, name);
  return g;
}

}  // namespace

void writeDemoPortrait(const std::filesystem::path& path, const std::string& name, int pixels) {
  auto image = drawnPortrait(name, pixels)->makeImage();
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

// Unlike writeDemoPortrait, this doesn't throw when no image can be made but returns an empty
// vector, which the caller has to check.
std::vector<uint8_t> demoPortraitPNG(const std::string& name, int pixels) {
  auto image = drawnPortrait(name, pixels)->makeImage();
  return image ? image->pngData() : std::vector<uint8_t>();
}

void writeDemoSpeakerStage(const std::filesystem::path& path, const std::string& name, Size s) {
  auto g = GraphicsContext::createBitmap(s, 1.0, true);
  const Looks looks = looksOf(name);
  g->drawLinearGradient({rgb(0x1B2631), rgb(0x4A235A)}, {0, 1}, {0, 0}, {0, s.height});
  // The screen behind the speaker with a chart, and a spotlight on the speaker in the person's colour.
  g->setFillColor(rgb(0xEAF2F8, 0.9));
  g->fillRect(Rect(s.width * 0.08, s.height * 0.14, s.width * 0.34, s.height * 0.46));
  for (int bar = 0; bar < 4; ++bar) {
    // As 3 and 4 share no factor, the four bars take all four heights, in an order set by the
    // name. A hash with remainder 1 gives 0.17, 0.10, 0.31 and 0.24 of the height.
    const double h = s.height * (0.1 + 0.07 * ((bar * 3 + nameNumber(name)) % 4));
    g->setFillColor(rgb(looks.background));
    g->fillRect(Rect(s.width * (0.12 + 0.07 * bar), s.height * 0.54 - h, s.width * 0.045, h));
  }
  art::fillPolygon(*g, {{s.width * 0.58, 0}, {s.width * 0.72, 0}, {s.width * 0.9, s.height * 0.86}, {s.width * 0.4, s.height * 0.86}},
                   rgb(looks.background, 0.35));
  g->setFillColor(rgb(0x5D4037));
  g->fillRect(Rect(0, s.height * 0.86, s.width, s.height * 0.14));
  const double u = s.height * 0.13;
  if (isSeveralPeople(name)) {
    // The group is spread from the middle to the right, clear of the chart on the left.
    for (int i = 0; i < 3; ++i) figure(*g, {s.width * (0.5 + 0.14 * i), s.height * 0.42}, u * 0.9, looksOf(name + " " + std::to_string(i + 1)));
  } else {
    figure(*g, {s.width * 0.65, s.height * 0.36}, u, looks);
  }
  // The lectern in front.
  g->setFillColor(rgb(0x8D6E63));
  // Painted after the people so that it hides their lower bodies; its middle, at 0.65 of the
  // width, is where a single speaker stands.
  g->fillRect(Rect(s.width * 0.56, s.height * 0.62, s.width * 0.18, s.height * 0.26));
  g->setFillColor(rgb(0xA1887F));
  g->fillRect(Rect(s.width * 0.54, s.height * 0.6, s.width * 0.22, s.height * 0.04));
  auto image = g->makeImage();
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace demoguides
