/*
 * Runs one page through a cycle that the viewer drives: setting an index starts a download or
 * leaves the page waiting, the arrived image is sized and fitted, and removeImage empties the page
 * for another index. The index, the waiting flag and the list of downloads together tell whether
 * the page has settled, so they change together. The viewer is held weakly and locked at each use,
 * so a page that outlives it still works but no longer reports loads or taps. Fitting needs the
 * image view's frame at zoom scale 1, and layout then centres the result.
 */
#include "feeds/photos/PhotoZoomView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/screens/KTDevice.h"
#include "feeds/photos/PhotoViewController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Touch.h"

namespace kestroval {

std::shared_ptr<PhotoZoomView> PhotoZoomView::createWithImageDataPhotoBrowser(
    PhotoList imageData, const std::shared_ptr<PhotoViewController>& browser) {
  // The page is its own scroll delegate, which needs a shared pointer to it, so this is set here
  // and not in the constructor. Plain new is used because the constructor is protected.
  auto page = std::shared_ptr<PhotoZoomView>(new PhotoZoomView(std::move(imageData), browser));
  page->setDelegate(page);
  return page;
}

PhotoZoomView::PhotoZoomView(PhotoList imageData, const std::shared_ptr<PhotoViewController>& browser)
    : ScrollView(platform::Rect()), imageDataArray_(std::move(imageData)), photoGallery_(browser) {
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDecelerationRate(kDecelerationRateFast);
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setUserInteractionEnabled(true);
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  imageView_ = platform::ImageView::create(platform::Rect(0, 0, screen.width, screen.height));
  imageView_->setContentMode(platform::ContentMode::Center);
  imageView_->setBackgroundColor(platform::Color::blackColor());
  imageView_->setUserInteractionEnabled(true);
  addSubview(imageView_);
}

PhotoZoomView::~PhotoZoomView() {
  cancelRequests();
  if (overlay_) overlay_->setDelegate({});
}

void PhotoZoomView::setIndex(int64_t index) {
  // An emptied page has index -1, so giving it the photo it showed before still counts as a change
  // and loads it again.
  if (index == index_) return;
  index_ = index;
  displayImage();
}

void PhotoZoomView::cancelRequests() {
  for (auto& download : downloads_) download->cancel();
  downloads_.clear();
}

// Stops the download of the previous index first, so a late image cannot land on the new one. The
// ring is made on demand because an arrived photo drops it. It shows at 0 even while the page
// waits for its turn.
void PhotoZoomView::displayImage() {
  cancelRequests();
  waitingForTurn_ = false;
  if (!overlay_) {
    overlay_ = platform::ProgressOverlay::create(bounds());
    overlay_->setDelegate(std::static_pointer_cast<PhotoZoomView>(shared_from_this()));
    overlay_->setMode(platform::ProgressOverlayMode::Determinate);
    addSubview(overlay_);
  }
  overlay_->setProgress(0);
  overlay_->show(true);
  auto browser = photoGallery_.lock();
  if (browser && !browser->mayLoadPageNow(index_)) {
    waitingForTurn_ = true;
    return;
  }
  startDownload();
}

void PhotoZoomView::loadIfWaiting() {
  if (!waitingForTurn_) return;
  waitingForTurn_ = false;
  startDownload();
}

void PhotoZoomView::startDownload() {
  const std::string address = PhotoRecord::url(PhotoRecord::photoAt(imageDataArray_, index_));
  if (address.empty()) return;  // nothing to fetch: the ring stays, as for a download that never ends
  // The callbacks hold the page weakly, so a running download does not keep a discarded page
  // alive.
  std::weak_ptr<PhotoZoomView> weak = std::static_pointer_cast<PhotoZoomView>(shared_from_this());
  ++downloadsStarted_;
  downloads_.push_back(platform::RemoteImageLoader::shared().loadImageWithURL(
      address,
      [weak](int64_t received, int64_t expected) {
        auto self = weak.lock();
        // Without a known total there is no fraction to show, and this also avoids dividing by
        // zero. For example, 50 of 200 bytes sets the ring to 0.25.
        if (self && self->overlay_ && expected > 0)
          self->overlay_->setProgress(std::clamp(double(received) / double(expected), 0.0, 1.0));
      },
      [weak](std::shared_ptr<const platform::Image> image, const platform::Error*, bool) {
        auto self = weak.lock();
        if (!self) return;
        // The list is emptied before the viewer is told, so hasSettled() is already true when
        // pageFinishedLoading runs. A failure takes the same path without an image, so it does not
        // hold up the neighbours, and its ring stays.
        self->downloads_.clear();
        if (image) self->imageArrived(std::move(image));
        if (auto browser = self->photoGallery_.lock()) browser->pageFinishedLoading(*self);
      }));
}

void PhotoZoomView::imageArrived(std::shared_ptr<const platform::Image> image) {
  downloads_.clear();
  const platform::Size size = image->size();
  // Zoom returns to 1 before the frame takes the image's own size; the fitting below computes its
  // ratios from that frame.
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
  imageView_->setImage(std::move(image));
  imageView_->setFrame(platform::Rect(0, 0, size.width, size.height));
  setContentSize(size);
  setMaxMinZoomScalesForCurrentBounds();
  if (overlay_) overlay_->hide(true);
  dropOverlay();
}

void PhotoZoomView::dropOverlay() {
  if (!overlay_) return;
  overlay_->setDelegate({});
  overlay_->removeFromSuperview();
  overlay_.reset();
}

void PhotoZoomView::hudWasHidden(platform::ProgressOverlay& overlay) {
  // Only the current ring is dropped; a late call from an earlier one must not remove its
  // successor.
  if (overlay_.get() == &overlay) dropOverlay();
}

void PhotoZoomView::removeImage() {
  cancelRequests();
  waitingForTurn_ = false;
  // With -1 the page no longer counts as settled, and the next setIndex with a real index starts a
  // load.
  index_ = -1;
  imageView_->setImage(nullptr);
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
}

// Works out the zoom limits from the page and photo sizes and starts at the smallest. On a 320 by
// 480 page, a 640 by 480 photo gives ratios 0.5 and 1, so it starts at 0.5; a 100 by 100 photo
// gives 3.2 and 4.8, so it stays at 1.
void PhotoZoomView::setMaxMinZoomScalesForCurrentBounds() {
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
  if (!imageView_->image()) return;
  const platform::Size boundsSize = bounds().size;
  const platform::Size imageSize = imageView_->frame().size;
  if (imageSize.width <= 0 || imageSize.height <= 0) return;
  const double xScale = boundsSize.width / imageSize.width;
  const double yScale = boundsSize.height / imageSize.height;
  // A photo smaller than the page is never enlarged; a larger one fits whole.
  double minScale = xScale > 1 && yScale > 1 ? 1 : std::min(xScale, yScale);
  const double screenScale = platform::Screen::mainScreen().scale();
  // On a screen of scale 2 this is 2 / 2 = 1, and on scale 1 it is 2.
  const double maxScale = screenScale > 0 ? kMaximumPixelsPerPoint / screenScale : kMaximumPixelsPerPoint;
  if (minScale <= 0) minScale = 1;  // an empty page: nothing to fit
  setMaximumZoomScale(maxScale);
  setMinimumZoomScale(minScale);
  setZoomScale(minScale);
  platform::Rect frame = imageView_->frame();
  frame.origin = platform::Point{0, 0};
  imageView_->setFrame(frame);
  // The origin was just reset to the corner; the layout pass centres the photo again.
  setNeedsLayout();
}

void PhotoZoomView::layoutSubviews() {
  ScrollView::layoutSubviews();
  const platform::Size boundsSize = bounds().size;
  platform::Rect frame = imageView_->frame();
  // Centres along each axis with room to spare, in whole points: a 201 point wide photo on a 320
  // point page sits at x = 59. A photo that fills the axis starts at 0.
  const double x = frame.size.width < boundsSize.width ? std::floor((boundsSize.width - frame.size.width) / 2) : 0;
  const double y = frame.size.height < boundsSize.height ? std::floor((boundsSize.height - frame.size.height) / 2) : 0;
  if (frame.origin.x != x || frame.origin.y != y) {
    frame.origin = platform::Point{x, y};
    imageView_->setFrame(frame);
  }
}

void PhotoZoomView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  if (!touches.empty()) {
    const auto& touch = touches.front();
    // The point is taken in the image view's coordinates, which the double tap passes on as the
    // place to zoom to.
    const platform::Point point = touch->locationInView(imageView_.get());
    if (touch->tapCount() == 1) handleSingleTap(point);
    else if (touch->tapCount() == 2) handleDoubleTap(point);
  }
  ScrollView::touchesEnded(touches, event);
}

