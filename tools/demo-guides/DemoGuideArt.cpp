/*
 * Draws a cover and an icon for each known demo guide and writes them as PNG files. A table maps
 * the product identifier to a pair of drawing functions; the public writers look the pair up and
 * hand one function to writeDrawing, which calls it with a canvas. Drawings paint from back to
 * front, so the order of calls decides what hides what: sky, hills, buildings, then water or
 * ground over their feet. Positions are fractions of the picture, while disc radii and stroke
 * widths are fractions of its height. Scattered details come from fixed seeds.
 */
#include "demo-guides/DemoGuideArt.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "art-common/Artwork.h"
#include "demo-guides/DemoCanvas.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace fs = std::filesystem;
using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace demoguides {

namespace {

using art::rgb;

// Short light strokes on water between two heights.
void ripples(const Canvas& c, double top, double bottom, unsigned seed, unsigned colour, double alpha) {
  // The seed alone fixes the pattern, so each cover passes its own.
  Scatter r{seed};
  for (int i = 0; i < 26; ++i) {
    // The three values are drawn in the order written, which keeps the pattern fixed. A stroke
    // that starts near x = 1 simply runs off the picture.
    double x = r.next(), y = top + (bottom - top) * r.next(), w = 0.03 + 0.05 * r.next();
    c.rect(x, y, w, 0.006, colour, alpha);
  }
}

// ---- Delta's harbour: mountains over the river, a convention centre with sail roofs on its pier.
void harbourCover(const Canvas& c) {
  // 0.62 is the waterline of this cover: the ridges, the houses and the water below all use it and
  // must move together.
  c.gradient(0, 0.62, 0x6FA8DC, 0xF6D9B8);
  c.disc(0.86, 0.2, 0.07, 0xFFF4D6);
  c.ridge({{0.08, 0.3}, {0.2, 0.42}, {0.34, 0.22}, {0.5, 0.4}, {0.66, 0.26}, {0.8, 0.4}, {0.92, 0.3}}, 0.62, 0x7D93AE);
  // Snow caps for four of the peaks above; the points repeat the ridge's own, so a moved peak
  // needs its cap moved too.
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0.34, 0.22}, {0.66, 0.26}, {0.08, 0.3}, {0.92, 0.3}}) {
    c.polygon({{x - 0.035, y + 0.07}, {x, y}, {x + 0.035, y + 0.07}, {x + 0.012, y + 0.06}, {x - 0.01, y + 0.075}}, 0xFFFFFF, 0.9);
  }
  c.ridge({{0.12, 0.5}, {0.3, 0.44}, {0.48, 0.52}, {0.7, 0.46}, {0.9, 0.52}}, 0.62, 0x4D6A86);
  // The village's harbour front: low houses with pitched roofs and lit windows.
  const double houses[][3] = {{0.03, 0.53, 0.07}, {0.11, 0.5, 0.06}, {0.18, 0.54, 0.07}, {0.26, 0.51, 0.06}, {0.33, 0.55, 0.06}};
  // Matched to the houses by index, so a new house needs a new colour. A house is its left edge,
  // the top of its wall and its width; the first reaches from 0.53 down to 0.62.
  const unsigned walls[] = {0xC0392B, 0xF4F1EA, 0x2E86C1, 0xF5B041, 0x34495E};
  for (size_t i = 0; i < std::size(houses); ++i) {
    const auto& h = houses[i];
    c.rect(h[0], h[1], h[2], 0.62 - h[1], walls[i]);
    c.polygon({{h[0] - 0.008, h[1]}, {h[0] + h[2] / 2, h[1] - 0.05}, {h[0] + h[2] + 0.008, h[1]}}, 0x4A3B33);
    c.rect(h[0] + h[2] * 0.3, h[1] + 0.025, h[2] * 0.4, 0.02, 0xF8E6B8, 0.8);
  }
  c.gradient(0.62, 1, 0x2E76A8, 0x163E5C);
  ripples(c, 0.66, 0.98, 7, 0xFFFFFF, 0.3);
  // The pier and its five sails.
  c.rect(0.5, 0.6, 0.46, 0.05, 0x5D6D7E);
  // Sail tops alternate between 0.38 and 0.43. The last sail spans 0.87 to 0.95, just inside the
  // pier's end at 0.96. The second polygon shades each sail's right side.
  for (int i = 0; i < 5; ++i) {
    double x = 0.53 + i * 0.085;
    c.polygon({{x, 0.6}, {x + 0.04, 0.38 + (i % 2) * 0.05}, {x + 0.08, 0.6}}, 0xFDFEFE);
    c.polygon({{x + 0.04, 0.38 + (i % 2) * 0.05}, {x + 0.08, 0.6}, {x + 0.05, 0.6}}, 0xD5DBDB);
  }
}

