#pragma once
// The camera capture component: lists the cameras and selects one, shows its frames live in a preview
// view, seeks QR codes inside a crop rectangle on a worker thread, and tells its delegate of the first
// code of a frame on the main thread. Starting and stopping may happen on any thread, stopping from several
// at once; the preview view is touched and destroyed only on the main thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/media/CameraFrame.h"
#include "platform/media/PixelRegion.h"

namespace platform {

class CameraSource;
class CaptureDelegate;
class CapturePreviewView;

class Capture : public std::enable_shared_from_this<Capture> {
 public:
  // With the cameras of CameraSettings.
  static std::shared_ptr<Capture> create();
  static std::shared_ptr<Capture> createWithCameras(std::vector<std::shared_ptr<CameraSource>> cameras);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<std::shared_ptr<CameraSource>>& cameras() const { return cameras_; }
  // Camera indexes; -1 when there is none.
  bool hasBack() const { return back() >= 0; }
  int back() const;
  int camera() const { return selected_; }
  void setCamera(int index);

  // The preview view, made on first use (main thread).
  std::shared_ptr<CapturePreviewView> layer();

  // In the preview view's coordinates; an empty rectangle searches the whole frame.
  void setCropRect(const Rect& rect);
  Rect cropRect() const;

  void setDelegate(std::weak_ptr<CaptureDelegate> delegate);

  // Opens the selected camera and starts the worker; false with lastError() when the camera fails.
  bool start();
  // Ends the worker and closes the camera; a second call, at once or later, waits for the first and does
  // nothing more.
  void stop();
  // start() and stop() on the one camera thread, in the order asked, so that the main thread never waits
  // for a camera and a camera that one capture closes is free before the next capture opens it. Until the
  // work is done the capture stays alive; its last reference then returns to the main thread, where its
  // preview view may end.
  void startInBackground();
  void stopInBackground();
  // Returns once the work asked of the camera thread so far is done. The application waits as it ends: a
  // scanner closed last has its worker joined and its camera closed before the process ends under them.
  static void waitForCameraThread();
  // Stops every capture still running (a scanner open as the application ends), so that no frame is read
  // while the process ends; then waits for the camera thread. Main thread.
  static void stopEveryCaptureAndWait();
  // False again once the camera went away while capturing; lastError() then says so.
  bool running() const { return running_; }
  std::string lastError() const;

  bool hasTorch() const;
  bool torch() const;
  void setTorch(bool on);

  // One frame through the whole path (read, preview, decode, report); what the worker runs in a loop.
  // Answers the codes of the frame; only the first is reported.
  std::vector<std::string> captureOneFrame();
  // The crop rectangle in pixels of a frame of this size (none for the whole frame).
  std::optional<Rect> cropInFrame(int frameWidth, int frameHeight) const;

 private:
  explicit Capture(std::vector<std::shared_ptr<CameraSource>> cameras);
  std::shared_ptr<CameraSource> selectedSource() const;
  void onCameraThread(std::function<void(Capture&)> work);
  void report(const std::string& text);
  // Runs `tell` with the delegate on the main thread, if the capture and its delegate are still there.
  void tellDelegateOnMain(std::function<void(Capture&, CaptureDelegate&)> tell);
  // The worker's last word when its camera went away: the sentence in lastError(), the delegate told.
  void reportLostCamera(const std::string& name);
  static constexpr std::chrono::milliseconds kPauseAfterNoFrame{20};
  // The frame's pixels the preview shows (none without a preview).
  PixelRegion previewRegion(int frameWidth, int frameHeight) const;
  void showInPreview(const CameraFrame& frame, const PixelRegion& part, std::shared_ptr<std::vector<uint32_t>> pixels);
  // A pixel buffer for the next preview picture that no shown picture holds any more (worker only).
  std::shared_ptr<std::vector<uint32_t>> freePreviewBuffer();

  std::vector<std::shared_ptr<CameraSource>> cameras_;
  int selected_ = -1;
  mutable std::mutex mutex_;
  Rect crop_;
  Rect previewBounds_;
  std::weak_ptr<CaptureDelegate> delegate_;
  std::shared_ptr<CapturePreviewView> preview_;
  std::vector<std::shared_ptr<std::vector<uint32_t>>> previewBuffers_;
  std::weak_ptr<CapturePreviewView> workerPreview_;  // preview_ as the worker reads it (under mutex_)
  std::vector<uint8_t> luminance_;  // the searched part of the latest frame (whoever captures)
  bool gotFrame_ = false;           // whether the latest read gave a frame (whoever captures)
  std::atomic<bool> running_{false};
  std::string lastError_;
  std::mutex lifecycleMutex_;  // start() and stop(): one opens, one joins and closes at a time
  std::shared_ptr<CameraSource> openSource_;  // under lifecycleMutex_
  std::thread worker_;                        // under lifecycleMutex_
};

}  // namespace platform
