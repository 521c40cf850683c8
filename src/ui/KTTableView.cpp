#include "ui/KTTableView.h"

#include "platform/kit/Screen.h"

namespace kestroval {

KTTableView::KTTableView(const platform::Rect& frame, platform::TableViewStyle style) : platform::TableView(frame, style) {}

std::shared_ptr<KTTableView> KTTableView::create(const platform::Rect& frame, platform::TableViewStyle style) {
  return View::make<KTTableView>(frame, style);
}

bool KTTableView::pointInside(platform::Point point, const platform::Event* event) const {
  if (!hasMap_) return true;
  if (!platform::TableView::pointInside(point, event)) return true;
  bool tablet = platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad;
  return point.y > (tablet ? kTabletMapHeight : kPhoneMapHeight);
}

}  // namespace kestroval
