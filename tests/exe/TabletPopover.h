#pragma once
// What the tablet journeys read of a popover: the screen on top of the split view's right pane, a view's
// frame on the screen, a tap at its middle, and the gap between a popover and what it points at.
#include <algorithm>
#include <memory>

#include "app/screens/KTNavigationController.h"
#include "home/tablet/SplitViewController.h"
#include "platform/kit/View.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

template <typename Screen>
std::shared_ptr<Screen> rightPaneScreen(support::ComposedApplication& app) {
  auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
  if (!split) return nullptr;
  return std::dynamic_pointer_cast<Screen>(split->rightNavigationController()->topViewController());
}

inline platform::Rect onScreen(const platform::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

inline bool tapView(support::ComposedApplication& app, const platform::View& view) {
  const platform::Rect r = onScreen(view);
  return app.tapPoint(r.midX(), r.midY());
}

// The gap between a popover and its button is the arrow's length, on the side the arrow shows.
inline double gapBetween(const platform::Rect& popover, const platform::Rect& button) {
  const double above = button.minY() - popover.maxY();
  const double below = popover.minY() - button.maxY();
  const double left = button.minX() - popover.maxX();
  const double right = popover.minX() - button.maxX();
  return std::max({above, below, left, right});
}

}  // namespace exetest
