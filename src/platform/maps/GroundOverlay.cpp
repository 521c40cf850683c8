#include "platform/maps/GroundOverlay.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace platform {

MapRect GroundOverlay::boundingMapRect() const {
  MapPoint topLeft = mapPointForCoordinate({box_.north, box_.west});
  MapPoint bottomRight = mapPointForCoordinate({box_.south, box_.east});
  double width = bottomRight.x - topLeft.x;
  // A box across the antimeridian: east lies west of west.
  if (width < 0) width += kMapSizeWorld;
  return {topLeft, {width, bottomRight.y - topLeft.y}};
}

std::shared_ptr<GroundOverlayView> GroundOverlayView::create(const std::shared_ptr<GroundOverlay>& overlay) {
  return View::make<GroundOverlayView>(overlay);
}

GroundOverlayView::GroundOverlayView(const std::shared_ptr<GroundOverlay>& overlay) : OverlayView(overlay) {
  if (overlay && overlay->picture()) image_ = Image::imageWithContentsOfFile(*overlay->picture());
}

void GroundOverlayView::drawRect(GraphicsContext& context, const Rect&) {
  Rect box = bounds();
  if (box.size.width <= 0 || box.size.height <= 0) return;
  if (image_) {
    context.setAlpha(0.85);
    context.drawImage(*image_, box);
    return;
  }
  context.setStrokeColor(Color::fromRGB255(40, 90, 200));
  context.setLineWidth(2);
  context.strokeRect(box);
}

}  // namespace platform
