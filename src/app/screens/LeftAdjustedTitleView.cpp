/*
 * Ignores every frame handed to setFrame and applies the one given at creation, so that frame must
 * be final when create is called.
 */
#include "app/screens/LeftAdjustedTitleView.h"

namespace kestroval {

std::shared_ptr<LeftAdjustedTitleView> LeftAdjustedTitleView::create(const platform::Rect& frame) {
  return make<LeftAdjustedTitleView>(frame);
}

LeftAdjustedTitleView::LeftAdjustedTitleView(const platform::Rect& frame) : View(frame), kept_(frame) {}

void LeftAdjustedTitleView::setFrame(const platform::Rect&) { View::setFrame(kept_); }

}  // namespace kestroval