// A suspension bridge: the deck from `from` to `to`, two towers, the main cable from the deck's ends over
// the towers' tops and hanging between them down to cableLow, and hangers from the deck up to it.
struct Bridge {
  // Horizontal places and towerWidth are fractions of the width, the rest of the height, except
  // that hangerStep runs along the width. Heights grow downwards, so towerTop is smaller than
  // cableLow. The towers must stand apart and hangerStep must be above 0, or the hanger loop would
  // not end.
  double from, to, leftTower, rightTower, towerTop, cableLow, deck, deckHeight, towerWidth, towerBottom, cableWidth,
      hangerWidth, hangerStep;
};

// Paints the deck and towers, then the cable as one path of three curves, then the hangers, whose
// upper ends are computed to lie on the middle curve.
void suspensionBridge(const Canvas& c, const Bridge& b, unsigned colour) {
  c.rect(b.from, b.deck, b.to - b.from, b.deckHeight, colour);
  // The tower is shifted up by 0.01 so that it stands a little above the cable; its foot therefore
  // ends 0.01 above towerBottom.
  for (double x : {b.leftTower, b.rightTower}) c.rect(x - b.towerWidth / 2, b.towerTop - 0.01, b.towerWidth, b.towerBottom - b.towerTop, colour);
  const double end = b.deck - 0.02, middle = (b.leftTower + b.rightTower) / 2, half = (b.rightTower - b.leftTower) / 2;
  c.g.setStrokeColor(rgb(colour));
  c.g.setLineWidth(b.cableWidth * c.s.height);
  c.g.beginPath();
  c.g.moveToPoint(c.at(b.from, end));
  c.g.addQuadCurveToPoint(c.at(b.leftTower - (b.leftTower - b.from) * 0.4, (end + b.towerTop) / 2), c.at(b.leftTower, b.towerTop));
  // A quadratic curve passes halfway between its control point and the middle of its ends, so the
  // control point lies as far below cableLow as the tower tops lie above it. With top 0.17 and low
  // 0.395 it is at 0.62, and the curve's lowest point is (0.17 + 0.62) / 2 = 0.395.
  c.g.addQuadCurveToPoint(c.at(middle, 2 * b.cableLow - b.towerTop), c.at(b.rightTower, b.towerTop));
  c.g.addQuadCurveToPoint(c.at(b.rightTower + (b.to - b.rightTower) * 0.4, (end + b.towerTop) / 2), c.at(b.to, end));
  c.g.strokePath();
  // Stopping half a step before the right tower keeps a hanger from landing on it through
  // rounding. From 0.58 to 0.86 in steps of 0.025 this gives ten hangers, 0.605 to 0.83.
  for (double x = b.leftTower + b.hangerStep; x < b.rightTower - b.hangerStep / 2; x += b.hangerStep) {
    // Runs from -1 at the left tower through 0 in the middle to 1 at the right. Its square gives
    // the same parabola as the cable: at 0.5 the hanger rises a quarter of the way from cableLow
    // to towerTop.
    const double along = (x - middle) / half;
    c.stroke({{x, b.deck}, {x, b.cableLow - (b.cableLow - b.towerTop) * along * along}}, colour, b.hangerWidth);
  }
}

