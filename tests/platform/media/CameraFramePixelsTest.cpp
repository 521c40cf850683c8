/*
 * Checks how packed RGB camera rows become luminance and ARGB pixels, how the visible part of a
 * frame is chosen, and how that part reaches the preview. One generated byte pattern feeds the
 * conversion, the drawing and the capture, and the results are compared with slow per-pixel
 * formulas kept here. The geometry is checked first on its own, because the later tests rely on
 * it: the bounds of a preview give a rectangle in the frame, which is widened to whole pixels,
 * converted, and then drawn or handed to the preview through the main run loop.
 */
#include <gtest/gtest.h>

#include <ZXing/ImageView.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraFrameImage.h"
#include "platform/media/CameraFramePixels.h"
#include "platform/media/CameraSource.h"
#include "platform/media/Capture.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/PixelRegion.h"

namespace {

using platform::PixelRegion;

// RGB rows of rowStride bytes (the padding filled too), bytes from a fixed sequence with the extremes in.
std::vector<uint8_t> patternRows(int width, int height, size_t rowStride) {
  // The last row has its padding too, so the buffer holds exactly rowStride * height bytes and
  // each row can be reached by the same multiplication.
  std::vector<uint8_t> rgb(rowStride * height);
  // The seed depends on the size, so frames of different dimensions get different bytes, while the
  // same size gives the same bytes in each run. The arithmetic is unsigned and wraps without
  // overflow trouble.
  uint32_t state = 12345u + width * 31u + height;
  for (size_t i = 0; i < rgb.size(); ++i) {
    state = state * 1103515245u + 12345u;
    // The test for 11 comes first, so byte 143, a multiple of both, is 255. Other bytes take bits
    // 16 to 23 of the state, since the low bits of such a generator repeat after few steps.
    rgb[i] = i % 11 == 0 ? 255 : i % 13 == 0 ? 0 : static_cast<uint8_t>(state >> 16);
  }
  return rgb;
}

// Points into the caller's vector, which must stay alive and unresized while the pointer is used;
// x and y are not checked. With a stride of 600, pixel (50, 1) starts at byte 600 + 150 = 750.
const uint8_t* pixelAt(const std::vector<uint8_t>& rgb, size_t rowStride, int x, int y) {
  return rgb.data() + static_cast<size_t>(y) * rowStride + static_cast<size_t>(x) * 3;
}

// What the conversion must give, pixel by pixel: the decoder's own luminance and opaque ARGB.
uint8_t plainLum(const uint8_t* p) { return ZXing::RGBToLum(p[0], p[1], p[2]); }
// The bytes 1, 2, 3 give 0xFF010203: red goes highest below the alpha, blue lowest.
uint32_t plainArgb(const uint8_t* p) { return 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

constexpr uint8_t kLumGuard = 0xA5;
// Its alpha is 0x12, which an opaque pixel can't have, so an ARGB pixel written over a guard
// always shows.
constexpr uint32_t kArgbGuard = 0x12345678u;
// Counted in elements, so it is 64 bytes behind the luminance but 256 bytes behind the ARGB
// pixels.
constexpr size_t kGuard = 64;

TEST(CameraFramePixelsTest, OnePassGivesThePixelsOfThePlainConversion) {
  struct Case {
    std::string name;
    int width, height;
    size_t padding;  // bytes after each row
    // Half-open ranges in frame pixels, as x0, y0, x1, y1: {13, 2, 70, 8} is 57 columns by 6 rows.
    PixelRegion lum, argb;
  };
  // The two regions vary independently, so a row can need both outputs, one or neither. In
  // "overlapping on one side" rows 1 to 3 need both: columns 0 to 20 give luminance only, 21 to 39
  // both, 40 to 64 ARGB only.
  const std::vector<Case> cases = {
      {"one pixel", 1, 1, 0, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {"odd width, both whole", 37, 5, 0, {0, 0, 37, 5}, {0, 0, 37, 5}},
      {"wider than any vector, padded rows", 131, 4, 7, {0, 0, 131, 4}, {0, 0, 131, 4}},
      {"luminance inside the preview", 97, 9, 3, {13, 2, 70, 8}, {5, 0, 96, 9}},
      {"preview inside the luminance", 97, 9, 1, {0, 0, 97, 9}, {31, 3, 64, 5}},
      {"overlapping on one side", 65, 6, 0, {0, 1, 40, 6}, {21, 0, 65, 4}},
      {"side by side, no column in common", 50, 3, 2, {0, 0, 17, 3}, {17, 0, 50, 3}},
      {"rows apart", 33, 10, 5, {3, 0, 30, 4}, {0, 6, 33, 10}},
      {"luminance only", 45, 3, 0, {1, 1, 44, 3}, {}},
      {"preview only", 45, 3, 9, {}, {2, 0, 43, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rowStride = static_cast<size_t>(c.width) * 3 + c.padding;
    auto rgb = patternRows(c.width, c.height, rowStride);
    // The output is packed by the region's own width, with no row padding: for {13, 2, 70, 8}
    // frame pixel (13, 2) lands at index 0 and (13, 3) at index 57. The guard elements follow
    // directly after the last pixel.
    std::vector<uint8_t> lum(static_cast<size_t>(c.lum.width()) * c.lum.height() + kGuard, kLumGuard);
    std::vector<uint32_t> argb(static_cast<size_t>(c.argb.width()) * c.argb.height() + kGuard, kArgbGuard);
    platform::convertCameraPixels(rgb.data(), rowStride, c.lum, c.lum.empty() ? nullptr : lum.data(), c.argb,
                                  c.argb.empty() ? nullptr : argb.data());
    // Mismatches are counted, so a broken conversion gives one failure for a case and not one for
    // each pixel.
    int wrong = 0;
    for (int y = c.lum.y0; y < c.lum.y1; ++y)
      for (int x = c.lum.x0; x < c.lum.x1; ++x)
        wrong += lum[static_cast<size_t>(y - c.lum.y0) * c.lum.width() + (x - c.lum.x0)] != plainLum(pixelAt(rgb, rowStride, x, y));
    for (int y = c.argb.y0; y < c.argb.y1; ++y)
      for (int x = c.argb.x0; x < c.argb.x1; ++x)
        wrong += argb[static_cast<size_t>(y - c.argb.y0) * c.argb.width() + (x - c.argb.x0)] != plainArgb(pixelAt(rgb, rowStride, x, y));
    EXPECT_EQ(wrong, 0);
    // Nothing written past either region.
    for (size_t i = lum.size() - kGuard; i < lum.size(); ++i) ASSERT_EQ(lum[i], kLumGuard);
    for (size_t i = argb.size() - kGuard; i < argb.size(); ++i) ASSERT_EQ(argb[i], kArgbGuard);
  }
}

TEST(CameraFramePixelsTest, RegionCoveringARectangleRoundsOutwardInsideTheFrame) {
  struct Case {
    platform::Rect rect;
    PixelRegion expected;
  };
  // The far edges are rounded, not the size: 10.5 + 20 = 30.5 becomes 31 and 3.2 + 10.1 = 13.3
  // becomes 14. Edges beyond the frame are pulled in, and a rectangle outside it or without width
  // equals the default region.
  const std::vector<Case> cases = {
      {platform::Rect(0, 0, 100, 50), {0, 0, 100, 50}},
      {platform::Rect(10.5, 3.2, 20, 10.1), {10, 3, 31, 14}},
      {platform::Rect(-20, -5, 50, 500), {0, 0, 30, 50}},
      {platform::Rect(90, 40, 30, 30), {90, 40, 100, 50}},
      {platform::Rect(150, 10, 20, 20), {}},
      {platform::Rect(10, 10, 0, 20), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelRegion::covering(c.rect, 100, 50), c.expected) << c.rect.origin.x;
}

TEST(CameraFramePixelsTest, PreviewShowsThePartOfTheFrameItsBoundsCut) {
  struct Case {
    platform::Size frame;
    platform::Rect bounds;
    platform::Rect expected;
  };
  // The larger of the two scales fills the bounds, and what overflows is cut equally on both
  // sides. For 100×200 in 300×300 the scale is 3, so 100 of 200 rows show, starting at row 50.
  // Empty bounds give the whole frame.
  const std::vector<Case> cases = {
      {{1280, 720}, platform::Rect(0, 0, 640, 360), platform::Rect(0, 0, 1280, 720)},
      // An upright phone: the middle 720×720·(320/568) columns.
      {{1280, 720}, platform::Rect(0, 0, 320, 568), platform::Rect(640 - 720 * 320.0 / 568 / 2, 0, 720 * 320.0 / 568, 720)},
      {{200, 100}, platform::Rect(0, 0, 100, 100), platform::Rect(50, 0, 100, 100)},
      {{100, 200}, platform::Rect(0, 0, 300, 300), platform::Rect(0, 50, 100, 100)},
      {{200, 100}, platform::Rect(0, 0, 0, 0), platform::Rect(0, 0, 200, 100)},
  };
  for (const auto& c : cases) {
    auto shown = platform::CapturePreviewView::shownPartOfFrame(c.frame, c.bounds);
    EXPECT_NEAR(shown.origin.x, c.expected.origin.x, 1e-9);
    EXPECT_NEAR(shown.origin.y, c.expected.origin.y, 1e-9);
    EXPECT_NEAR(shown.size.width, c.expected.size.width, 1e-9);
    EXPECT_NEAR(shown.size.height, c.expected.size.height, 1e-9);
  }
}

// The rows have no padding, so a frame 200 pixels wide has the stride of 600 that the tests below
// pass as a number.
platform::CameraFrame patternFrame(int width, int height) {
  return platform::CameraFrame{width, height, patternRows(width, height, static_cast<size_t>(width) * 3)};
}

// Calls drawRect directly on a bitmap of the view's size, so the view needs no window.
std::vector<uint32_t> rendered(const std::shared_ptr<platform::CapturePreviewView>& view) {
  auto context = platform::GraphicsContext::createBitmap(view->bounds().size);
  view->drawRect(*context, view->bounds());
  return context->makeImage()->pixels();
}

// The largest difference of one colour channel between two renderings of the same size.
int largestChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // One more than two channels can differ by, so renderings of unequal size fail whatever the
  // tolerance.
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
  return largest;
}

TEST(CameraFramePixelsTest, PartOfAFrameIsDrawnWhereTheWholeFrameWouldShowIt) {
  auto frame = patternFrame(200, 100);
  const platform::Size frameSize{200, 100};
  struct Case {
    platform::Rect bounds;
    int tolerance;  // where the part's edge falls between pixels, filtering blends a little differently
  };
  for (auto [bounds, tolerance] : std::vector<Case>{{platform::Rect(0, 0, 100, 100), 0},
                                                    {platform::Rect(0, 0, 80, 40), 0},
                                                    {platform::Rect(0, 0, 30, 90), 3},
                                                    {platform::Rect(0, 0, 320, 568), 3}}) {
    auto whole = platform::CapturePreviewView::create(bounds);
    whole->setFrameImage(platform::imageFromCameraFrame(frame));
    // For bounds of 30×90 the scale is 0.9 and columns 83.33 to 116.67 show, so the part is
    // columns 83 to 117, wider than what is seen. For 100×100 the edges are the whole columns 50
    // and 150, hence no tolerance.
    auto part = PixelRegion::covering(platform::CapturePreviewView::shownPartOfFrame(frameSize, bounds), 200, 100);
    std::vector<uint32_t> pixels(static_cast<size_t>(part.width()) * part.height());
    platform::convertCameraPixels(frame.rgb.data(), 600, {}, nullptr, part, pixels.data());
    auto partial = platform::CapturePreviewView::create(bounds);
    // The view gets the part together with the full frame size and the part's place in it; without
    // these it would fit the part as if it were a whole frame.
    partial->setFrameImage(std::make_shared<platform::Image>(part.width(), part.height(), std::move(pixels)), frameSize,
                           part.rect());
    EXPECT_LE(largestChannelDifference(rendered(partial), rendered(whole)), tolerance)
        << bounds.size.width << "×" << bounds.size.height;
  }
}

// Delivers a copy of the same frame at each call and never runs out; it counts the frames handed
// back, which is how the test sees that the capture returns them.
class FixedFrameSource : public platform::CameraSource {
 public:
  explicit FixedFrameSource(platform::CameraFrame frame) : frame_(std::move(frame)) {}
  std::string name() const override { return "fixed"; }
  bool open(std::string*) override { return true; }
  void close() override {}
  std::optional<platform::CameraFrame> nextFrame() override { return frame_; }
  void recycle(platform::CameraFrame) override { ++recycled; }
  int recycled = 0;

 private:
  platform::CameraFrame frame_;
};

TEST(CameraFramePixelsTest, CaptureConvertsOnlyThePartThePreviewShowsAndHandsTheFrameBack) {
  platform::RunLoop::makeCurrentThreadMain();
  auto frame = patternFrame(200, 100);
  auto source = std::make_shared<FixedFrameSource>(frame);
  auto capture = platform::Capture::createWithCameras({source});
  auto preview = capture->layer();
  // A square preview on a 200×100 frame shows columns 50 to 149, hence the x + 50 in the
  // comparison below.
  preview->setFrame(platform::Rect(0, 0, 100, 100));
  EXPECT_TRUE(capture->captureOneFrame().empty());
  // The image is set on the preview by work queued for the main loop, so the loop has to run
  // before the preview is looked at.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(source->recycled, 1);
  auto image = preview->frameImage();
  ASSERT_TRUE(image);
  ASSERT_EQ(image->pixelWidth(), 100);  // the middle half of the frame, no more
  ASSERT_EQ(image->pixelHeight(), 100);
  int wrong = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) wrong += image->pixelAt(x, y) != plainArgb(pixelAt(frame.rgb, 600, x + 50, y));
  EXPECT_EQ(wrong, 0);

  // Laid out anew, the next frame follows the new bounds.
  preview->setBounds(platform::Rect(0, 0, 200, 100));
  // The new bounds have the frame's own proportions, so nothing is cut and all 200 columns are
  // converted.
  capture->captureOneFrame();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(preview->frameImage()->pixelWidth(), 200);
}

}  // namespace
