#include "platform/kit/PopoverArrow.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/PopoverController.h"

namespace platform {

namespace {
// Half the arrow's base, and how far its base stays from the popover's corners.
constexpr double kHalfBase = 13;
constexpr double kCornerRoom = 10;

double along(double middle, double low, double high) {
  return std::clamp(middle, low + kCornerRoom + kHalfBase, std::max(low + kCornerRoom + kHalfBase, high - kCornerRoom - kHalfBase));
}
}  // namespace

std::array<Point, 3> popoverArrowTriangle(const Rect& popover, const Rect& anchor, unsigned arrow, double length) {
  switch (arrow) {
    case PopoverArrowDirection::Up: {
      const double x = along(anchor.midX(), popover.minX(), popover.maxX());
      const double y = popover.minY();
      return {Point{x - kHalfBase, y}, Point{x, y - length}, Point{x + kHalfBase, y}};
    }
    case PopoverArrowDirection::Down: {
      const double x = along(anchor.midX(), popover.minX(), popover.maxX());
      const double y = popover.maxY();
      return {Point{x - kHalfBase, y}, Point{x, y + length}, Point{x + kHalfBase, y}};
    }
    case PopoverArrowDirection::Left: {
      const double y = along(anchor.midY(), popover.minY(), popover.maxY());
      const double x = popover.minX();
      return {Point{x, y - kHalfBase}, Point{x - length, y}, Point{x, y + kHalfBase}};
    }
    default: {
      const double y = along(anchor.midY(), popover.minY(), popover.maxY());
      const double x = popover.maxX();
      return {Point{x, y - kHalfBase}, Point{x + length, y}, Point{x, y + kHalfBase}};
    }
  }
}

void drawPopoverArrow(GraphicsContext& context, const Rect& popover, const Rect& anchor, unsigned arrow, double length,
                      const Color& color) {
  if (arrow != PopoverArrowDirection::Up && arrow != PopoverArrowDirection::Down &&
      arrow != PopoverArrowDirection::Left && arrow != PopoverArrowDirection::Right)
    return;
  const auto corners = popoverArrowTriangle(popover, anchor, arrow, length);
  context.setFillColor(color);
  context.beginPath();
  context.moveToPoint(corners[0]);
  context.addLineToPoint(corners[1]);
  context.addLineToPoint(corners[2]);
  context.closePath();
  context.fillPath();
}

}  // namespace platform
