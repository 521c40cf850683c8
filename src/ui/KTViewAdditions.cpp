#include "ui/KTViewAdditions.h"

namespace kestroval {

double left(const platform::View& view) { return view.frame().origin.x; }
double top(const platform::View& view) { return view.frame().origin.y; }
double width(const platform::View& view) { return view.frame().size.width; }
double height(const platform::View& view) { return view.frame().size.height; }
double right(const platform::View& view) { return left(view) + width(view); }
double bottom(const platform::View& view) { return top(view) + height(view); }

void setLeft(platform::View& view, double x) {
  auto frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}

void setTop(platform::View& view, double y) {
  auto frame = view.frame();
  frame.origin.y = y;
  view.setFrame(frame);
}

void setRight(platform::View& view, double value) { setLeft(view, value - width(view)); }
void setBottom(platform::View& view, double value) { setTop(view, value - height(view)); }

void setWidth(platform::View& view, double value) {
  auto frame = view.frame();
  frame.size.width = value;
  view.setFrame(frame);
}

void setHeight(platform::View& view, double value) {
  auto frame = view.frame();
  frame.size.height = value;
  view.setFrame(frame);
}

}  // namespace kestroval
