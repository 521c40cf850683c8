#pragma once
// A camera that is unplugged while a capture reads it: its third read fails, and from then on it is gone.
// Opening it again brings it back.
#include <atomic>
#include <string>

#include "platform/media/CameraSource.h"

namespace support {

class UnpluggedCameraSource : public platform::CameraSource {
 public:
  std::string name() const override { return "/dev/video-unplugged"; }
  bool open(std::string*) override {
    reads = 0;
    gone = false;
    return true;
  }
  void close() override {}
  std::optional<platform::CameraFrame> nextFrame() override {
    if (++reads >= 3) gone = true;
    return std::nullopt;
  }
  bool isLost() const override { return gone; }

  std::atomic<int> reads{0};
  std::atomic<bool> gone{false};
};

}  // namespace support
