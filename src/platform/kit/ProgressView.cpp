#include "platform/kit/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<ProgressView> ProgressView::create(Rect frame) { return make<ProgressView>(frame); }

std::shared_ptr<ProgressView> ProgressView::createWithProgressViewStyle(ProgressViewStyle style) {
  auto v = make<ProgressView>(Rect(0, 0, 150, 2));
  v->setProgressViewStyle(style);
  return v;
}

ProgressView::ProgressView(const Rect& frame) : View(frame) {}

void ProgressView::setProgressAnimated(double progress, bool) {
  progress_ = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style) {
  style_ = style;
  setNeedsDisplay();
}

void ProgressView::setProgressTintColor(std::optional<Color> color) {
  progressTint_ = color;
  setNeedsDisplay();
}

void ProgressView::setTrackTintColor(std::optional<Color> color) {
  trackTint_ = color;
  setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& ctx, const Rect&) {
  Rect b = bounds();
  Color track = trackTint_.value_or(style_ == ProgressViewStyle::Bar ? Color::clearColor()
                                                                     : Color(0.72, 0.72, 0.72, 1));
  if (!track.isClear()) {
    ctx.setFillColor(track);
    ctx.fillRect(b);
  }
  ctx.setFillColor(progressTint_.value_or(tintColor()));
  ctx.fillRect(Rect(b.origin.x, b.origin.y, b.size.width * progress_, b.size.height));
}

}  // namespace platform
