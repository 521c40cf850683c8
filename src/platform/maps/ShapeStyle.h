#pragma once
// How a line or a polygon on the map is drawn: the line's colour and width (in points), the polygon's
// fill colour, and whether a polygon is filled and outlined (its outline in the line's colour and width).
// The defaults are a KML document's: white lines one point wide, white polygons filled and outlined.
#include "platform/graphics/Color.h"

namespace platform {

struct ShapeStyle {
  Color lineColor = Color::whiteColor();
  double lineWidth = 1;
  Color fillColor = Color::whiteColor();
  bool fill = true;
  bool outline = true;
};

}  // namespace platform
