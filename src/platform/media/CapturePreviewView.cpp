#include "platform/media/CapturePreviewView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace platform {

CapturePreviewView::CapturePreviewView(Rect frame) : View(frame) {
  setBackgroundColor(Color::blackColor());
  setClipsToBounds(true);
}

std::shared_ptr<CapturePreviewView> CapturePreviewView::create(Rect frame) {
  auto view = View::make<CapturePreviewView>(frame);
  return view;
}

void CapturePreviewView::setFrameImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

Rect CapturePreviewView::aspectFillRect(Size frameSize, Rect bounds) {
  if (frameSize.width <= 0 || frameSize.height <= 0 || bounds.size.width <= 0 || bounds.size.height <= 0)
    return bounds;
  double scale = std::max(bounds.size.width / frameSize.width, bounds.size.height / frameSize.height);
  double w = frameSize.width * scale, h = frameSize.height * scale;
  return Rect(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
}

void CapturePreviewView::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (!image_) return;
  context.drawImage(*image_, aspectFillRect(Size{static_cast<double>(image_->pixelWidth()),
                                                 static_cast<double>(image_->pixelHeight())},
                                            bounds()));
}

}  // namespace platform
