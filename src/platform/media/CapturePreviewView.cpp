/*
 * Draws the latest camera picture scaled to fill the view, with the overhang clipped. The picture
 * may hold only part of the frame, so the frame's size and the part's place are kept with it to
 * position it. The bounds are copied under a mutex when they change, and the capture's worker uses
 * that copy to work out which part is worth converting.
 */
#include "platform/media/CapturePreviewView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace platform {

CapturePreviewView::CapturePreviewView(Rect frame) : View(frame) {
  setBackgroundColor(Color::blackColor());
  setClipsToBounds(true);
  noteBounds();
}

std::shared_ptr<CapturePreviewView> CapturePreviewView::create(Rect frame) {
  auto view = View::make<CapturePreviewView>(frame);
  return view;
}

void CapturePreviewView::setFrameImage(std::shared_ptr<Image> image) {
  // Here the image stands for the whole frame; a null one gives a zero size and clears the
  // picture.
  Size size = image ? Size{static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())} : Size{};
  setFrameImage(std::move(image), size, Rect(0, 0, size.width, size.height));
}

void CapturePreviewView::setFrameImage(std::shared_ptr<Image> image, Size frameSize, Rect partInFrame) {
  image_ = std::move(image);
  imageFrameSize_ = frameSize;
  imagePart_ = partInFrame;
  setNeedsDisplay();
}

void CapturePreviewView::setFrame(const Rect& frame) {
  View::setFrame(frame);
  // Noted after the base call, since bounds() has the new size only then.
  noteBounds();
}

void CapturePreviewView::setBounds(const Rect& bounds) {
  View::setBounds(bounds);
  noteBounds();
}

void CapturePreviewView::noteBounds() {
  std::lock_guard lock(boundsMutex_);
  sharedBounds_ = bounds();
}

Rect CapturePreviewView::boundsFromAnyThread() const {
  std::lock_guard lock(boundsMutex_);
  return sharedBounds_;
}

Rect CapturePreviewView::aspectFillRect(Size frameSize, Rect bounds) {
  if (frameSize.width <= 0 || frameSize.height <= 0 || bounds.size.width <= 0 || bounds.size.height <= 0)
    return bounds;
  // The larger ratio covers both sides: 640x480 in a 320x480 view gives max(0.5, 1) = 1, so the
  // frame spans x from -160 to 480.
  double scale = std::max(bounds.size.width / frameSize.width, bounds.size.height / frameSize.height);
  double w = frameSize.width * scale, h = frameSize.height * scale;
  return Rect(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
}

Rect CapturePreviewView::shownPartOfFrame(Size frameSize, Rect bounds) {
  Rect whole(0, 0, frameSize.width, frameSize.height);
  if (frameSize.width <= 0 || frameSize.height <= 0 || bounds.size.width <= 0 || bounds.size.height <= 0) return whole;
  auto filled = aspectFillRect(frameSize, bounds);
  double scale = filled.size.width / frameSize.width;
  // The inverse of the fill: in that example the view shows x from 160 to 480 of the frame.
  Rect shown((bounds.minX() - filled.minX()) / scale, (bounds.minY() - filled.minY()) / scale,
             bounds.size.width / scale, bounds.size.height / scale);
  // Keeps rounding from reaching past the frame's edges.
  return shown.intersection(whole);
}

void CapturePreviewView::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (!image_ || imageFrameSize_.width <= 0 || imageFrameSize_.height <= 0) return;
  auto filled = aspectFillRect(imageFrameSize_, bounds());
  double scale = filled.size.width / imageFrameSize_.width;
  // The part starting at frame x 160 lands at -160 + 160 * 1 = 0, the view's left edge.
  context.drawImage(*image_, Rect(filled.minX() + imagePart_.minX() * scale, filled.minY() + imagePart_.minY() * scale,
                                  imagePart_.size.width * scale, imagePart_.size.height * scale));
}

}  // namespace platform
