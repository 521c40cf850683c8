/*
 * Sets up the grid's scroll view and widens its hit area: a point passes on x alone while x plus
 * the scrolled offset is below the frame's width, else the base class decides.
 */
#include "home/search/MenuScrollView.h"

namespace kestroval {

std::shared_ptr<MenuScrollView> MenuScrollView::create(const platform::Rect& frame) {
  auto view = View::make<MenuScrollView>(frame);
  view->setup();
  return view;
}

MenuScrollView::MenuScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}

void MenuScrollView::setup() { setDelaysContentTouches(false); }

bool MenuScrollView::pointInside(platform::Point point, const platform::Event* event) const {
  if (point.x + contentOffset().x < frame().size.width) return true;
  return platform::ScrollView::pointInside(point, event);
}

}  // namespace kestroval
