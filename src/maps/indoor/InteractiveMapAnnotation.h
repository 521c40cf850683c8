#pragma once
// A view that floats over an indoor map at a place given as fractions of the map picture's width and
// height (y downward); the map view turns the place into a position in its content whenever it moves it.
#include <memory>

#include "platform/kit/View.h"

namespace kestroval {

class InteractiveMapAnnotation : public platform::View {
 public:
  platform::Point coord() const { return coord_; }
  void setCoord(platform::Point coord) { coord_ = {float(coord.x), float(coord.y)}; }

 protected:
  explicit InteractiveMapAnnotation(const platform::Rect& frame) : platform::View(frame) {}

 private:
  platform::Point coord_;
};

}  // namespace kestroval
