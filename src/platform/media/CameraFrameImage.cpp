#include "platform/media/CameraFrameImage.h"

#include "platform/graphics/Image.h"

namespace platform {

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame) {
  return imageFromCameraFrame(frame, std::make_shared<std::vector<uint32_t>>());
}

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame, const std::shared_ptr<std::vector<uint32_t>>& buffer) {
  const size_t count = static_cast<size_t>(frame.width) * frame.height;
  if (buffer->size() != count) buffer->resize(count);
  uint32_t* out = buffer->data();
  const uint8_t* in = frame.rgb.data();
  for (size_t i = 0; i < count; ++i, in += 3) out[i] = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
  return std::make_shared<Image>(frame.width, frame.height, std::shared_ptr<const std::vector<uint32_t>>(buffer));
}

}  // namespace platform
