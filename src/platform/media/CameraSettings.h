#pragma once
// Which camera the application uses: a device path ("/dev/video0") or a folder of pictures. Empty means
// every V4L2 device the machine has. The executable sets it from its --camera option.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CameraSource;

class CameraSettings {
 public:
  static std::string source();
  static void setSource(std::string source);
  // The cameras the setting names, unopened: a folder gives a picture source, anything else a device.
  static std::vector<std::shared_ptr<CameraSource>> cameras();
};

}  // namespace platform
