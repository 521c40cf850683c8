#include "platform/kit/Touch.h"

#include "platform/kit/View.h"

namespace platform {

Point Touch::locationInView(const View* view) const {
  return view ? view->convertPointFromView(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
  return view ? view->convertPointFromView(previousLocation_, nullptr) : previousLocation_;
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet out;
  for (const auto& t : touches_)
    if (t->view_ && t->view_->isDescendantOfView(view)) out.push_back(t);
  return out;
}

}  // namespace platform
