#pragma once
// A camera frame as an opaque picture of the kit.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/CameraFrame.h"

namespace platform {

class Image;

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame);
// The same, written into a buffer that the caller keeps and reuses once no image holds it (so a stream
// of frames costs no fresh memory per frame).
std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame, const std::shared_ptr<std::vector<uint32_t>>& buffer);

}  // namespace platform