// ---- Lisbon's riverside: a red suspension bridge over the wide river below terracotta roofs.
void riversideCover(const Canvas& c) {
  c.gradient(0, 0.6, 0xF6B26B, 0xFCE5CD);
  c.disc(0.72, 0.3, 0.1, 0xFFF2CC, 0.9);
  c.ridge({{0.0, 0.34}, {0.18, 0.3}, {0.38, 0.42}, {0.5, 0.56}}, 0.62, 0xC9A27E);
  // Houses on the hill: white, yellow and pink walls under red roofs.
  const unsigned walls[] = {0xFDFEFE, 0xF9E79F, 0xF5B7B1, 0xFDFEFE, 0xFAD7A0};
  Scatter r{11};
  // Two rows of nine: i % 9 is the place in the row, i / 9 the row. Each house stands 0.012 lower
  // than its left neighbour, following the slope. House 13 is at x 0.19 and y 0.508 plus up to
  // 0.02.
  for (int i = 0; i < 18; ++i) {
    double x = 0.01 + (i % 9) * 0.045, y = 0.36 + (i / 9) * 0.1 + 0.02 * r.next() + (i % 9) * 0.012;
    c.rect(x, y, 0.04, 0.08, walls[i % 5]);
    c.polygon({{x - 0.004, y}, {x + 0.02, y - 0.035}, {x + 0.044, y}}, 0xB9472A);
    c.rect(x + 0.012, y + 0.025, 0.012, 0.025, 0x5D6D7E, 0.7);
  }
  // Painted after the houses because the lowest ones reach below 0.6; the water hides their feet.
  c.gradient(0.6, 1, 0x4A9CC4, 0x24607F);
  ripples(c, 0.64, 0.98, 23, 0xFFFFFF, 0.35);
  // The bridge, with a beam across each tower.
  const unsigned red = 0xC0392B;
  suspensionBridge(c, {.from = 0.45, .to = 1.0, .leftTower = 0.58, .rightTower = 0.86, .towerTop = 0.17, .cableLow = 0.395,
                       .deck = 0.52, .deckHeight = 0.03, .towerWidth = 0.024, .towerBottom = 0.64, .cableWidth = 0.01,
                       .hangerWidth = 0.004, .hangerStep = 0.025},
                   red);
  // These are the two tower positions given to the bridge and must follow them.
  for (double x : {0.58, 0.86}) c.rect(x - 0.02, 0.24, 0.04, 0.015, red);
  // A sail on the river.
  c.polygon({{0.3, 0.84}, {0.36, 0.66}, {0.37, 0.84}}, 0xFDFEFE);
  c.polygon({{0.27, 0.85}, {0.41, 0.85}, {0.39, 0.89}, {0.29, 0.89}}, 0x7B241C);
}

// ---- Kyoto: a five-storey pagoda and a vermilion gate before the hills at sunrise, maple leaves above.
void pagoda(const Canvas& c, double x, double base, double width, double height, unsigned roof, unsigned body) {
  // The five storeys share 78% of the height; the rest is the spire.
  double storey = height * 0.78 / 5;
  for (int i = 0; i < 5; ++i) {
    // Counted from the ground up, each storey loses 12% of the full width, so the fifth has 52% of
    // it.
    double w = width * (1 - 0.12 * i), y = base - i * storey;
    c.rect(x - w * 0.32, y - storey * 0.7, w * 0.64, storey * 0.7, body);
    // The eaves lie below the top of the wall, so the roof overlaps it and leaves no gap.
    c.polygon({{x - w / 2, y - storey * 0.62}, {x - w * 0.36, y - storey}, {x + w * 0.36, y - storey}, {x + w / 2, y - storey * 0.62},
               {x + w * 0.3, y - storey * 0.72}, {x - w * 0.3, y - storey * 0.72}},
              roof);
  }
  double top = base - 5 * storey;
  // The extra tenth of a storey sinks the spire into the top roof so that the two join.
  c.rect(x - width * 0.012, base - height, width * 0.024, height - 5 * storey + storey * 0.1, roof);
  for (int ring = 0; ring < 5; ++ring) c.rect(x - width * 0.045, top - storey * 0.35 - ring * storey * 0.22, width * 0.09, storey * 0.06, roof);
}

