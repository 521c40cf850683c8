#pragma once
// What a person sees on the device's screen: every visible window of the application, lowest level
// first, drawn over the screen's black at the screen's size. Main thread only.
#include <memory>

namespace platform {

class Image;

class ScreenCapture {
 public:
  // At a scale in pixels per point (0: the screen's). Lays out what asked for layout first.
  static std::shared_ptr<Image> capture(double scale = 0);
};

}  // namespace platform
