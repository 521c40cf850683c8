#include "platform/kit/ActivityIndicatorView.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(Rect frame) {
  return make<ActivityIndicatorView>(frame);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle style) {
  auto v = make<ActivityIndicatorView>(Rect());
  v->setActivityIndicatorViewStyle(style);
  v->sizeToFit();
  return v;
}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
  style_ = style;
  setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
  if (color_) return *color_;
  return style_ == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  if (!animating_) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::drawRect(GraphicsContext& ctx, const Rect&) {
  Rect b = bounds();
  double r = std::min(b.size.width, b.size.height) / 2;
  Point c{b.midX(), b.midY()};
  ctx.setLineCap(LineCap::Round);
  ctx.setLineWidth(std::max(1.5, r / 5));
  for (int i = 0; i < 12; ++i) {
    double angle = i * M_PI / 6;
    double fade = animating_ ? 0.25 + 0.75 * (i / 11.0) : 0.6;
    ctx.setStrokeColor(color().colorWithAlphaComponent(color().alpha() * fade));
    ctx.beginPath();
    ctx.moveToPoint({c.x + std::cos(angle) * r * 0.5, c.y + std::sin(angle) * r * 0.5});
    ctx.addLineToPoint({c.x + std::cos(angle) * r * 0.9, c.y + std::sin(angle) * r * 0.9});
    ctx.strokePath();
  }
}

}  // namespace platform