void kyotoCover(const Canvas& c) {
  c.gradient(0, 0.78, 0xF5CBA7, 0xFDF2E9);
  c.disc(0.62, 0.42, 0.2, 0xE74C3C, 0.85);
  c.ridge({{0.1, 0.5}, {0.28, 0.42}, {0.46, 0.52}, {0.62, 0.46}, {0.82, 0.54}, {1, 0.48}}, 0.8, 0xB9A5C9);
  c.ridge({{0.05, 0.62}, {0.3, 0.56}, {0.55, 0.64}, {0.8, 0.6}}, 0.8, 0x8E7CAE);
  pagoda(c, 0.64, 0.8, 0.22, 0.68, 0x2C1E1E, 0x922B21);
  // The gate: two pillars, the curved top beam and the tie beam below it.
  const unsigned vermilion = 0xD64531;
  // The pillars reach down to 0.82, and the ground painted later from 0.8 covers their feet.
  c.rect(0.22, 0.42, 0.02, 0.4, vermilion);
  c.rect(0.36, 0.42, 0.02, 0.4, vermilion);
  c.rect(0.2, 0.47, 0.2, 0.025, vermilion);
  c.polygon({{0.17, 0.38}, {0.3, 0.4}, {0.43, 0.38}, {0.44, 0.35}, {0.3, 0.37}, {0.16, 0.35}}, 0x1C1C1C);
  c.rect(0.18, 0.4, 0.24, 0.025, vermilion);
  c.gradient(0.8, 1, 0x5B7F3B, 0x3E5C28);
  // Maple leaves in the top right corner.
  Scatter r{5};
  const unsigned leaves[] = {0xC0392B, 0xE67E22, 0xD35400, 0xA93226};
  for (int i = 0; i < 30; ++i) {
    // The lower limit of the leaves grows towards the right edge, from 0.06 at x = 0.8 to 0.22 at
    // x = 1, so they fill a corner and not a box.
    double x = 0.8 + 0.2 * r.next(), y = 0.2 * r.next() * (0.3 + (x - 0.8) * 4);
    c.disc(x, y, 0.02 + 0.015 * r.next(), leaves[i % 4], 0.9);
  }
}

// ---- Zurich's lakeside: snowy peaks over the lake, a spired old town and a steamer.
void lakesideCover(const Canvas& c) {
  c.gradient(0, 0.58, 0x85C1E9, 0xEAF2F8);
  c.ridge({{0.06, 0.32}, {0.16, 0.2}, {0.28, 0.34}, {0.42, 0.18}, {0.56, 0.3}, {0.7, 0.16}, {0.86, 0.3}, {0.96, 0.24}}, 0.56, 0xA9B7C6);
  // Caps for four of the ridge's peaks, with the same points as in the line above.
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0.16, 0.2}, {0.42, 0.18}, {0.7, 0.16}, {0.96, 0.24}}) {
    c.polygon({{x - 0.05, y + 0.08}, {x, y}, {x + 0.05, y + 0.08}, {x + 0.02, y + 0.065}, {x - 0.015, y + 0.085}}, 0xFDFEFE);
  }
  c.ridge({{0.1, 0.48}, {0.34, 0.44}, {0.6, 0.5}, {0.84, 0.45}}, 0.58, 0x6E8B5E);
  // The old town on the far shore: houses, two spires.
  Scatter r{17};
  for (int i = 0; i < 14; ++i) {
    // Only the height varies, between 0.04 and 0.08; the top is worked out from it so that each
    // house stands on the shore at 0.58.
    double x = 0.02 + i * 0.035, h = 0.04 + 0.04 * r.next();
    c.rect(x, 0.58 - h, 0.032, h, i % 2 ? 0xF2E2CE : 0xE5C8A8);
  }
  for (double x : {0.16, 0.36}) {
    c.rect(x, 0.36, 0.03, 0.22, 0xD7C4A8);
    c.polygon({{x - 0.004, 0.36}, {x + 0.015, 0.22}, {x + 0.034, 0.36}}, 0x2E8B57);
  }
  c.gradient(0.58, 1, 0x3C8DBC, 0x1F5F8B);
  ripples(c, 0.62, 0.98, 31, 0xFFFFFF, 0.3);
  // The steamer: white hull with a red band, two decks and a funnel.
  c.polygon({{0.56, 0.72}, {0.92, 0.72}, {0.88, 0.8}, {0.6, 0.8}}, 0xFDFEFE);
  c.rect(0.58, 0.755, 0.32, 0.012, 0xC0392B);
  // Cabin, upper deck and funnel are stacked: each ends at the height where the one below begins.
  c.rect(0.62, 0.66, 0.22, 0.06, 0xF4F6F6);
  c.rect(0.66, 0.62, 0.12, 0.04, 0xE5E8E8);
  c.rect(0.74, 0.55, 0.025, 0.07, 0xC0392B);
}

