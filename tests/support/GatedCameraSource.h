#pragma once
// A camera device whose frames wait at a gate the test opens, so that a test decides when a capture's
// worker, and so its stop, can finish. Like a V4L2 device it has one reader at a time: opening it while
// another source holds it fails with the busy sentence. Each source notes whether it ended on the main thread.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/media/CameraSource.h"

namespace support {

class GatedCameraDevice {
 public:
  void openGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    changed_.notify_all();
  }
  bool aFrameIsAwaited() const {
    std::lock_guard lock(mutex_);
    return awaiting_ > 0;
  }
  int opens() const { return read(opens_); }
  int closes() const { return read(closes_); }
  int sourcesEnded() const { return read(sourcesEnded_); }
  int sourcesEndedOffTheMainThread() const { return read(endedOffMain_); }

 private:
  friend class GatedCameraSource;
  int read(const int& count) const {
    std::lock_guard lock(mutex_);
    return count;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  bool held_ = false;
  int awaiting_ = 0;
  int opens_ = 0;
  int closes_ = 0;
  int sourcesEnded_ = 0;
  int endedOffMain_ = 0;
};

class GatedCameraSource : public platform::CameraSource {
 public:
  explicit GatedCameraSource(std::shared_ptr<GatedCameraDevice> device) : device_(std::move(device)) {}
  ~GatedCameraSource() override {
    std::lock_guard lock(device_->mutex_);
    ++device_->sourcesEnded_;
    if (!platform::RunLoop::isMainThread()) ++device_->endedOffMain_;
  }

  std::string name() const override { return "/dev/video-gated"; }
  bool open(std::string* error) override {
    std::lock_guard lock(device_->mutex_);
    if (device_->held_) {
      if (error) *error = "The camera " + name() + " is busy: another program is using it";
      return false;
    }
    device_->held_ = true;
    ++device_->opens_;
    return true;
  }
  void close() override {
    std::lock_guard lock(device_->mutex_);
    device_->held_ = false;
    ++device_->closes_;
  }
  std::optional<platform::CameraFrame> nextFrame() override {
    std::unique_lock lock(device_->mutex_);
    if (device_->gateOpen_) {
      lock.unlock();
      std::this_thread::yield();
      return std::nullopt;
    }
    ++device_->awaiting_;
    // Bounded as a camera's own wait for a frame is: a main thread that wrongly waits for the camera then
    // fails the test instead of hanging it.
    device_->changed_.wait_for(lock, std::chrono::seconds(5), [this] { return device_->gateOpen_; });
    --device_->awaiting_;
    return std::nullopt;
  }

 private:
  std::shared_ptr<GatedCameraDevice> device_;
};

}  // namespace support
