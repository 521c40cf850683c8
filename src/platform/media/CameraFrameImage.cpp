#include "platform/media/CameraFrameImage.h"

#include "platform/graphics/Image.h"

namespace platform {

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame) {
  std::vector<uint32_t> pixels(static_cast<size_t>(frame.width) * frame.height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = frame.rgb.data() + i * 3;
    pixels[i] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
  return std::make_shared<Image>(frame.width, frame.height, std::move(pixels));
}

}  // namespace platform
