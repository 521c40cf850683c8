/*
 * Turns a rectangle into whole pixels clipped to the frame.
 */
#include "platform/media/PixelRegion.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelRegion PixelRegion::covering(const Rect& rect, int frameWidth, int frameHeight) {
  auto clampTo = [](double v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(std::max(limit, 0))));
  };
  // In a frame 100 wide, x from 2.3 to 5.1 gives columns 2 up to 6.
  PixelRegion region{clampTo(std::floor(rect.minX()), frameWidth), clampTo(std::floor(rect.minY()), frameHeight),
                     clampTo(std::ceil(rect.maxX()), frameWidth), clampTo(std::ceil(rect.maxY()), frameHeight)};
  // Gives all empty results the same value, so they compare equal.
  return region.empty() ? PixelRegion{} : region;
}

}  // namespace platform
