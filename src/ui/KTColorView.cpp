#include "ui/KTColorView.h"

namespace kestroval {

std::shared_ptr<KTColorView> KTColorView::create(const platform::Rect& frame) { return View::make<KTColorView>(frame); }

}  // namespace kestroval
