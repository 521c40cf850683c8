#pragma once
// A camera frame as an opaque picture of the kit.
#include <memory>

#include "platform/media/CameraFrame.h"

namespace platform {

class Image;

std::shared_ptr<Image> imageFromCameraFrame(const CameraFrame& frame);

}  // namespace platform
