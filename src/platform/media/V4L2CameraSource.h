#pragma once
// Frames from a V4L2 camera device through libv4l2, which converts whatever the device sends to RGB.
// Nothing is opened until open(); a missing or busy device is reported in a sentence.
#include <atomic>
#include <string>
#include <vector>

#include "platform/media/CameraSource.h"

namespace platform {

class V4L2CameraSource : public CameraSource {
 public:
  explicit V4L2CameraSource(std::string devicePath, int width = 1280, int height = 720);
  ~V4L2CameraSource() override;
  V4L2CameraSource(const V4L2CameraSource&) = delete;
  V4L2CameraSource& operator=(const V4L2CameraSource&) = delete;

  // The device paths of /dev that look like cameras ("/dev/video0", ...), sorted.
  static std::vector<std::string> devicePaths();
  // The sentence for a device that would not open with this errno value.
  static std::string openProblem(const std::string& devicePath, int error);
  // Whether a wait that ended with these poll events, or a read that failed with this errno value (0: no
  // failed read), means the device has gone.
  static bool deviceIsGone(short pollEvents, int readError);

  std::string name() const override { return devicePath_; }
  bool open(std::string* error) override;
  void close() override;
  std::optional<CameraFrame> nextFrame() override;
  void recycle(CameraFrame frame) override;
  bool hasTorch() const override { return torchControl_ != 0; }
  void setTorch(bool on) override;
  bool torch() const override { return torchOn_; }
  bool isLost() const override { return lost_; }

 private:
  std::string devicePath_;
  int width_;
  int height_;
  int fd_ = -1;
  // Read by the main thread's torch button while the camera thread opens and closes the device.
  std::atomic<unsigned> torchControl_{0};
  std::atomic<bool> torchOn_{false};
  std::atomic<bool> lost_{false};
  std::vector<uint8_t> spare_;  // a handed-back frame's memory, for the next frame
};

}  // namespace platform
