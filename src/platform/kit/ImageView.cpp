#include "platform/kit/ImageView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<ImageView> ImageView::create(Rect frame) { return make<ImageView>(frame); }

std::shared_ptr<ImageView> ImageView::createWithImage(std::shared_ptr<const Image> image) {
  Size s = image ? image->size() : Size{};
  auto v = make<ImageView>(Rect({0, 0}, s));
  v->setImage(std::move(image));
  return v;
}

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void ImageView::setImage(std::shared_ptr<const Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
  if (imageDidChange) imageDidChange(image_);
}

void ImageView::setHighlightedImage(std::shared_ptr<const Image> image) {
  highlightedImage_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

std::shared_ptr<const Image> ImageView::displayedImage() const {
  if (animating_ && !animationImages_.empty()) return animationImages_.front();
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Size ImageView::sizeThatFits(Size) const {
  auto img = displayedImage();
  return img ? img->size() : Size{};
}

Rect ImageView::rectForContentMode(ContentMode mode, Size s, const Rect& b) {
  double w = s.width, h = s.height;
  double x = b.origin.x, y = b.origin.y, W = b.size.width, H = b.size.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      if (w <= 0 || h <= 0) return b;
      double k = mode == ContentMode::ScaleAspectFit ? std::min(W / w, H / h) : std::max(W / w, H / h);
      return Rect(x + (W - w * k) / 2, y + (H - h * k) / 2, w * k, h * k);
    }
    case ContentMode::Center: return Rect(x + (W - w) / 2, y + (H - h) / 2, w, h);
    case ContentMode::Top: return Rect(x + (W - w) / 2, y, w, h);
    case ContentMode::Bottom: return Rect(x + (W - w) / 2, y + H - h, w, h);
    case ContentMode::Left: return Rect(x, y + (H - h) / 2, w, h);
    case ContentMode::Right: return Rect(x + W - w, y + (H - h) / 2, w, h);
    case ContentMode::TopLeft: return Rect(x, y, w, h);
    case ContentMode::TopRight: return Rect(x + W - w, y, w, h);
    case ContentMode::BottomLeft: return Rect(x, y + H - h, w, h);
    case ContentMode::BottomRight: return Rect(x + W - w, y + H - h, w, h);
  }
  return b;
}

void ImageView::drawRect(GraphicsContext& context, const Rect&) {
  auto img = displayedImage();
  if (!img) return;
  Rect target = img->isResizable() ? bounds() : rectForContentMode(contentMode(), img->size(), bounds());
  context.drawImage(*img, target);
}

}  // namespace platform
