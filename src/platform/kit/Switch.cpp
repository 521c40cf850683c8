#include "platform/kit/Switch.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<Switch> Switch::create(Rect frame) { return make<Switch>(frame); }

// The switch keeps its own size whatever frame it is given, as the platform's does.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, kSize)) {}

void Switch::setOnAnimated(bool on, bool) {
  on_ = on;
  setNeedsDisplay();
}

void Switch::setOnTintColor(std::optional<Color> color) {
  onTint_ = color;
  setNeedsDisplay();
}

void Switch::setThumbTintColor(std::optional<Color> color) {
  thumbTint_ = color;
  setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch& touch, const Event&) {
  if (!bounds().insetBy(-kTrackingSlop, -kTrackingSlop).containsPoint(touch.locationInView(this))) return;
  on_ = !on_;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::drawRect(GraphicsContext& ctx, const Rect&) {
  Rect b = bounds().insetBy(0.5, 0.5);
  double r = b.size.height / 2;
  Color on = onTint_.value_or(Color(76 / 255.0, 217 / 255.0, 100 / 255.0, 1));
  ctx.beginPath();
  ctx.addRoundedRect(b, r);
  if (on_) {
    ctx.setFillColor(on);
    ctx.fillPath();
  } else {
    ctx.setFillColor(Color::whiteColor());
    ctx.fillPath();
    ctx.beginPath();
    ctx.addRoundedRect(b, r);
    ctx.setStrokeColor(Color::colorWithWhite(0.85, 1));
    ctx.setLineWidth(1.5);
    ctx.strokePath();
  }
  double d = b.size.height - 2;
  double x = on_ ? b.maxX() - d - 1 : b.minX() + 1;
  ctx.saveGState();
  ctx.setShadow({0, 2}, 2, Color(0, 0, 0, 0.3));
  ctx.setFillColor(thumbTint_.value_or(Color::whiteColor()));
  ctx.fillEllipseInRect(Rect(x, b.minY() + 1, d, d));
  ctx.restoreGState();
  if (!isEnabled()) {
    ctx.setFillColor(Color::colorWithWhite(1, 0.5));
    ctx.beginPath();
    ctx.addRoundedRect(b, r);
    ctx.fillPath();
  }
}

}  // namespace platform
