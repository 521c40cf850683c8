#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/KeptImageDrawings.h"
#include "support/PixelsApart.h"

using namespace platform;
using support::pixelsApart;

namespace {
Color at(GraphicsContext& ctx, double x, double y) {
  auto img = ctx.makeImage();
  return img->colorAtPixel(int(x * ctx.scale()), int(y * ctx.scale()));
}
}  // namespace

TEST(GraphicsContext, BitmapAtScaleTwoHasTwicePixels) {
  auto ctx = GraphicsContext::createBitmap({10.5, 4}, 2);
  auto img = ctx->makeImage();
  EXPECT_EQ(img->pixelWidth(), 21);
  EXPECT_EQ(img->pixelHeight(), 8);
  EXPECT_EQ(img->scale(), 2);
  EXPECT_EQ(img->pixelAt(0, 0), 0u);
  auto empty = GraphicsContext::createBitmap({0, 0}, 2);
  EXPECT_EQ(empty->makeImage()->pixelWidth(), 1);
}

TEST(GraphicsContext, FillsInPointsWithTransforms) {
  auto ctx = GraphicsContext::createBitmap({20, 20}, 2);
  ctx->saveGState();
  ctx->translateCTM(10, 0);
  ctx->setFillColor(Color::redColor());
  ctx->fillRect(Rect(0, 0, 5, 5));
  ctx->restoreGState();
  ctx->fillRect(Rect(0, 15, 5, 5));  // fill colour restored to black
  EXPECT_GT(at(*ctx, 12, 2).red(), 0.99);
  EXPECT_EQ(at(*ctx, 2, 2).alpha(), 0);
  Color black = at(*ctx, 2, 17);
  EXPECT_NEAR(black.alpha(), 1, 0.01);
  EXPECT_NEAR(black.red(), 0, 0.01);
}

TEST(GraphicsContext, AlphaClipAndRoundedCorners) {
  auto ctx = GraphicsContext::createBitmap({40, 40});
  ctx->saveGState();
  ctx->setAlpha(0.5);
  ctx->setFillColor(Color::blueColor());
  ctx->fillRect(Rect(0, 0, 10, 10));
  ctx->restoreGState();
  EXPECT_NEAR(at(*ctx, 5, 5).alpha(), 0.5, 0.02);

  ctx->saveGState();
  ctx->clipToRect(Rect(20, 0, 5, 40));
  ctx->setFillColor(Color::greenColor());
  ctx->fillRect(Rect(15, 0, 20, 10));
  ctx->restoreGState();
  EXPECT_EQ(at(*ctx, 17, 5).alpha(), 0);
  EXPECT_GT(at(*ctx, 22, 5).green(), 0.99);
  EXPECT_EQ(at(*ctx, 27, 5).alpha(), 0);

  ctx->beginPath();
  ctx->addRoundedRect(Rect(0, 20, 20, 20), 8);
  ctx->setFillColor(Color::redColor());
  ctx->fillPath();
  EXPECT_EQ(at(*ctx, 0.5, 20.5).alpha(), 0);
  EXPECT_GT(at(*ctx, 10, 30).alpha(), 0.99);
}

TEST(GraphicsContext, ShadowFallsAtItsOffset) {
  auto ctx = GraphicsContext::createBitmap({40, 40});
  ctx->setShadow({10, 10}, 0, Color(0, 0, 0, 1));
  ctx->setFillColor(Color::redColor());
  ctx->fillRect(Rect(5, 5, 10, 10));
  EXPECT_GT(at(*ctx, 10, 10).red(), 0.99);
  Color shadow = at(*ctx, 22, 22);
  EXPECT_GT(shadow.alpha(), 0.9);
  EXPECT_LT(shadow.red(), 0.1);
  EXPECT_EQ(at(*ctx, 30, 30).alpha(), 0);
}

