#include "ui/KTOrientationUtilities.h"

#include <cmath>

namespace kestroval {

using platform::InterfaceOrientation;

double KTOrientationUtilities::getStatusBarHeight() {
  auto& app = platform::Application::sharedApplication();
  auto frame = app.statusBarFrame();
  return platform::isLandscape(app.statusBarOrientation()) ? frame.size.width : frame.size.height;
}

double KTOrientationUtilities::UIInterfaceOrientationAngleOfOrientation(InterfaceOrientation orientation) {
  switch (orientation) {
    case InterfaceOrientation::PortraitUpsideDown: return M_PI;
    case InterfaceOrientation::LandscapeRight: return M_PI / 2;
    case InterfaceOrientation::LandscapeLeft: return -M_PI / 2;
    default: return 0;
  }
}

platform::Rect KTOrientationUtilities::rectInWindowBoundsStatusBarOrientationStatusBarHeight(
    const platform::Rect& rect, InterfaceOrientation orientation, double h) {
  platform::Rect result = rect;
  switch (orientation) {
    case InterfaceOrientation::Portrait:
      result.origin.y += h;
      result.size.height -= h;
      break;
    case InterfaceOrientation::PortraitUpsideDown: result.size.height -= h; break;
    case InterfaceOrientation::LandscapeRight: result.size.width -= h; break;
    case InterfaceOrientation::LandscapeLeft:
      result.origin.x += h;
      result.size.width -= h;
      break;
    default: break;
  }
  return result;
}

}  // namespace kestroval
