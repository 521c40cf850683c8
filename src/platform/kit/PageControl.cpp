#include "platform/kit/PageControl.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<PageControl> PageControl::create(Rect frame) { return make<PageControl>(frame); }

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool on) {
  hidesForSinglePage_ = on;
  setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> color) {
  dotTint_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> color) {
  currentTint_ = color;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
  if (pages <= 0) return {0, 37};
  return {pages * kDotSize + (pages - 1) * kDotSpacing, 37};
}

void PageControl::endTrackingWithTouch(const Touch& touch, const Event&) {
  if (pages_ <= 1) return;
  Point p = touch.locationInView(this);
  if (!bounds().containsPoint(p)) return;
  int next = p.x < bounds().midX() ? current_ - 1 : current_ + 1;
  next = std::clamp(next, 0, pages_ - 1);
  if (next == current_) return;
  current_ = next;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void PageControl::drawRect(GraphicsContext& ctx, const Rect&) {
  if (pages_ <= 0 || (hidesForSinglePage_ && pages_ == 1)) return;
  Size total = sizeForNumberOfPages(pages_);
  Rect b = bounds();
  double x = b.midX() - total.width / 2;
  double y = b.midY() - kDotSize / 2;
  for (int i = 0; i < pages_; ++i) {
    Color c = i == current_ ? currentTint_.value_or(Color::whiteColor())
                            : dotTint_.value_or(Color::colorWithWhite(1, 0.35));
    ctx.setFillColor(c);
    ctx.fillEllipseInRect(Rect(x + i * (kDotSize + kDotSpacing), y, kDotSize, kDotSize));
  }
}

}  // namespace platform
