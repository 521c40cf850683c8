/*
 * Runs a worker loop that reads a camera frame, converts it once into preview pixels and
 * luminance, and sends the picture to the preview and the first decoded text to the delegate, both
 * by way of the main thread. lifecycleMutex_ orders starting and stopping, while mutex_ guards
 * what the worker shares with callers: the crop, the delegate, the last error and a weak handle on
 * the preview. Starts and stops can also be queued on one camera thread that the captures share. A
 * process-wide list of live captures lets the application stop them as it ends.
 */
#include "platform/media/Capture.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraFramePixels.h"
#include "platform/media/CameraSettings.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CaptureDelegate.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/QRDecoder.h"

namespace platform {

namespace {

struct LiveCaptures {
  std::mutex mutex;
  std::vector<Capture*> all;
};

LiveCaptures& liveCaptures() {
  // Never destroyed: a capture may end after the statics do.
  static auto* captures = new LiveCaptures;
  return *captures;
}

}  // namespace

Capture::Capture(std::vector<std::shared_ptr<CameraSource>> cameras) : cameras_(std::move(cameras)) {
  selected_ = cameras_.empty() ? -1 : 0;
  auto& live = liveCaptures();
  std::lock_guard lock(live.mutex);
  live.all.push_back(this);
}

std::shared_ptr<Capture> Capture::create() { return createWithCameras(CameraSettings::cameras()); }

std::shared_ptr<Capture> Capture::createWithCameras(std::vector<std::shared_ptr<CameraSource>> cameras) {
  // make_shared cannot reach the private constructor. The capture must be owned by a shared_ptr,
  // because the background and main-thread work relies on shared_from_this and weak_from_this.
  return std::shared_ptr<Capture>(new Capture(std::move(cameras)));
}

Capture::~Capture() {
  {
    auto& live = liveCaptures();
    std::lock_guard lock(live.mutex);
    // Leaves the list first: stopEveryCaptureAndWait walks these raw pointers under the same
    // mutex, so it never meets one whose memory is gone.
    std::erase(live.all, this);
  }
  stop();
}

void Capture::stopEveryCaptureAndWait() {
  // A start asked of the camera thread first, so that none comes after the stops.
  waitForCameraThread();
  // Strong references are gathered under the lock and the stops made after it. Dropping a last
  // reference while the list is locked would run the destructor, which locks the same mutex.
  std::vector<std::shared_ptr<Capture>> running;
  {
    auto& live = liveCaptures();
    std::lock_guard lock(live.mutex);
    for (Capture* capture : live.all) {
      // One being destroyed has stopped or is stopping itself.
      if (auto kept = capture->weak_from_this().lock()) running.push_back(std::move(kept));
    }
  }
  for (const auto& capture : running) capture->stop();
  // Dropped here on the main thread, so a capture whose last reference this is also ends its
  // preview view there.
  running.clear();
  waitForCameraThread();
}

int Capture::back() const {
  for (size_t i = 0; i < cameras_.size(); ++i)
    if (cameras_[i]->isBack()) return static_cast<int>(i);
  return -1;
}

void Capture::setCamera(int index) {
  if (index < 0 || index >= static_cast<int>(cameras_.size()) || index == selected_) return;
  bool wasRunning = running_;
  // The worker reads selected_ without a lock, so it is stopped before the index changes and
  // started again on the new camera.
  if (wasRunning) stop();
  selected_ = index;
  if (wasRunning) start();
}

std::shared_ptr<CameraSource> Capture::selectedSource() const {
  return selected_ < 0 ? nullptr : cameras_[static_cast<size_t>(selected_)];
}

std::shared_ptr<CapturePreviewView> Capture::layer() {
  if (!preview_) {
    preview_ = CapturePreviewView::create();
    // The worker reads this weak copy under the mutex and leaves preview_ alone, which the main
    // thread reads without a lock.
    std::lock_guard lock(mutex_);
    workerPreview_ = preview_;
  }
  return preview_;
}

void Capture::setCropRect(const Rect& rect) {
  std::lock_guard lock(mutex_);
  crop_ = rect;
  // Noted together with the crop because the worker maps it to the frame later. After the preview
  // changes size, the crop has to be set again to renew these bounds.
  if (preview_) previewBounds_ = preview_->bounds();
}

Rect Capture::cropRect() const {
  std::lock_guard lock(mutex_);
  return crop_;
}

std::optional<Rect> Capture::cropInFrame(int frameWidth, int frameHeight) const {
  std::lock_guard lock(mutex_);
  if (crop_.size.width <= 0 || crop_.size.height <= 0) return std::nullopt;
  // With no preview bounds noted, the crop is taken to be in frame pixels already.
  if (previewBounds_.size.width <= 0 || previewBounds_.size.height <= 0) return crop_;
  auto shown = CapturePreviewView::aspectFillRect(
      Size{static_cast<double>(frameWidth), static_cast<double>(frameHeight)}, previewBounds_);
  // Undoes the aspect fill. A 640x480 frame in a 960x960 preview has scale 2 and starts at x =
  // -160, so a crop at (280, 280) of 400x400 becomes (220, 140) of 200x200 in the frame.
  double scale = shown.size.width / frameWidth;
  if (scale <= 0) return std::nullopt;
  return Rect((crop_.origin.x - shown.origin.x) / scale, (crop_.origin.y - shown.origin.y) / scale,
              crop_.size.width / scale, crop_.size.height / scale);
}

void Capture::setDelegate(std::weak_ptr<CaptureDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

bool Capture::start() {
  std::lock_guard lifecycle(lifecycleMutex_);
  if (running_) return true;
  // A worker that ended by itself (its camera went away) is done; its camera is closed before reopening.
  if (worker_.joinable()) worker_.join();
  if (openSource_) std::exchange(openSource_, nullptr)->close();
  auto source = selectedSource();
  std::string error;
  if (!source) error = "This machine has no camera";
  if (source && !source->open(&error)) source = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Replaced at each attempt, so the sentence of an earlier failure does not linger.
    lastError_ = error;
  }
  if (!source) {
    KT_LOG("Capture: " + error);
    return false;
  }
  // Remembers what was opened apart from selected_, so that stop closes this very source whatever
  // is selected by then.
  openSource_ = source;
  // Set before the thread begins, as its loop tests the flag first and would otherwise end at
  // once.
  running_ = true;
  // The worker holds no reference: the destructor stops and joins it, so it never outlives the capture.
  worker_ = std::thread([this, source] {
    while (running_) {
      captureOneFrame();
      if (source->isLost()) {
        reportLostCamera(source->name());
        return;
      }
      // A source with nothing to give is asked again after a pause, never in a tight loop.
      if (!gotFrame_) std::this_thread::sleep_for(kPauseAfterNoFrame);
    }
  });
  return true;
}

void Capture::stop() {
  std::lock_guard lifecycle(lifecycleMutex_);
  running_ = false;
  if (worker_.joinable()) {
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();
    } else {
      worker_.join();
    }
  }
  // When the worker was joined above, it is out of nextFrame by now. The exchange leaves null
  // behind, so a repeated stop closes nothing.
  if (openSource_) std::exchange(openSource_, nullptr)->close();
}

