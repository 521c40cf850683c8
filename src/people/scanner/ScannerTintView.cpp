/*
 * Paints the tint over the whole view, then clears a centred square from it; the other order would
 * paint the square over.
 */
#include "people/scanner/ScannerTintView.h"

#include "platform/graphics/GraphicsContext.h"

namespace kestroval {

std::shared_ptr<ScannerTintView> ScannerTintView::create(platform::Rect frame) {
  return platform::View::make<ScannerTintView>(frame);
}

void ScannerTintView::setViewfinderSize(double size) {
  viewfinderSize_ = size;
  setNeedsDisplay();
}

void ScannerTintView::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  auto area = bounds();
  context.setFillColor(platform::Color::colorWithWhite(0, 0.2));
  context.fillRect(area);
  // Zero, the initial size, leaves the tint whole.
  if (viewfinderSize_ <= 0) return;
  // In bounds of 320 by 480, a size of 260 starts at 30, 110.
  context.clearRect(platform::Rect(area.midX() - viewfinderSize_ / 2, area.midY() - viewfinderSize_ / 2,
                                   viewfinderSize_, viewfinderSize_));
}

}  // namespace kestroval
