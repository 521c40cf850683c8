#pragma once
// One picture from a camera: 8-bit RGB, three bytes a pixel, row by row without padding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  bool empty() const { return width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3; }
};

}  // namespace platform
