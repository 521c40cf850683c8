#include "ui/KTLockableScrollView.h"

namespace kestroval {

std::shared_ptr<KTLockableScrollView> KTLockableScrollView::create(const platform::Rect& frame) {
  return View::make<KTLockableScrollView>(frame);
}

void KTLockableScrollView::setContentOffset(platform::Point offset) {
  if (!locked_) platform::ScrollView::setContentOffset(offset);
}

void KTLockableScrollView::setContentOffsetAnimated(platform::Point offset, bool animated) {
  if (!locked_) platform::ScrollView::setContentOffsetAnimated(offset, animated);
}

}  // namespace kestroval
