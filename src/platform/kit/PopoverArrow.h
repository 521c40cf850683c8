#pragma once
// The arrow of a popover: a triangle in the gap between the popover's edge and the rectangle it points
// at, in the popover's colour, its tip at the rectangle's middle (kept off the popover's rounded corners).
#include <array>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class GraphicsContext;

// The three corners (base, tip, base) for a popover frame, the anchor it points at and the arrow
// direction chosen for it (PopoverArrowDirection); all in one coordinate space.
std::array<Point, 3> popoverArrowTriangle(const Rect& popover, const Rect& anchor, unsigned arrow, double length);
// Fills that triangle; nothing for an arrow direction other than up, down, left or right.
void drawPopoverArrow(GraphicsContext& context, const Rect& popover, const Rect& anchor, unsigned arrow, double length,
                      const Color& color);

}  // namespace platform