namespace {

SerialQueue& cameraQueue() {
  // Never destroyed: work still queued at exit must not outlive the main loop it reports to.
  static auto* queue = new SerialQueue("camera");
  return *queue;
}

}  // namespace

void Capture::onCameraThread(std::function<void(Capture&)> work) {
  // The lambda is mutable so that it can move its own reference out once the work is done.
  cameraQueue().async([self = shared_from_this(), work = std::move(work)]() mutable {
    work(*self);
    // The camera thread may hold the last reference: the preview is a view, so it ends on the main thread.
    dispatchMain([last = std::move(self)] {});
  });
}

void Capture::waitForCameraThread() {
  cameraQueue().sync([] {});
}

void Capture::startInBackground() {
  onCameraThread([](Capture& capture) { capture.start(); });
}

void Capture::stopInBackground() {
  onCameraThread([](Capture& capture) { capture.stop(); });
}

std::string Capture::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

// The torch calls go to the selected source whether or not the capture runs. Without a camera the
// answers are false and setTorch does nothing.
bool Capture::hasTorch() const {
  auto source = selectedSource();
  return source && source->hasTorch();
}

bool Capture::torch() const {
  auto source = selectedSource();
  return source && source->torch();
}

void Capture::setTorch(bool on) {
  if (auto source = selectedSource()) source->setTorch(on);
}

