#pragma once
// Where a capture takes its frames from: a camera device or a folder of pictures.
#include <optional>
#include <string>

#include "platform/media/CameraFrame.h"

namespace platform {

class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // A name a person recognises ("/dev/video0", the folder's path).
  virtual std::string name() const = 0;
  // Prepares the source; false with a sentence in *error when it cannot deliver frames.
  virtual bool open(std::string* error) = 0;
  virtual void close() = 0;
  // The next frame, waiting for it as a camera does; none when no frame came (the capture tries again).
  virtual std::optional<CameraFrame> nextFrame() = 0;
  // True once the device has gone (unplugged, switched off) since it was opened: no frame will come.
  virtual bool isLost() const { return false; }
  // A frame the capture is done with, handed back so that its memory can hold a later frame (called on
  // the thread that reads the frames).
  virtual void recycle(CameraFrame /*frame*/) {}
  virtual bool hasTorch() const { return false; }
  virtual void setTorch(bool /*on*/) {}
  virtual bool torch() const { return false; }
  // Whether the source faces away from the person holding the device.
  virtual bool isBack() const { return true; }
};

}  // namespace platform
