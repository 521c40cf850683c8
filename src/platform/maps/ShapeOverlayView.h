#pragma once
// Draws a line or a polygon overlay in its style at the map's scale: a polygon filled with its holes left
// open (even-odd) and outlined, a line stroked with round joins. What is drawn is the overlay's path
// thinned to one point a pixel for the scale drawn at (kept while the scale stays, so a pan draws no
// more than it shows), and of a line only the stretches that reach the visible area.
#include <memory>
#include <vector>

#include "platform/maps/Overlay.h"
#include "platform/maps/ShapeOverlay.h"

namespace platform {

class ShapeOverlayView : public OverlayView {
 public:
  static std::shared_ptr<ShapeOverlayView> create(const std::shared_ptr<ShapeOverlay>& overlay);
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  double drawingOutset() const override;

 protected:
  explicit ShapeOverlayView(const std::shared_ptr<ShapeOverlay>& overlay);

 private:
  // A stretch of a thinned line and the map rectangle that holds it.
  struct Stretch {
    size_t first = 0, last = 0;  // indices into the thinned ring, both drawn
    MapRect area;
  };
  void thinFor(double tolerance);

  std::shared_ptr<ShapeOverlay> shape_;
  double thinnedFor_ = -1;
  std::vector<std::vector<MapPoint>> thinned_;
  std::vector<std::vector<Stretch>> stretches_;
};

}  // namespace platform
