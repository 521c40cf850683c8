#pragma once
// One picture from the camera the camera settings name: the picture picker's camera source.
#include <memory>

namespace platform {

class Image;

class CameraStill {
 public:
  // The first camera of the settings, opened for one frame and closed; none when there is no camera or
  // it gives no frame.
  static std::shared_ptr<Image> takePicture();
  // Gives the picture picker a camera source when the settings name a camera now; without one the
  // picker offers no camera.
  static void installForImagePicker();
};

}  // namespace platform