// The shadow is made over only the pixels it can reach inside the clip: inside the clip it is the shadow
// drawn without one, to the pixel (the blur's spread across the clip's edge included), and nothing falls
// outside.
TEST(GraphicsContext, ShadowInsideAClipIsTheUnclippedShadowThere) {
  struct Case {
    const char* name;
    double scale;
    Size offset;
    double blur;
    Rect clip;
  };
  const Case cases[] = {
      {"sharp, cut through", 1, {6, 4}, 0, Rect(14, 10, 20, 20)},
      {"blurred, cut through", 1, {6, 4}, 3, Rect(14, 10, 20, 20)},
      {"blurred at 2, cut through", 2, {6, 4}, 3, Rect(14, 10, 20, 20)},
      {"blurred, only the shadow's edge", 1.5, {-5, 8}, 4, Rect(0, 27, 40, 13)},
      {"clip away from the shadow", 1, {3, 3}, 2, Rect(0, 0, 6, 6)},
  };
  for (const auto& c : cases) {
    auto draw = [&c](GraphicsContext& ctx) {
      ctx.setShadow(c.offset, c.blur, Color(0, 0, 0.5, 0.8));
      ctx.setFillColor(Color::redColor());
      ctx.fillEllipseInRect(Rect(8, 8, 18, 14));
    };
    auto whole = GraphicsContext::createBitmap({40, 40}, c.scale);
    draw(*whole);
    auto clipped = GraphicsContext::createBitmap({40, 40}, c.scale);
    clipped->clipToRect(c.clip);
    draw(*clipped);
    auto a = whole->makeImage(), b = clipped->makeImage();
    long apart = 0, outside = 0;
    for (int y = 0; y < b->pixelHeight(); ++y)
      for (int x = 0; x < b->pixelWidth(); ++x) {
        const Point centre{(x + 0.5) / c.scale, (y + 0.5) / c.scale};
        if (!c.clip.containsPoint(centre)) {
          if (b->pixelAt(x, y) != 0u) ++outside;
          continue;
        }
        // Whole pixels of the clip only: its edge pixels are partly covered.
        if (!c.clip.insetBy(1 / c.scale, 1 / c.scale).containsPoint(centre)) continue;
        if (a->pixelAt(x, y) != b->pixelAt(x, y)) ++apart;
      }
    EXPECT_EQ(apart, 0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
  }
}

TEST(GraphicsContext, MultiplyBlendDarkens) {
  auto ctx = GraphicsContext::createBitmap({10, 10});
  ctx->setFillColor(Color(1, 1, 0, 1));
  ctx->fillRect(Rect(0, 0, 10, 10));
  ctx->setBlendMode(BlendMode::Multiply);
  ctx->setFillColor(Color(0, 1, 1, 1));
  ctx->fillRect(Rect(0, 0, 10, 10));
  Color c = at(*ctx, 5, 5);
  EXPECT_NEAR(c.red(), 0, 0.01);
  EXPECT_NEAR(c.green(), 1, 0.01);
  EXPECT_NEAR(c.blue(), 0, 0.01);
}

TEST(GraphicsContext, LinearGradientRunsBetweenItsColours) {
  auto ctx = GraphicsContext::createBitmap({100, 4});
  ctx->drawLinearGradient({Color::blackColor(), Color::whiteColor()}, {0, 1}, {0, 0}, {100, 0});
  EXPECT_LT(at(*ctx, 1, 1).red(), 0.05);
  EXPECT_NEAR(at(*ctx, 50, 1).red(), 0.5, 0.03);
  EXPECT_GT(at(*ctx, 99, 1).red(), 0.95);
}

TEST(GraphicsContext, MaskKeepsOnlyTheMaskedShape) {
  auto maskCtx = GraphicsContext::createBitmap({10, 10});
  maskCtx->fillRect(Rect(0, 0, 5, 10));
  auto mask = maskCtx->makeImage();
  auto ctx = GraphicsContext::createBitmap({10, 10});
  ctx->saveGState();
  ctx->clipToMask(Rect(0, 0, 10, 10), *mask);
  ctx->setFillColor(Color::redColor());
  ctx->fillRect(Rect(0, 0, 10, 10));
  ctx->restoreGState();
  EXPECT_GT(at(*ctx, 2, 5).alpha(), 0.99);
  EXPECT_EQ(at(*ctx, 7, 5).alpha(), 0);
}

TEST(GraphicsContext, PatternColourTilesItsImage) {
  auto tileCtx = GraphicsContext::createBitmap({2, 1});
  tileCtx->setFillColor(Color::redColor());
  tileCtx->fillRect(Rect(0, 0, 1, 1));
  auto ctx = GraphicsContext::createBitmap({10, 2});
  ctx->setFillColor(Color::colorWithPatternImage(tileCtx->makeImage()));
  ctx->fillRect(Rect(0, 0, 10, 2));
  EXPECT_GT(at(*ctx, 4, 0).red(), 0.99);
  EXPECT_EQ(at(*ctx, 5, 0).alpha(), 0);
}

// A picture of w × h opaque pixels, each of its own colour, at a scale.
std::shared_ptr<Image> numberedPicture(int w, int h, double scale, uint32_t seed) {
  std::vector<uint32_t> pixels;
  for (int i = 0; i < w * h; ++i) pixels.push_back(0xff000000u | ((seed * 40503u + uint32_t(i) * 2654435761u) & 0xffffffu));
  return std::make_shared<Image>(w, h, std::move(pixels), scale);
}

// A repeated picture starts at user space's origin and repeats at its size in points, whatever the
// context's scale and the translation, frame after frame; each picture fills with its own pixels.
TEST(GraphicsContext, PatternRepeatsFromTheOriginOfUserSpace) {
  struct Case {
    const char* what;
    double contextScale, pictureScale;
    Point translation;  // points
    int devicePeriod;   // the picture's size in the context's pixels
  };
  const Case cases[] = {
      {"own scale", 1, 1, {3, 1}, 4},
      {"twice the pixels at scale two", 2, 2, {1.5, 0.5}, 4},
      {"a picture for scale two in a window of 1.5", 1.5, 2, {2, 4}, 3},
      {"a picture for scale one at scale two", 2, 1, {1, 0}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint32_t>> fills;
    for (uint32_t seed : {1u, 2u, 1u}) {
      auto picture = numberedPicture(4, 4, c.pictureScale, seed);
      auto ctx = GraphicsContext::createBitmap({24, 24}, c.contextScale);
      ctx->translateCTM(c.translation.x, c.translation.y);
      ctx->setFillColor(Color::colorWithPatternImage(picture));
      ctx->fillRect(Rect(-c.translation.x, -c.translation.y, 24, 24));
      auto drawn = ctx->makeImage();
      const int ox = int(std::lround(c.translation.x * c.contextScale)), oy = int(std::lround(c.translation.y * c.contextScale));
      auto wrap = [&](int v, int o) { return ((v - o) % c.devicePeriod + c.devicePeriod) % c.devicePeriod; };
      for (int y = 0; y + c.devicePeriod < drawn->pixelHeight(); ++y) {
        for (int x = 0; x + c.devicePeriod < drawn->pixelWidth(); ++x) {
          ASSERT_EQ(drawn->pixelAt(x, y), drawn->pixelAt(x + c.devicePeriod, y)) << x << "," << y;
          ASSERT_EQ(drawn->pixelAt(x, y), drawn->pixelAt(x, y + c.devicePeriod)) << x << "," << y;
          // Unscaled, the fill is the picture's pixels themselves.
          if (c.contextScale == c.pictureScale) {
            ASSERT_EQ(drawn->pixelAt(x, y), picture->pixelAt(wrap(x, ox), wrap(y, oy))) << x << "," << y;
          }
        }
      }
      fills.push_back(drawn->pixels());
    }
    // The same picture made again fills alike; another picture of the same size does not.
    EXPECT_EQ(fills[0], fills[2]);
    EXPECT_NE(fills[0], fills[1]);
  }
}

// Between whole pixels the repeated picture falls on the pixels as the picture drawn once there does.
TEST(GraphicsContext, PatternBetweenWholePixelsLandsAsThePictureDrawnThere) {
  for (double offset : {0.5, 0.3, 0.75}) {
    SCOPED_TRACE(offset);
    auto picture = numberedPicture(8, 2, 1.0, 3);
    auto repeated = GraphicsContext::createBitmap({12, 2});
    repeated->translateCTM(offset, 0);
    repeated->setFillColor(Color::colorWithPatternImage(picture));
    repeated->fillRect(Rect(-offset, 0, 12, 2));
    auto once = GraphicsContext::createBitmap({12, 2});
    once->drawImage(*picture, Rect(offset, 0, 8, 2));
    auto a = repeated->makeImage(), b = once->makeImage();
    for (int x = 1; x < 8; ++x) EXPECT_EQ(a->pixelAt(x, 0), b->pixelAt(x, 0)) << x;
  }
}

// One meaning of "clockwise" for every caller: as a person sees the screen, through increasing angles.
TEST(GraphicsContext, ArcFromTopClockwiseCoversTheQuarterAtTheRight) {
  struct Case {
    bool clockwise;
    double endAngle;
    bool topRight, bottomRight, bottomLeft, topLeft;
  };
  const Case cases[] = {
      {true, 0, true, false, false, false},                      // a quarter: 25 % of a progress pie
      {true, M_PI / 2, true, true, false, false},                 // a half
      {false, -M_PI, false, false, false, true},                  // a quarter the other way
      {true, 3 * M_PI / 2 - 1e-9, true, true, true, true},        // almost all of it
  };
  for (const Case& c : cases) {
    auto ctx = GraphicsContext::createBitmap({40, 40});
    ctx->setFillColor(Color::blackColor());
    ctx->beginPath();
    ctx->moveToPoint({20, 20});
    ctx->addArc({20, 20}, 18, -M_PI / 2, c.endAngle, c.clockwise);
    ctx->closePath();
    ctx->fillPath();
    SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " to " << c.endAngle);
    EXPECT_EQ(at(*ctx, 28, 12).alpha() > 0.5, c.topRight);
    EXPECT_EQ(at(*ctx, 28, 28).alpha() > 0.5, c.bottomRight);
    EXPECT_EQ(at(*ctx, 12, 28).alpha() > 0.5, c.bottomLeft);
    EXPECT_EQ(at(*ctx, 12, 12).alpha() > 0.5, c.topLeft);
  }
}

TEST(GraphicsContext, ClearInsideALayerLeavesWhatLiesBelow) {
  auto ctx = GraphicsContext::createBitmap({20, 20});
  ctx->setFillColor(Color::redColor());
  ctx->fillRect(Rect(0, 0, 20, 20));
  ctx->beginTransparencyLayer();
  ctx->clearRect(Rect(0, 0, 20, 20));
  ctx->setFillColor(Color::blueColor());
  ctx->fillRect(Rect(0, 0, 5, 5));
  ctx->endTransparencyLayer();
  EXPECT_GT(at(*ctx, 2, 2).blue(), 0.99);
  Color below = at(*ctx, 10, 10);
  EXPECT_NEAR(below.alpha(), 1, 0.01);
  EXPECT_GT(below.red(), 0.99);
}

namespace {
// A red ground, then the drawing in a layer of the given kind; answers what endStraightLayer said.
bool drawOverRed(GraphicsContext& ctx, bool straight, const std::function<void(GraphicsContext&)>& draw) {
  ctx.setFillColor(Color::redColor());
  ctx.fillRect(Rect(0, 0, 20, 20));
  if (!straight) {
    ctx.beginTransparencyLayer();
    draw(ctx);
    ctx.endTransparencyLayer();
    return true;
  }
  ctx.beginStraightLayer();
  draw(ctx);
  return ctx.endStraightLayer();
}

}  // namespace

// Drawing that only covers gives the same pixels straight as in a layer, overlaps, alpha, shadows and
// clips included; a clear before anything is drawn clears an empty layer, so it changes nothing.
TEST(GraphicsContext, StraightLayerDrawsWhatALayerDraws) {
  auto picture = Image::imageWithColor(Color(0.1, 0.8, 0.3, 0.6), {4, 4});
  const std::vector<std::pair<const char*, std::function<void(GraphicsContext&)>>> drawings = {
      {"overlapping translucent fills",
       [](GraphicsContext& c) {
         c.setFillColor(Color(0, 0, 1, 0.5));
         c.fillEllipseInRect(Rect(1.3, 1.3, 12, 12));
         c.setFillColor(Color(0, 1, 0, 0.4));
         c.fillRect(Rect(6.5, 6.5, 10, 10));
       }},
      {"alpha, stroke and image",
       [&](GraphicsContext& c) {
         c.setAlpha(0.7);
         c.setStrokeColor(Color::blackColor());
         c.setLineWidth(1.5);
         c.strokeEllipseInRect(Rect(2, 2, 15, 15));
         c.drawImage(*picture, Rect(4, 4, 9, 9));
       }},
      {"shadow inside a clip",
       [](GraphicsContext& c) {
         c.clipToRect(Rect(0, 0, 14, 14));
         c.setShadow({2, 2}, 1, Color(0, 0, 0, 0.5));
         c.setFillColor(Color::whiteColor());
         c.fillRect(Rect(3, 3, 8, 8));
       }},
      {"clear first",
       [](GraphicsContext& c) {
         c.clearRect(Rect(0, 0, 20, 20));
         c.setFillColor(Color::blueColor());
         c.fillRect(Rect(0, 0, 5, 5));
       }},
  };
  for (const auto& [name, draw] : drawings) {
    auto layered = GraphicsContext::createBitmap({20, 20}, 2);
    auto straight = GraphicsContext::createBitmap({20, 20}, 2);
    drawOverRed(*layered, false, draw);
    EXPECT_TRUE(drawOverRed(*straight, true, draw)) << name;
    EXPECT_EQ(pixelsApart(*layered->makeImage(), *straight->makeImage(), 1), 0) << name;
  }
}

// What a layer would keep from the pixels beneath cannot be drawn straight: the caller is told.
TEST(GraphicsContext, StraightLayerReportsAClearAfterDrawingOrABlendMode) {
  struct Case {
    const char* name;
    std::function<void(GraphicsContext&)> draw;
    bool kept;
  };
  const Case cases[] = {
      {"clear after a fill",
       [](GraphicsContext& c) {
         c.fillRect(Rect(0, 0, 5, 5));
         c.clearRect(Rect(0, 0, 3, 3));
       },
       false},
      {"multiply", [](GraphicsContext& c) { c.setBlendMode(BlendMode::Multiply); c.fillRect(Rect(0, 0, 5, 5)); },
       false},
      {"a clear inside a real layer",
       [](GraphicsContext& c) {
         c.fillRect(Rect(0, 0, 5, 5));
         c.beginTransparencyLayer();
         c.fillRect(Rect(0, 0, 5, 5));
         c.clearRect(Rect(0, 0, 3, 3));
         c.endTransparencyLayer();
       },
       true},
      {"a clear after a real layer was laid down",
       [](GraphicsContext& c) {
         c.beginTransparencyLayer();
         c.fillRect(Rect(0, 0, 5, 5));
         c.endTransparencyLayer();
         c.clearRect(Rect(0, 0, 3, 3));
       },
       false},
  };
  for (const auto& c : cases) {
    auto ctx = GraphicsContext::createBitmap({20, 20});
    EXPECT_EQ(drawOverRed(*ctx, true, c.draw), c.kept) << c.name;
  }
}

// A faded drawing is composed in a group only as big as what it reaches; where it reaches nothing the
// target stays, except in the blend modes that take away what a transparent source lies over.
TEST(GraphicsContext, FadedDrawingChangesOnlyWhatItReachesUnlessItsBlendTakesAway) {
  auto picture = Image::imageWithColor(Color::blueColor(), {4, 4});
  struct Case {
    const char* name;
    BlendMode blend;
    bool changesOutside;
  };
  const Case cases[] = {{"normal", BlendMode::Normal, false},
                        {"multiply", BlendMode::Multiply, false},
                        {"copy", BlendMode::Copy, true},
                        {"source in", BlendMode::SourceIn, true}};
  for (const auto& c : cases) {
    auto ctx = GraphicsContext::createBitmap({40, 40}, 2);
    ctx->setFillColor(Color::redColor());
    ctx->fillRect(Rect(0, 0, 40, 40));
    ctx->setAlpha(0.5);
    ctx->setBlendMode(c.blend);
    ctx->drawImage(*picture, Rect(10.25, 10.25, 10, 10));
    ctx->setFillColor(Color::greenColor());
    ctx->strokeRect(Rect(25, 25, 5, 5));
    Color outside = at(*ctx, 35, 5);
    EXPECT_EQ(outside.alpha() < 0.99, c.changesOutside) << c.name;
    if (c.blend == BlendMode::Normal) {
      Color inside = at(*ctx, 15, 15);
      EXPECT_NEAR(inside.blue(), 0.5, 0.02);
      EXPECT_NEAR(inside.red(), 0.5, 0.02);
      EXPECT_GT(at(*ctx, 25, 27).red(), 0.2) << "a stroke at alpha shows what lies beneath";
    }
  }
}

// Another context's bitmap draws as its image would, at any place, scale and alpha.
TEST(GraphicsContext, DrawingAnotherBitmapMatchesDrawingItsImage) {
  auto source = GraphicsContext::createBitmap({10.5, 7}, 2);
  source->setFillColor(Color(0.2, 0.6, 0.9, 0.8));
  source->fillEllipseInRect(Rect(0, 0, 10.5, 7));
  const Rect places[] = {Rect(3, 4, 10.5, 7), Rect(3.3, 4.7, 11, 7), Rect(0, 0, 21, 14)};
  for (const Rect& place : places) {
    auto viaImage = GraphicsContext::createBitmap({30, 20}, 2);
    auto direct = GraphicsContext::createBitmap({30, 20}, 2);
    for (auto* ctx : {viaImage.get(), direct.get()}) {
      ctx->setFillColor(Color::whiteColor());
      ctx->fillRect(Rect(0, 0, 30, 20));
      ctx->setAlpha(0.7);
    }
    viaImage->drawImage(*source->makeImage(), place);
    direct->drawBitmapOf(*source, place);
    EXPECT_EQ(pixelsApart(*viaImage->makeImage(), *direct->makeImage(), 0), 0);
  }
  EXPECT_EQ(source->makeImage()->scale(), 2) << "the source keeps its own scale";
}

// The lent pixels are the bitmap itself: what is drawn afterwards shows through the same memory.
TEST(GraphicsContext, PixelsAreLentNotCopied) {
  auto ctx = GraphicsContext::createBitmap({10.5, 4}, 2, /*opaque=*/true);
  BitmapPixels before = ctx->pixels();
  EXPECT_EQ(before.width, 21);
  EXPECT_EQ(before.height, 8);
  EXPECT_GE(before.bytesPerRow, 21 * 4);
  EXPECT_EQ(before.at(20, 7), 0xff000000u);
  ctx->setFillColor(Color::redColor());
  ctx->fillRect({0, 0, 20, 20});
  BitmapPixels after = ctx->pixels();
  EXPECT_EQ(after.data, before.data);
  EXPECT_EQ(after.at(20, 7), 0xffff0000u);
  EXPECT_EQ(after.at(21, 0), 0u);  // outside the bitmap
}

// A reset bitmap looks as a new one did, whatever the last drawing left behind: saved states with a
// moved origin and a clip, an open layer, a changed colour and blend.
TEST(GraphicsContext, ResetBitmapStartsAgainInTheSameMemory) {
  struct Case {
    bool opaque;
    uint32_t cleared;
  };
  for (const Case& c : {Case{true, 0xff000000u}, Case{false, 0u}}) {
    SCOPED_TRACE(c.opaque);
    auto ctx = GraphicsContext::createBitmap({20, 10}, 1.3, c.opaque);
    const uint32_t* memory = ctx->pixels().data;
    ctx->setFillColor(Color::redColor());
    ctx->fillRect({0, 0, 20, 10});
    ctx->setBlendMode(BlendMode::Multiply);
    ctx->saveGState();
    ctx->translateCTM(10, 5);
    ctx->clipToRect({0, 0, 2, 2});
    ctx->beginTransparencyLayer();

    ctx->resetBitmap(c.opaque);
    BitmapPixels cleared = ctx->pixels();
    EXPECT_EQ(cleared.data, memory);
    for (int y = 0; y < cleared.height; ++y)
      for (int x = 0; x < cleared.width; ++x) ASSERT_EQ(cleared.at(x, y), c.cleared) << x << "," << y;
    // Drawing after the reset is neither moved, clipped nor blended by what was left open.
    ctx->setFillColor(Color::blueColor());
    ctx->fillRect({0, 0, 5, 5});
    EXPECT_EQ(ctx->pixels().at(1, 1), 0xff0000ffu);
    EXPECT_EQ(ctx->pixels().at(25, 12), c.cleared);
    EXPECT_EQ(ctx->getCTM(), AffineTransform{});
  }
}

namespace {
// A picture of varied pixels (no two neighbours alike), so that any resampling difference shows.
std::shared_ptr<Image> variedPicture(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t v = uint32_t(i) * 2654435761u + seed * 40503u;
    uint32_t alpha = 128 + (v >> 25);
    auto channel = [&](int shift) { return ((v >> shift) & 0xff) * alpha / 255; };
    pixels[i] = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  return std::make_shared<Image>(width, height, std::move(pixels), 2.0);
}

// Puts the keeping of drawings back on whatever a check left it at.
struct KeepingDrawings {
  ~KeepingDrawings() { detail::setImageDrawingsKept(true); }
};

// A kept drawing is the drawing afresh moved by whole pixels; the transform's fixed-point rounding may then
// move a sample by a hair, and where a nine-slice's pieces meet inside a pixel they are rounded once more:
// a shade or two, never more.
constexpr int kKeptDrawingShades = 2;
}  // namespace

// A picture drawn resampled twice at the same size and the same place within a pixel is kept as the target's
// pixels and copied from there afterwards; the pixels are those of drawing it afresh.
TEST(GraphicsContext, KeptResampledPictureGivesThePixelsOfDrawingItAfresh) {
  KeepingDrawings restore;
  using Picture = std::function<std::shared_ptr<Image>(uint32_t seed)>;
  const Picture plain = [](uint32_t seed) { return variedPicture(40, 30, seed); };
  const Picture sliced = [](uint32_t seed) { return variedPicture(40, 30, seed)->resizableImageWithCapInsets({4, 5, 4, 5}); };
  const Picture stretched = [](uint32_t seed) {
    return variedPicture(40, 30, seed)->resizableImageWithCapInsets({4, 5, 4, 5}, Image::ResizingMode::Stretch);
  };
  struct Case {
    const char* name;
    Picture picture;
    double scale;
    Rect rect;
    std::function<void(GraphicsContext&)> state;
    // A shadowed drawing draws the picture twice, the second time for the shadow's shape: kept at once.
    bool drawnTwiceEachTime = false;
  };
  const Case cases[] = {
      {"made smaller between pixels", plain, 1.5, Rect(3.3, 4.1, 11, 8), nullptr},
      {"made larger", plain, 1.5, Rect(2.5, 1.25, 33, 24), nullptr},
      {"made smaller on whole pixels at scale 2", plain, 2, Rect(3, 4, 9.5, 7), nullptr},
      {"nine-sliced, the middle repeated", sliced, 1.5, Rect(1.2, 2.7, 37, 21), nullptr},
      {"nine-sliced, the middle stretched", stretched, 1.5, Rect(1.2, 2.7, 37, 21), nullptr},
      {"nine-sliced smaller than its caps", sliced, 1.5, Rect(5.1, 5.1, 6, 7), nullptr},
      {"faded", plain, 1.5, Rect(3.3, 4.1, 11, 8), [](GraphicsContext& c) { c.setAlpha(0.6); }},
      {"shadowed", plain, 1.5, Rect(3.3, 4.1, 11, 8),
       [](GraphicsContext& c) { c.setShadow({1.3, 2.1}, 1.5, Color(0, 0, 0, 0.5)); }, true},
      {"in a clip between pixels", plain, 1.5, Rect(3.3, 4.1, 11, 8),
       [](GraphicsContext& c) { c.clipToRect(Rect(4.2, 5.3, 6.1, 5.5)); }},
      {"moved and scaled by the transform", plain, 1.5, Rect(1, 1, 20, 15),
       [](GraphicsContext& c) {
         c.translateCTM(0.7, 1.9);
         c.scaleCTM(0.55, 0.8);
       }},
  };
  uint32_t seed = 100;
  for (const Case& c : cases) {
    const auto image = c.picture(++seed);
    auto draw = [&] {
      auto ctx = GraphicsContext::createBitmap({48, 36}, c.scale);
      ctx->setFillColor(Color(0.9, 0.8, 0.2, 1));
      ctx->fillRect(Rect(0, 0, 48, 36));
      if (c.state) c.state(*ctx);
      ctx->drawImage(*image, c.rect);
      return ctx->makeImage();
    };
    detail::setImageDrawingsKept(false);
    const auto afresh = draw();
    detail::setImageDrawingsKept(true);
    const size_t before = detail::keptImageDrawingCount();
    const auto once = draw();
    if (!c.drawnTwiceEachTime) {
      EXPECT_EQ(detail::keptImageDrawingCount(), before) << c.name << ": drawn once, not kept";
    }
    const auto keeping = draw();
    const size_t kept = detail::keptImageDrawingCount();
    EXPECT_GT(kept, before) << c.name << ": drawn twice, kept";
    const auto fromKept = draw();
    EXPECT_EQ(detail::keptImageDrawingCount(), kept) << c.name << ": drawn from what was kept";
    EXPECT_EQ(pixelsApart(*afresh, *once, 0), 0) << c.name;
    EXPECT_EQ(pixelsApart(*afresh, *keeping, kKeptDrawingShades), 0) << c.name;
    EXPECT_EQ(pixelsApart(*afresh, *fromKept, kKeptDrawingShades), 0) << c.name;
  }
}

// A kept drawing serves only the same pixels drawn at the same size and place within a pixel: another
// picture (even of the same size), another place within a pixel, another size or slicing is drawn anew.
TEST(GraphicsContext, KeptDrawingServesOnlyTheSamePictureSizeAndPlaceWithinAPixel) {
  KeepingDrawings restore;
  const auto picture = variedPicture(40, 30, 2);
  const auto other = variedPicture(40, 30, 3);
  auto draw = [](const Image& image, const Rect& rect) {
    auto ctx = GraphicsContext::createBitmap({48, 36}, 1.5);
    ctx->drawImage(image, rect);
    return ctx->makeImage();
  };
  auto afresh = [&](const Image& image, const Rect& rect) {
    detail::setImageDrawingsKept(false);
    auto drawn = draw(image, rect);
    detail::setImageDrawingsKept(true);
    return drawn;
  };
  const Rect place(3.3, 4.1, 11, 8);
  draw(*picture, place);
  draw(*picture, place);
  struct Change {
    const char* name;
    std::shared_ptr<const Image> image;
    Rect rect;
    bool keptAlready;
  };
  const Change changes[] = {
      {"another picture of the same size", other, place, false},
      {"moved within a pixel", picture, Rect(3.5, 4.1, 11, 8), false},
      {"moved by whole pixels", picture, Rect(3.3 + 2, 4.1 + 4 / 1.5, 11, 8), true},
      {"another size", picture, Rect(3.3, 4.1, 12, 8), false},
      {"the same pixels sliced", picture->resizableImageWithCapInsets({4, 5, 4, 5}), place, false},
      {"the same pixels turned", picture->imageWithOrientation(Image::Orientation::Left), place, false},
      {"a copy of the picture", std::make_shared<Image>(*picture), place, true},
  };
  for (const Change& change : changes) {
    const size_t before = detail::keptImageDrawingCount();
    draw(*change.image, change.rect);
    const auto drawn = draw(*change.image, change.rect);
    EXPECT_EQ(detail::keptImageDrawingCount() == before, change.keptAlready) << change.name;
    EXPECT_EQ(pixelsApart(*drawn, *afresh(*change.image, change.rect), kKeptDrawingShades), 0) << change.name;
  }
  EXPECT_GT(pixelsApart(*draw(*picture, place), *draw(*other, place), kKeptDrawingShades), 100)
      << "the two pictures differ";
}

// A curved shape filled or stroked in one colour is kept as the target's pixels once drawn twice at the
// same size and place within a pixel; drawn from there it gives the pixels of drawing it afresh, and a
// shape that differs in anything but where it lands by whole pixels is drawn anew.
TEST(GraphicsContext, KeptCurvedShapeGivesThePixelsOfDrawingItAfresh) {
  KeepingDrawings restore;
  struct Case {
    const char* name;
    std::function<void(GraphicsContext&)> draw;
    bool kept;
  };
  auto rounded = [](Rect r, double radius) {
    return [r, radius](GraphicsContext& c) {
      c.setFillColor(Color(0.2, 0.4, 0.9, 0.8));
      c.beginPath();
      c.addRoundedRect(r, radius);
      c.fillPath();
    };
  };
  const Case cases[] = {
      {"a rounded field between pixels", rounded(Rect(3.3, 4.1, 30.5, 14.2), 5), true},
      {"the same a whole pixel over", rounded(Rect(3.3 + 2 / 1.5, 4.1, 30.5, 14.2), 5), true},
      {"a wide ellipse stroke, round caps",
       [](GraphicsContext& c) {
         c.setStrokeColor(Color(0.7, 0.1, 0.1, 1));
         c.setLineWidth(3);
         c.setLineCap(LineCap::Round);
         c.strokeEllipseInRect(Rect(5.25, 6.5, 25, 17));
       },
       true},
      {"a dashed rounded border",
       [](GraphicsContext& c) {
         c.setStrokeColor(Color(0, 0, 0, 0.6));
         c.setLineWidth(1);
         c.setLineDash(1.5, {3, 2});
         c.beginPath();
         c.addRoundedRect(Rect(2.5, 2.5, 40, 20), 6);
         c.strokePath();
       },
       true},
      {"a mitred curve", 
       [](GraphicsContext& c) {
         c.setStrokeColor(Color(0.1, 0.5, 0.1, 1));
         c.setLineWidth(4);
         c.beginPath();
         c.moveToPoint({8, 25});
         c.addCurveToPoint({10, 6}, {20, 6}, {22, 25});
         c.addLineToPoint({40, 8});
         c.strokePath();
       },
       true},
      {"a border along the edge of its clip, as a field's",
       [](GraphicsContext& c) {
         c.clipToRect(Rect(4, 4, 30, 20));
         c.setStrokeColor(Color(0.8, 0.8, 0.8, 1));
         c.setLineWidth(1);
         c.beginPath();
         c.addRoundedRect(Rect(4.5, 4.5, 29, 19), 5.5);
         c.strokePath();
       },
       true},
      {"cut by a clip between pixels",
       [&](GraphicsContext& c) {
         c.clipToRect(Rect(0, 0, 20.4, 36));
         rounded(Rect(3.3, 4.1, 30.5, 14.2), 5)(c);
       },
       false},
      {"faded", 
       [&](GraphicsContext& c) {
         c.setAlpha(0.5);
         rounded(Rect(3.3, 4.1, 30.5, 14.2), 5)(c);
       },
       false},
      {"a rectangle", [](GraphicsContext& c) { c.setFillColor(Color::redColor()); c.fillRect(Rect(3.3, 4.1, 20, 10)); }, false},
  };
  for (const Case& c : cases) {
    auto draw = [&] {
      auto ctx = GraphicsContext::createBitmap({48, 36}, 1.5);
      ctx->setFillColor(Color(0.9, 0.8, 0.2, 1));
      ctx->fillRect(Rect(0, 0, 48, 36));
      c.draw(*ctx);
      return ctx->makeImage();
    };
    detail::setImageDrawingsKept(false);
    const auto afresh = draw();
    detail::setImageDrawingsKept(true);
    const size_t before = detail::keptImageDrawingCount();
    std::vector<std::shared_ptr<Image>> frames;
    for (int frame = 0; frame < 3; ++frame) frames.push_back(draw());
    const size_t added = detail::keptImageDrawingCount() - before;
    // The same shape a whole pixel over is the drawing kept already.
    if (std::string(c.name).find("whole pixel over") == std::string::npos) {
      EXPECT_EQ(added, c.kept ? 1u : 0u) << c.name;
    } else {
      EXPECT_EQ(added, 0u) << c.name;
    }
    for (size_t frame = 0; frame < frames.size(); ++frame)
      EXPECT_EQ(pixelsApart(*afresh, *frames[frame], 1), 0) << c.name << ", frame " << frame;
  }
}

TEST(GraphicsContext, AKeptCurvedShapeServesOnlyTheSameShapeColourAndLine) {
  KeepingDrawings restore;
  auto draw = [](const Color& colour, double width, double radius) {
    auto ctx = GraphicsContext::createBitmap({48, 36}, 2);
    ctx->setStrokeColor(colour);
    ctx->setLineWidth(width);
    ctx->beginPath();
    ctx->addRoundedRect(Rect(4.5, 4.5, 30, 20), radius);
    ctx->strokePath();
    return ctx->makeImage();
  };
  const Color grey(0.5, 0.5, 0.5, 1);
  draw(grey, 1, 6);
  const auto kept = draw(grey, 1, 6);
  struct Change {
    const char* name;
    Color colour;
    double width, radius;
  };
  const Change changes[] = {{"another colour", Color(0.9, 0.1, 0.1, 1), 1, 6},
                            {"another width", grey, 2, 6},
                            {"another radius", grey, 1, 9}};
  for (const Change& change : changes) {
    draw(change.colour, change.width, change.radius);
    const auto drawn = draw(change.colour, change.width, change.radius);
    detail::setImageDrawingsKept(false);
    const auto afresh = draw(change.colour, change.width, change.radius);
    detail::setImageDrawingsKept(true);
    EXPECT_GT(pixelsApart(*drawn, *kept, 2), 0) << change.name;
    EXPECT_EQ(pixelsApart(*drawn, *afresh, 1), 0) << change.name;
  }
}
