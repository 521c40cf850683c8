#pragma once
// The rules by which the home grid tells a sideways swipe from a pull-down, locks the other axis, keeps
// the page dots in step, snaps back to a page, and places the header and the search bar during a pull.
// The home screen calls these from its scroll-view delegate operations.
#include <optional>

#include "platform/graphics/Geometry.h"

namespace kestroval {

struct HomeGridScrolling {
  enum Axis : int { kSideways = 0, kVertical = 1, kUndecided = 2 };
  // A pull further down than this opens the search when the finger lifts.
  static constexpr double kPullToSearchDistance = 40;
  static constexpr double kReturnToTopSeconds = 0.2;
  static constexpr double kSnapToPageSeconds = 0.3;

  // The first step of a gesture decides its axis; a tie goes to vertical.
  static int axisAfterStep(int axis, platform::Point last, platform::Point now);
  // The offset with the other axis held where it was.
  static platform::Point lockedOffset(int axis, platform::Point last, platform::Point now);
  // The page whose middle the offset has passed.
  static int pageForOffset(double x, double width);
  static bool pullOpensSearch(double contentOffsetY, bool searchIsVisible);
  // Where the grid goes after its deceleration: none when it rests on a page boundary at or above the
  // top; otherwise the left edge of its page, at the top.
  static std::optional<platform::Point> snapTarget(platform::Point offset, double width);
  // The header's y for the pull: from 0 up to the search bar container's height.
  static double headerY(double gridFrameY, double headerHeight, double contentOffsetY, double barContainerHeight);
};

}  // namespace kestroval
