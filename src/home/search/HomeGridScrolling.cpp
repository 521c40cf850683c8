/*
 * Plain arithmetic on offsets and sizes with no state kept, so the caller has to carry the axis
 * from step to step and set it back to kUndecided for a new gesture.
 */
#include "home/search/HomeGridScrolling.h"

#include <algorithm>
#include <cmath>

namespace kestroval {

int HomeGridScrolling::axisAfterStep(int axis, platform::Point last, platform::Point now) {
  if (axis != kUndecided) return axis;
  return std::abs(last.x - now.x) > std::abs(last.y - now.y) ? kSideways : kVertical;
}

platform::Point HomeGridScrolling::lockedOffset(int axis, platform::Point last, platform::Point now) {
  if (axis == kSideways) return {now.x, last.y};
  if (axis == kVertical) return {last.x, now.y};
  return now;
}

int HomeGridScrolling::pageForOffset(double x, double width) {
  if (width <= 0) return 0;
  // Adding half a width makes the cast round to the nearest page: at width 320, an x of 159 gives
  // 0 and 160 gives 1.
  return static_cast<int>((x + width * 0.5) / width);
}

bool HomeGridScrolling::pullOpensSearch(double contentOffsetY, bool searchIsVisible) {
  return contentOffsetY < -kPullToSearchDistance && !searchIsVisible;
}

std::optional<platform::Point> HomeGridScrolling::snapTarget(platform::Point offset, double width) {
  long wholeX = static_cast<long>(offset.x);
  long wholeWidth = static_cast<long>(width);
  if (wholeWidth <= 0) return std::nullopt;
  long remainder = wholeX % wholeWidth;
  if (remainder == 0 && offset.y <= 0) return std::nullopt;
  // At width 320 an offset of 700 leaves 60 and snaps back to 640.
  return platform::Point{offset.x - static_cast<double>(remainder), 0};
}

double HomeGridScrolling::headerY(double gridFrameY, double headerHeight, double contentOffsetY,
                                  double barContainerHeight) {
  // std::clamp needs an upper bound not below the lower one, hence the max.
  return std::clamp(gridFrameY - headerHeight - contentOffsetY, 0.0, std::max(0.0, barContainerHeight));
}

}  // namespace kestroval
