#include "platform/kit/ScreenCapture.h"

#include "platform/graphics/Image.h"
#include "platform/kit/ScreenFrame.h"

namespace platform {

std::shared_ptr<Image> ScreenCapture::capture(double scale) {
  ScreenFrame frame;
  frame.draw(scale);
  return frame.makeImage();
}

}  // namespace platform
