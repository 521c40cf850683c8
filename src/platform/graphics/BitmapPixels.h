#pragma once
// A bitmap's pixels as they are stored, lent rather than copied: premultiplied ARGB in native byte
// order, rows bytesPerRow apart (which may be more than width × 4). Valid until the bitmap is drawn
// into again or goes away.
#include <cstddef>
#include <cstdint>

namespace platform {

struct BitmapPixels {
  const uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;

  uint32_t at(int x, int y) const {
    if (!data || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(data) + size_t(y) * bytesPerRow)[x];
  }
};

}  // namespace platform
