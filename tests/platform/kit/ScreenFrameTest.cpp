#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/ScreenCapture.h"
#include "platform/kit/ScreenFrame.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

using ScreenFrameTest = support::ScreenFixture;

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xffff0000u;

// The pixel under a point of the screen.
uint32_t under(const BitmapPixels& frame, double scale, double x, double y) {
  return frame.at(int(x * scale), int(y * scale));
}

}  // namespace

TEST_F(ScreenFrameTest, FramesOfOneSizeAreDrawnInTheSameBitmap) {
  window->setBackgroundColor(Color::whiteColor());
  ScreenFrame frame;
  BitmapPixels first = frame.draw();
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 1136);
  EXPECT_EQ(under(first, 2, 100, 100), kWhite);
  auto red = View::create(Rect(10, 100, 50, 50));
  red->setBackgroundColor(Color::redColor());
  window->addSubview(red);
  BitmapPixels second = frame.draw();
  EXPECT_EQ(second.data, first.data);
  EXPECT_EQ(under(second, 2, 30, 120), kRed);
  EXPECT_EQ(frame.pixels().data, first.data);
}

// The screen changing size (a tablet) or the scale changing gives a bitmap of the new size.
TEST_F(ScreenFrameTest, ANewSizeOrScaleGivesANewBitmap) {
  ScreenFrame frame;
  BitmapPixels phone = frame.draw(2);
  useTablet();
  window->setBackgroundColor(Color::whiteColor());
  BitmapPixels tablet = frame.draw(2);
  EXPECT_NE(tablet.data, phone.data);
  Size points = Screen::mainScreen().bounds().size;
  EXPECT_EQ(tablet.width, int(points.width * 2));
  EXPECT_EQ(tablet.height, int(points.height * 2));
  EXPECT_EQ(under(tablet, 2, points.width - 1, points.height - 1), kWhite);
  BitmapPixels smaller = frame.draw(1.3);
  EXPECT_NE(smaller.data, tablet.data);
  EXPECT_EQ(smaller.width, int(std::ceil(points.width * 1.3 - 1e-9)));
  // The same size and scale again keeps that bitmap.
  EXPECT_EQ(frame.draw(1.3).data, smaller.data);
}

// Where the new frame draws nothing, the kept bitmap shows the screen's black, never the last frame.
TEST_F(ScreenFrameTest, AKeptBitmapNeverShowsTheLastFrame) {
  struct Case {
    const char* change;
    double scale;
    void (*apply)(Window&, View&);
    uint32_t whereRedWas;
  };
  const Case cases[] = {
      {"window hidden", 2, [](Window& w, View&) { w.setHidden(true); }, kBlack},
      {"window hidden at an odd scale", 1.3, [](Window& w, View&) { w.setHidden(true); }, kBlack},
      {"window clear", 2, [](Window& w, View& red) { w.setBackgroundColor(Color::clearColor()), red.removeFromSuperview(); },
       kBlack},
      {"red view moved", 2, [](Window&, View& red) { red.setCenter({200, 400}); }, kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    window->setHidden(false);
    window->setBackgroundColor(Color::whiteColor());
    auto red = View::create(Rect(0, 0, 60, 60));
    red->setBackgroundColor(Color::redColor());
    window->addSubview(red);
    ScreenFrame frame;
    BitmapPixels before = frame.draw(c.scale);
    ASSERT_EQ(under(before, c.scale, 30, 30), kRed);
    c.apply(*window, *red);
    BitmapPixels after = frame.draw(c.scale);
    ASSERT_EQ(after.data, before.data);
    EXPECT_EQ(under(after, c.scale, 30, 30), c.whereRedWas);
    // The last row and column, a part pixel at an odd scale, too.
    if (c.whereRedWas == kBlack) {
      for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) ASSERT_EQ(after.at(x, y), kBlack) << x << "," << y;
    }
    red->removeFromSuperview();
  }
}

// A capture for a tour is the same picture the kept frame shows.
TEST_F(ScreenFrameTest, CaptureShowsWhatTheFrameShows) {
  window->setBackgroundColor(Color::whiteColor());
  auto red = View::create(Rect(10, 100, 50, 50));
  red->setBackgroundColor(Color::redColor());
  window->addSubview(red);
  ScreenFrame frame;
  BitmapPixels drawn = frame.draw();
  auto captured = ScreenCapture::capture();
  ASSERT_TRUE(captured);
  ASSERT_EQ(captured->pixelWidth(), drawn.width);
  ASSERT_EQ(captured->pixelHeight(), drawn.height);
  for (int y = 0; y < drawn.height; y += 7)
    for (int x = 0; x < drawn.width; x += 7) ASSERT_EQ(captured->pixelAt(x, y), drawn.at(x, y)) << x << "," << y;
  EXPECT_EQ(ScreenFrame().pixels().data, nullptr);
  EXPECT_EQ(ScreenFrame().makeImage(), nullptr);
}