std::vector<std::string> Capture::captureOneFrame() {
  auto source = selectedSource();
  if (!source) return {};
  auto frame = source->nextFrame();
  // The worker loop reads this after the call to decide whether to pause.
  gotFrame_ = frame && !frame->empty();
  if (!gotFrame_) return {};
  // One pass over the frame gives both what the preview shows and what the search reads, no more.
  auto searched = QRDecoder::searchRegion(frame->width, frame->height, cropInFrame(frame->width, frame->height));
  auto shown = previewRegion(frame->width, frame->height);
  std::shared_ptr<std::vector<uint32_t>> previewPixels;
  if (!shown.empty()) {
    previewPixels = freePreviewBuffer();
    previewPixels->resize(static_cast<size_t>(shown.width()) * shown.height());
  }
  // One byte a pixel of the searched region alone: 200x200 needs 40,000 bytes. Keeping the vector
  // as a member reuses its memory from frame to frame.
  luminance_.resize(static_cast<size_t>(searched.width()) * searched.height());
  convertCameraPixels(frame->rgb.data(), static_cast<size_t>(frame->width) * 3, searched, luminance_.data(), shown,
                      previewPixels ? previewPixels->data() : nullptr);
  if (previewPixels) showInPreview(*frame, shown, std::move(previewPixels));
  // The pixels are taken from the frame by now, so its memory can go back before the decoding,
  // which reads only luminance_.
  source->recycle(std::move(*frame));
  auto texts = QRDecoder::decodeLuminance(luminance_, searched.width(), searched.height());
  if (!texts.empty()) report(texts.front());
  return texts;
}

PixelRegion Capture::previewRegion(int frameWidth, int frameHeight) const {
  std::shared_ptr<CapturePreviewView> preview;
  {
    std::lock_guard lock(mutex_);
    preview = workerPreview_.lock();
  }
  // An empty region makes the caller skip the preview pixels altogether.
  if (!preview) return {};
  Size frameSize{static_cast<double>(frameWidth), static_cast<double>(frameHeight)};
  return PixelRegion::covering(CapturePreviewView::shownPartOfFrame(frameSize, preview->boundsFromAnyThread()),
                               frameWidth, frameHeight);
}

std::shared_ptr<std::vector<uint32_t>> Capture::freePreviewBuffer() {
  // A buffer is free again once the picture made from it is gone: the preview shows the newer one.
  for (const auto& buffer : previewBuffers_)
    if (buffer.use_count() == 1) return buffer;
  // With three kept buffers all in use, this one stays out of the list and is freed with its
  // picture.
  auto buffer = std::make_shared<std::vector<uint32_t>>();
  // A few at most: the shown picture, one on its way to the main thread, the one being made.
  if (previewBuffers_.size() < 3) previewBuffers_.push_back(buffer);
  return buffer;
}

void Capture::showInPreview(const CameraFrame& frame, const PixelRegion& part,
                            std::shared_ptr<std::vector<uint32_t>> pixels) {
  // Moving the pointer leaves no extra holder here, so a kept buffer's count falls back to 1 when
  // the image goes.
  auto image = std::make_shared<Image>(part.width(), part.height(), std::shared_ptr<const std::vector<uint32_t>>(std::move(pixels)));
  Size frameSize{static_cast<double>(frame.width), static_cast<double>(frame.height)};
  // Held weakly, so a picture still queued does not keep the capture alive; if the capture has
  // gone, the picture is dropped.
  std::weak_ptr<Capture> weakSelf = weak_from_this();
  dispatchMain([weakSelf, image, frameSize, shownPart = part.rect()] {
    if (auto self = weakSelf.lock(); self && self->preview_) self->preview_->setFrameImage(image, frameSize, shownPart);
  });
}

void Capture::reportLostCamera(const std::string& name) {
  const std::string reason = "The camera " + name + " is gone: it was unplugged or switched off";
  {
    std::lock_guard lock(mutex_);
    lastError_ = reason;
  }
  KT_LOG("Capture: " + reason);
  // Cleared after lastError_ is written, so whoever sees the capture not running finds the reason.
  // The worker cannot join itself: its thread and the open source wait for the next start or stop.
  running_ = false;
  tellDelegateOnMain([reason](Capture& capture, CaptureDelegate& delegate) { delegate.captureLostCamera(capture, reason); });
}

void Capture::report(const std::string& text) {
  tellDelegateOnMain([text](Capture& capture, CaptureDelegate& delegate) { delegate.captureResult(capture, CaptureResult{text}); });
}

void Capture::tellDelegateOnMain(std::function<void(Capture&, CaptureDelegate&)> tell) {
  std::weak_ptr<Capture> weakSelf = weak_from_this();
  dispatchMain([weakSelf, tell = std::move(tell)] {
    auto self = weakSelf.lock();
    if (!self) return;
    std::shared_ptr<CaptureDelegate> delegate;
    {
      std::lock_guard lock(self->mutex_);
      // Only the look-up is under the lock. The delegate is called outside it, since it may call
      // setCropRect or lastError, which take the same mutex.
      delegate = self->delegate_.lock();
    }
    if (delegate) tell(*self, *delegate);
  });
}

}  // namespace platform
