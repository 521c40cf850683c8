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

 protected:
  explicit OverlayView(std::shared_ptr<Overlay> overlay) : overlay_(overlay) {
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(false);
  }

 private:
  std::weak_ptr<Overlay> overlay_;
};

}  // namespace platform