void PhotoZoomView::handleSingleTap(platform::Point) {
  auto browser = photoGallery_.lock();
  if (!browser) return;
  // On a tablet, taps toggle the bars only when the viewer is presented modally.
  if (KTDevice::isPad() && !browser->isPresentedModally()) return;
  browser->performToggleControlsAfterDelay(kSingleTapDelay);
}

void PhotoZoomView::handleDoubleTap(platform::Point point) {
  auto browser = photoGallery_.lock();
  // The first tap of the pair may already have scheduled a toggle of the bars, so it is cancelled
  // before zooming.
  if (browser) browser->cancelPreviousPerformRequests();
  if (zoomScale() == maximumZoomScale()) {
    setZoomScaleAnimated(minimumZoomScale(), true);
  } else {
    zoomToRectAnimated(platform::Rect(point.x, point.y, 1, 1), true);
  }
  if (browser) browser->hideControlsAfterDelay();
}

std::shared_ptr<platform::View> PhotoZoomView::viewForZoomingInScrollView(platform::ScrollView&) { return imageView_; }

void PhotoZoomView::scrollViewWillBeginDragging(platform::ScrollView&) {
  if (auto browser = photoGallery_.lock()) browser->cancelControlHiding();
}

void PhotoZoomView::scrollViewWillBeginZoomingWithView(platform::ScrollView&, platform::View*) {
  if (auto browser = photoGallery_.lock()) browser->cancelControlHiding();
}

// Starts the countdown again that the beginning of the drag cancelled, so the bars do not hide
// under a moving finger.
void PhotoZoomView::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool) {
  if (auto browser = photoGallery_.lock()) browser->hideControlsAfterDelay();
}

}  // namespace kestroval
