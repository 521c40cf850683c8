#pragma once
// What the tablet journeys read of a popover: the screen on top of the split view's right pane, a view's
// frame on the screen, a tap at its middle, the gap between a popover and what it points at, and whether
// every row a popover holds can be brought inside it and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/screens/KTNavigationController.h"
#include "home/tablet/SplitViewController.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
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

// Calls back for each shown view under a view, the view first.
inline void forEachShownView(const std::shared_ptr<platform::View>& view,
                             const std::function<void(const std::shared_ptr<platform::View>&)>& visit) {
  if (!view || view->isHidden() || view->alpha() <= 0) return;
  visit(view);
  for (const auto& sub : std::vector<std::shared_ptr<platform::View>>(view->subviews())) forEachShownView(sub, visit);
}

// Every row of every list shown in a popover: its list and the scroll areas around it bring it into view
// as far as they scroll, and then it lies inside the popover and the window, and a tap at its middle
// reaches it. Returns how many rows there were.
inline int expectEveryRowInsideAndTappable(support::ComposedApplication& app, const std::shared_ptr<platform::View>& content,
                                           const std::function<platform::Rect()>& popoverFrame) {
  std::vector<std::shared_ptr<platform::TableView>> tables;
  forEachShownView(content, [&](const std::shared_ptr<platform::View>& view) {
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) tables.push_back(table);
  });
  int rows = 0;
  for (const auto& table : tables) {
    for (int section = 0; section < table->numberOfSections(); ++section) {
      for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
        const platform::IndexPath path{section, row};
        if (table->isScrollEnabled())
          table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::TableViewScrollPosition::None, false);
        app.settle();
        auto cell = table->cellForRowAtIndexPath(path);
        if (!cell) {
          ADD_FAILURE() << "no cell for row " << section << "/" << row;
          continue;
        }
        for (auto holder = table->superview(); holder && holder != content->superview(); holder = holder->superview()) {
          auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(holder);
          if (scroll && scroll->isScrollEnabled())
            scroll->scrollRectToVisibleAnimated(cell->convertRectToView(cell->bounds(), scroll.get()), false);
        }
        app.settle();
        ++rows;
        const platform::Rect frame = onScreen(*cell);
        const platform::Rect popover = popoverFrame();
        SCOPED_TRACE("row " + std::to_string(section) + "/" + std::to_string(row) + " at " + std::to_string(frame.origin.y) +
                     " of " + std::to_string(popover.origin.y) + "+" + std::to_string(popover.size.height));
        EXPECT_TRUE(popover.insetBy(-0.5, -0.5).containsRect(frame)) << "the row lies outside its popover";
        EXPECT_TRUE(app.window()->bounds().insetBy(-0.5, -0.5).containsRect(frame)) << "the row lies off the screen";
        // A row that takes touches (one with an action) gets the tap at its middle.
        const platform::Point middle{frame.midX(), frame.midY()};
        if (!cell->hitTest(cell->convertPointFromView(middle, nullptr), nullptr)) continue;
        auto hit = app.window()->hitTest(middle, nullptr);
        EXPECT_TRUE(hit && (hit == cell || hit->isDescendantOfView(cell.get()))) << "a tap on the row misses it";
      }
    }
  }
  return rows;
}

}  // namespace exetest