// ---- Boston's seaport at night, looking ahead: lit towers under the stars and a ring of light.
void forumCover(const Canvas& c) {
  c.gradient(0, 0.66, 0x141A3A, 0x4B3F8A);
  Scatter r{3};
  for (int i = 0; i < 60; ++i) c.disc(r.next(), 0.55 * r.next(), 0.003 + 0.004 * r.next(), 0xFFFFFF, 0.5 + 0.5 * r.next());
  // The ring: an ellipse of light around a bright planet.
  c.disc(0.7, 0.26, 0.09, 0xA29BFE);
  c.disc(0.68, 0.24, 0.05, 0xD6D2FF, 0.7);
  c.g.saveGState();
  // Rotation turns about the origin, so the origin is first moved to the planet's centre and the
  // ellipse drawn around 0. Restoring the state afterwards keeps the towers upright.
  c.g.translateCTM(0.7 * c.s.width, 0.26 * c.s.height);
  c.g.rotateCTM(-0.25);
  c.g.setStrokeColor(rgb(0x7FDBFF, 0.9));
  c.g.setLineWidth(0.014 * c.s.height);
  c.g.strokeEllipseInRect(Rect(-0.14 * c.s.width, -0.05 * c.s.height, 0.28 * c.s.width, 0.1 * c.s.height));
  c.g.restoreGState();
  const double towers[][3] = {{0.0, 0.42, 0.07}, {0.08, 0.3, 0.05}, {0.14, 0.38, 0.06}, {0.21, 0.24, 0.05}, {0.27, 0.4, 0.07},
                              {0.35, 0.34, 0.05}, {0.41, 0.46, 0.08}, {0.5, 0.38, 0.05}, {0.56, 0.5, 0.1}, {0.82, 0.44, 0.08}, {0.91, 0.36, 0.09}};
  // A sequence apart from the stars', so changing their number leaves the windows as they are.
  Scatter lit{9};
  for (const auto& t : towers) {
    c.rect(t[0], t[1], t[2], 0.66 - t[1], 0x1B1F3B);
    // The limits keep windows clear of the waterline at 0.66 and of the wall's right edge. The
    // first tower gets six rows of four.
    for (double y = t[1] + 0.025; y < 0.64; y += 0.035) {
      for (double x = t[0] + 0.008; x < t[0] + t[2] - 0.012; x += 0.016) {
        // Each window place takes one number, lit or not, and about 45% are lit. Resizing a tower
        // therefore changes the windows of those after it.
        if (lit.next() < 0.45) c.rect(x, y, 0.008, 0.014, 0xF9E79F, 0.85);
      }
    }
  }
  c.gradient(0.66, 1, 0x23294F, 0x0E1126);
  ripples(c, 0.68, 0.98, 41, 0xF9E79F, 0.35);
}

// ---- the icons: a rounded tile in the guide's colours with its emblem in white.
void tile(const Canvas& c, unsigned top, unsigned bottom) {
  // The clip lasts only until the state is restored, so the emblem drawn afterwards is not cut by
  // the rounded corners. Outside them nothing is painted.
  c.g.saveGState();
  c.g.beginPath();
  c.g.addRoundedRect(Rect(0, 0, c.s.width, c.s.height), c.s.width * 0.2);
  c.g.clip();
  c.g.drawLinearGradient({rgb(top), rgb(bottom)}, {0, 1}, c.at(0, 0), c.at(0, 1));
  c.g.restoreGState();
}

const unsigned kWhite = 0xFFFFFF;

void harbourIcon(const Canvas& c) {
  tile(c, 0x2E9CCA, 0x1A5F86);
  c.polygon({{0.3, 0.62}, {0.48, 0.18}, {0.48, 0.62}}, kWhite);
  c.polygon({{0.52, 0.62}, {0.52, 0.26}, {0.72, 0.62}}, kWhite, 0.85);
  c.polygon({{0.22, 0.66}, {0.78, 0.66}, {0.7, 0.74}, {0.3, 0.74}}, kWhite);
  for (double y : {0.8, 0.88}) {
    std::vector<std::pair<double, double>> wave;
    // A step of 1.6 radians is about a quarter of a wave, so the 13 points make some three waves
    // between x 0.18 and 0.816.
    for (int i = 0; i <= 12; ++i) wave.push_back({0.18 + i * 0.053, y + 0.02 * std::sin(i * 1.6)});
    c.stroke(wave, kWhite, 0.03, 0.8);
  }
}

