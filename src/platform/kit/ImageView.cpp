/*
 * Shows one picture out of a normal, a highlighted and an animated set, placed in the view by its
 * content mode. Sizing, drawing and the drawing key all ask the same function which picture is
 * current, and the last two share one placement rule, so the key follows what is drawn. Setters
 * store the value and mark the view for redrawing.
 */
#include "platform/kit/ImageView.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<ImageView> ImageView::create(Rect frame) { return make<ImageView>(frame); }

// The size is read before the pointer is moved away. Without an image the view starts with a zero
// size.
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
  // Runs after the new image is stored, and also when the image is null or unchanged.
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

// Animation outranks highlighting and shows its first image. A highlighted view without a
// highlighted image falls back to the normal one.
std::shared_ptr<const Image> ImageView::displayedImage() const {
  if (animating_ && !animationImages_.empty()) return animationImages_.front();
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

Size ImageView::sizeThatFits(Size) const {
  auto img = displayedImage();
  return img ? img->size() : Size{};
}

// Fit takes the smaller ratio and fill the larger. For 400 x 200 in a 96 x 96 box at the origin,
// fit gives (0, 24, 96, 48) and fill gives (-48, 0, 192, 96), which reaches outside the box.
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

namespace {
// A resizable image takes the full bounds whatever the content mode.
Rect drawnRect(const Image& image, ContentMode mode, const Rect& bounds) {
  return image.isResizable() ? bounds : ImageView::rectForContentMode(mode, image.size(), bounds);
}
}  // namespace

void ImageView::drawRect(GraphicsContext& context, const Rect&) {
  auto img = displayedImage();
  if (!img) return;
  context.drawImage(*img, drawnRect(*img, contentMode(), bounds()));
}

// Packs the picture's identity and its drawing values as raw bytes, so the slightest change in a
// number gives a different key. The result is binary and can contain zero bytes, so it must be
// compared by its full length. No picture gives an empty key.
std::string ImageView::keptDrawingKey() const {
  auto img = displayedImage();
  if (!img) return {};
  const Rect target = drawnRect(*img, contentMode(), bounds());
  const EdgeInsets caps = img->capInsets();
  const uint64_t pixels = img->pixelsIdentifier();
  std::string key(reinterpret_cast<const char*>(&pixels), sizeof pixels);
  auto add = [&key](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (double value : {img->scale(), double(img->imageOrientation()), double(img->resizingMode()), caps.top, caps.left,
                       caps.bottom, caps.right, target.origin.x, target.origin.y, target.size.width, target.size.height})
    add(value);
  return key;
}

}  // namespace platform
