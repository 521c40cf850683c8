#pragma once
// The picture of the screen drawn again for every frame into one kept bitmap: what ScreenCapture shows
// (every visible window, lowest level first, over the screen's black), without a new screen-size bitmap
// or a copy each frame. The bitmap is kept while the screen's size and the scale stay; each frame starts
// from black. Main thread only.
#include <memory>

#include "platform/graphics/BitmapPixels.h"

namespace platform {

class GraphicsContext;
class Image;

class ScreenFrame {
 public:
  ScreenFrame();
  ~ScreenFrame();
  ScreenFrame(const ScreenFrame&) = delete;
  ScreenFrame& operator=(const ScreenFrame&) = delete;

  // Draws the screen as it is now at a scale in pixels per point (0: the screen's), laying out what
  // asked for layout first, and lends the frame's pixels until the next draw.
  BitmapPixels draw(double scale = 0);
  // The last frame drawn (empty before the first).
  BitmapPixels pixels() const;
  // A copy of the last frame as an image (null before the first).
  std::shared_ptr<Image> makeImage() const;

 private:
  std::unique_ptr<GraphicsContext> context_;
};

}  // namespace platform
