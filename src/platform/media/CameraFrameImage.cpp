/*
 * Packs a camera frame's RGB bytes into opaque 32-bit pixels and wraps them in an image that
 * shares the buffer rather than copying it.
 */
#include "platform/media/CameraFrameImage.h"

#include "platform/graphics/Image.h"
#include "platform/media/CameraFramePixels.h"

namespace platform {

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame) {
  return imageFromCameraFrame(frame, std::make_shared<std::vector<uint32_t>>());
}

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame, const std::shared_ptr<std::vector<uint32_t>>& buffer) {
  const size_t count = static_cast<size_t>(frame.width) * frame.height;
  if (buffer->size() != count) buffer->resize(count);
  // The empty region and null output skip the luminance. The frame must hold width * height * 3
  // bytes, as nothing checks that here.
  convertCameraPixels(frame.rgb.data(), static_cast<size_t>(frame.width) * 3, {}, nullptr,
                      PixelRegion::whole(frame.width, frame.height), buffer->data());
  return std::make_shared<Image>(frame.width, frame.height, std::shared_ptr<const std::vector<uint32_t>>(buffer));
}

}  // namespace platform
