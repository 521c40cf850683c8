#pragma once
// Something drawn over an area of the map rather than at a point, with the view that draws it. The map
// view keeps an overlay view's frame on the overlay's area as the camera moves.
#include <memory>

#include "platform/kit/View.h"
#include "platform/maps/MapGeometry.h"

namespace platform {

class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual MapRect boundingMapRect() const = 0;
  virtual LocationCoordinate2D coordinate() const { return coordinateForMapPoint(boundingMapRect().midPoint()); }
};

class OverlayView : public View {
 public:
  std::shared_ptr<Overlay> overlay() const { return overlay_.lock(); }
  // Points the drawing reaches beyond the overlay's area (half a line's width): the map lays the view's
  // frame out that much larger on every side.
  virtual double drawingOutset() const { return 0; }
  // View points per map point at which the map shows the overlay now, set by the map as it lays the
  // view out (0 before).
  double mapScale() const { return mapScale_; }
  void setMapScale(double scale) {
    if (scale == mapScale_) return;
    mapScale_ = scale;
    setNeedsDisplay();
  }

 protected:
  explicit OverlayView(std::shared_ptr<Overlay> overlay) : overlay_(overlay) {
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(false);
  }

 private:
  std::weak_ptr<Overlay> overlay_;
  double mapScale_ = 0;
};

}  // namespace platform
