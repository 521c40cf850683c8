#pragma once
// How many pixels of two pictures of one size have a channel more than `tolerance` shades apart.
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Image.h"

namespace support {

inline long pixelsApart(const platform::Image& a, const platform::Image& b, int tolerance) {
  long apart = 0;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x) {
      uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > tolerance) {
          ++apart;
          break;
        }
    }
  return apart;
}

}  // namespace support
