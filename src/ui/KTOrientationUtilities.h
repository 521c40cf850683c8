#pragma once
// Angles and rectangles for the interface orientations, and the status bar's thickness.
#include "platform/graphics/Geometry.h"
#include "platform/kit/Application.h"

namespace kestroval {

class KTOrientationUtilities {
 public:
  // The status bar frame's height in portrait orientations, its width in landscape.
  static double getStatusBarHeight();
  // Upside down π, landscape right π/2, landscape left −π/2, anything else 0.
  static double UIInterfaceOrientationAngleOfOrientation(platform::InterfaceOrientation orientation);
  // The rectangle without the status bar's strip on the side the bar sits in that orientation.
  static platform::Rect rectInWindowBoundsStatusBarOrientationStatusBarHeight(const platform::Rect& rect,
                                                                             platform::InterfaceOrientation orientation,
                                                                             double statusBarHeight);
};

}  // namespace kestroval