void riversideIcon(const Canvas& c) {
  tile(c, 0xF5A623, 0xD35400);
  // Uses the cover's bridge with its own measures; the cable is 0.03 of the height here against
  // 0.01 there.
  suspensionBridge(c, {.from = 0.12, .to = 0.88, .leftTower = 0.3, .rightTower = 0.7, .towerTop = 0.22, .cableLow = 0.5,
                       .deck = 0.6, .deckHeight = 0.06, .towerWidth = 0.06, .towerBottom = 0.76, .cableWidth = 0.03,
                       .hangerWidth = 0.015, .hangerStep = 0.06},
                   kWhite);
  c.stroke({{0.16, 0.8}, {0.36, 0.78}, {0.56, 0.82}, {0.84, 0.78}}, kWhite, 0.03, 0.7);
}

void kyotoIcon(const Canvas& c) {
  tile(c, 0xD9534F, 0x922B21);
  c.disc(0.66, 0.3, 0.14, 0xF9E79F, 0.9);
  pagoda(c, 0.46, 0.86, 0.56, 0.72, kWhite, 0xF2D7D5);
}

void lakesideIcon(const Canvas& c) {
  tile(c, 0x2ECC71, 0x1E6F4A);
  c.polygon({{0.12, 0.64}, {0.38, 0.24}, {0.52, 0.44}, {0.64, 0.3}, {0.88, 0.64}}, kWhite);
  c.polygon({{0.38, 0.24}, {0.3, 0.36}, {0.36, 0.34}, {0.4, 0.38}, {0.46, 0.34}}, 0x1E6F4A, 0.5);
  // Lower lines are fainter: the opacity falls from 0.9 through 0.66 to 0.42.
  for (double y : {0.72, 0.8, 0.88}) c.stroke({{0.2, y}, {0.8, y}}, kWhite, 0.03, 0.9 - (y - 0.72) * 3);
}

void forumIcon(const Canvas& c) {
  tile(c, 0x6C5CE7, 0x2D1F6B);
  c.disc(0.5, 0.5, 0.2, kWhite);
  c.g.saveGState();
  c.g.translateCTM(0.5 * c.s.width, 0.5 * c.s.height);
  c.g.rotateCTM(-0.45);
  c.g.setStrokeColor(rgb(0x7FDBFF));
  c.g.setLineWidth(0.045 * c.s.height);
  c.g.strokeEllipseInRect(Rect(-0.4 * c.s.width, -0.13 * c.s.height, 0.8 * c.s.width, 0.26 * c.s.height));
  c.g.restoreGState();
  for (auto [x, y] : std::vector<std::pair<double, double>>{{0.2, 0.22}, {0.8, 0.78}, {0.78, 0.18}}) c.disc(x, y, 0.03, kWhite);
}

struct GuideDrawings {
  std::function<void(const Canvas&)> cover, icon;
};

// Built on the first call and kept until the program ends. An entry needs both functions, cover
// first: an empty one would throw when called.
const std::map<std::string, GuideDrawings>& drawings() {
  static const std::map<std::string, GuideDrawings> table = {
      {"harbourfest", {harbourCover, harbourIcon}},
      {"riverside-expo", {riversideCover, riversideIcon}},
      {"summit-kyoto", {kyotoCover, kyotoIcon}},
      {"lakeside-members", {lakesideCover, lakesideIcon}},
      {"future-forum", {forumCover, forumIcon}},
  };
  return table;
}

// The reference points into the lasting table, so callers may keep it. An unknown identifier
// throws before any picture is made.
const GuideDrawings& drawingsOf(const std::string& productIdentifier) {
  auto found = drawings().find(productIdentifier);
  if (found == drawings().end()) throw std::runtime_error("no cover or icon is drawn for the guide " + productIdentifier);
  return found->second;
}

}  // namespace

// Lets a caller ask first, as the two writers throw for a guide without drawings.
bool hasDemoGuideArt(const std::string& productIdentifier) { return drawings().count(productIdentifier) > 0; }

void writeDemoGuideCover(const fs::path& path, const std::string& productIdentifier) {
  writeDrawing(path, {DemoGuideArtSizes::kCoverWidth, DemoGuideArtSizes::kCoverHeight}, true, drawingsOf(productIdentifier).cover);
}

// Not opaque, unlike the cover, so that the tile's corners stay transparent.
void writeDemoGuideIcon(const fs::path& path, const std::string& productIdentifier) {
  writeDrawing(path, {DemoGuideArtSizes::kIconPixels, DemoGuideArtSizes::kIconPixels}, false, drawingsOf(productIdentifier).icon);
}

}  // namespace demoguides
