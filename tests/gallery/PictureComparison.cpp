/*
 * Walks two pictures of equal size pixel by pixel, counting the pixels where a channel is further
 * apart than the tolerance and painting them red in a third picture; pictures of different sizes
 * come back at once, without counts or a picture.
 */
#include "PictureComparison.h"

#include <cstdlib>
#include <vector>

#include "platform/graphics/Image.h"

namespace gallerytest {

namespace {
int channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xff); }
}  // namespace

PictureComparison comparePictures(const platform::Image& drawn, const platform::Image& reference, int tolerance) {
  PictureComparison result;
  result.sameSize = drawn.pixelWidth() == reference.pixelWidth() && drawn.pixelHeight() == reference.pixelHeight();
  if (!result.sameSize) return result;
  int w = drawn.pixelWidth(), h = drawn.pixelHeight();
  result.totalPixels = long(w) * h;
  std::vector<uint32_t> marks(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t a = drawn.pixelAt(x, y), b = reference.pixelAt(x, y);
      bool differs = false;
      for (int shift : {0, 8, 16, 24}) differs = differs || std::abs(channel(a, shift) - channel(b, shift)) > tolerance;
      // Clearing each channel's lowest bit before the shift keeps it from sliding into the top of
      // the channel below.
      uint32_t faded = 0x40000000u | ((b & 0x00fefefe) >> 1 & 0x003f3f3f);
      marks[size_t(y) * w + x] = differs ? 0xffff0000u : faded;
      if (differs) ++result.differingPixels;
    }
  }
  result.difference = std::make_shared<platform::Image>(w, h, std::move(marks), drawn.scale());
  return result;
}

}  // namespace gallerytest
