#pragma once
// What the tablet journeys read of a popover: the screen on top of the split view's right pane, a view's
// frame on the screen, a tap at its middle, the gap between a popover and what it points at, and whether
// every row and button a popover holds can be brought inside it and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/screens/KTNavigationController.h"
#include "home/tablet/SplitViewController.h"
#include "platform/kit/Button.h"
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

// A view inside a popover: the scroll areas around it bring it into view as far as they scroll, and then
// it lies inside the popover and the window, and a tap at its middle reaches it (when it takes touches).
inline void expectInsideAndTappable(support::ComposedApplication& app, const std::shared_ptr<platform::View>& content,
                                    const std::shared_ptr<platform::View>& view, const platform::Rect& popoverFrame) {
  for (auto holder = view->superview(); holder && holder != content->superview(); holder = holder->superview()) {
    auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(holder);
    if (scroll && scroll->isScrollEnabled())
      scroll->scrollRectToVisibleAnimated(view->convertRectToView(view->bounds(), scroll.get()), false);
  }
  app.settle();
  // What the view lays out by (a bar button's alignment rectangle: the touch area around it may reach past
  // the bar's edge, as the bar places it).
  const platform::EdgeInsets in = view->alignmentRectInsets();
  const platform::Rect whole = onScreen(*view);
  const platform::Rect frame(whole.origin.x + in.left, whole.origin.y + in.top,
                             std::max(0.0, whole.size.width - in.left - in.right),
                             std::max(0.0, whole.size.height - in.top - in.bottom));
  SCOPED_TRACE("at " + std::to_string(frame.origin.x) + "," + std::to_string(frame.origin.y) + " in " +
               std::to_string(popoverFrame.origin.x) + "," + std::to_string(popoverFrame.origin.y) + " " +
               std::to_string(popoverFrame.size.width) + "x" + std::to_string(popoverFrame.size.height));
  EXPECT_TRUE(popoverFrame.insetBy(-0.5, -0.5).containsRect(frame)) << "it lies outside its popover";
  EXPECT_TRUE(app.window()->bounds().insetBy(-0.5, -0.5).containsRect(frame)) << "it lies off the screen";
  const platform::Point middle{frame.midX(), frame.midY()};
  if (!view->hitTest(view->convertPointFromView(middle, nullptr), nullptr)) return;
  auto hit = app.window()->hitTest(middle, nullptr);
  EXPECT_TRUE(hit && (hit == view || hit->isDescendantOfView(view.get()))) << "a tap on it misses it";
}

// Every row of every list and every button shown in a popover, each inside it where a tap reaches it.
// Returns how many rows and buttons there were.
inline int expectEveryRowInsideAndTappable(support::ComposedApplication& app, const std::shared_ptr<platform::View>& content,
                                           const std::function<platform::Rect()>& popoverFrame) {
  std::vector<std::shared_ptr<platform::TableView>> tables;
  std::vector<std::shared_ptr<platform::View>> buttons;
  forEachShownView(content, [&](const std::shared_ptr<platform::View>& view) {
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) tables.push_back(table);
    if (std::dynamic_pointer_cast<platform::Button>(view) && view->isUserInteractionEnabled()) buttons.push_back(view);
  });
  int reached = 0;
  for (const auto& table : tables) {
    for (int section = 0; section < table->numberOfSections(); ++section) {
      for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
        SCOPED_TRACE("row " + std::to_string(section) + "/" + std::to_string(row));
        const platform::IndexPath path{section, row};
        if (table->isScrollEnabled())
          table->scrollToRowAtIndexPathAtScrollPositionAnimated(path, platform::TableViewScrollPosition::None, false);
        app.settle();
        auto cell = table->cellForRowAtIndexPath(path);
        if (!cell) {
          ADD_FAILURE() << "no cell";
          continue;
        }
        expectInsideAndTappable(app, content, cell, popoverFrame());
        ++reached;
      }
    }
  }
  // Buttons of their own (a bar's, a sheet's), not those inside the rows above.
  for (const auto& button : buttons) {
    bool inRow = false;
    for (const auto& table : tables) inRow = inRow || button->isDescendantOfView(table.get());
    if (inRow || !button->window()) continue;
    SCOPED_TRACE("a button");
    expectInsideAndTappable(app, content, button, popoverFrame());
    ++reached;
  }
  return reached;
}

}  // namespace exetest
