#pragma once
// A block of whole pixels of a frame: columns x0 up to x1, rows y0 up to y1 (the far edges outside).
#include "platform/graphics/Geometry.h"

namespace platform {

struct PixelRegion {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Rect rect() const { return Rect(x0, y0, width(), height()); }

  static PixelRegion whole(int frameWidth, int frameHeight) { return {0, 0, frameWidth, frameHeight}; }
  // The pixels a rectangle in frame pixels touches, rounded outward and kept inside the frame (empty when
  // the rectangle lies outside it).
  static PixelRegion covering(const Rect& rect, int frameWidth, int frameHeight);

  bool operator==(const PixelRegion&) const = default;
};

}  // namespace platform
