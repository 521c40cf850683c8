/*
 * Delays the end of the pressed look until the minimum time since the press has passed. Each call
 * to setHighlighted takes a new change number, and a delayed release acts only if its number is
 * still the latest.
 */
#include "details/cells/LocationButton.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

namespace kestroval {

std::shared_ptr<LocationButton> LocationButton::create(const platform::Rect& frame) {
  return platform::View::make<LocationButton>(frame);
}

void LocationButton::setHighlighted(bool highlighted) {
  const unsigned change = ++pendingChange_;
  if (highlighted) {
    highlightedTime_ = platform::Clock::currentTime();
    doSetHighlighted(true);
    return;
  }
  // Pressed at 10.0 and released at 10.1, 0.2 s remain and the release waits; released at 10.5,
  // the result is negative and it happens at once.
  const double remaining = highlightedTime_ + kMinimumHighlight - platform::Clock::currentTime();
  if (remaining <= 0) {
    doSetHighlighted(false);
    return;
  }
  // The weak reference lets the button be destroyed while the delayed block is waiting.
  std::weak_ptr<View> weak = weak_from_this();
  platform::dispatchMainAfter(remaining, [weak, change] {
    auto self = std::static_pointer_cast<LocationButton>(weak.lock());
    if (self && self->pendingChange_ == change) self->doSetHighlighted(false);
  });
}

void LocationButton::doSetHighlighted(bool highlighted) {
  if (auto label = locationLabel()) label->setHighlighted(highlighted);
  Button::setHighlighted(highlighted);
}

}  // namespace kestroval
