#include "ui/KTTouchFeedback.h"

#include "platform/kit/View.h"

namespace kestroval {

using platform::ControlEvents::TouchDown;
using platform::ControlEvents::TouchDragEnter;
using platform::ControlEvents::TouchDragExit;
using platform::ControlEvents::TouchUpInside;
using platform::ControlEvents::TouchUpOutside;

void addTouchFeedback(platform::Control& control, std::function<void(platform::Control&)> down,
                      std::function<void(platform::Control&)> up) {
  control.addTargetActionForControlEvents(
      [down](platform::Control& sender) {
        platform::View::animateWithDuration(kTouchFeedbackDuration, [&] { down(sender); });
      },
      TouchDown | TouchDragEnter);
  control.addTargetActionForControlEvents(
      [up](platform::Control& sender) {
        platform::View::animateWithDuration(kTouchFeedbackDuration, [&] { up(sender); });
      },
      TouchDragExit | TouchUpInside | TouchUpOutside);
}

void addDimmingTouchFeedback(platform::Control& control, double dimmed, double rest, bool scales) {
  addTouchFeedback(
      control,
      [dimmed, scales](platform::Control& c) {
        c.setAlpha(dimmed);
        if (scales) c.setTransform(platform::AffineTransform::makeScale(kTouchFeedbackScale, kTouchFeedbackScale));
      },
      [rest, scales](platform::Control& c) {
        c.setAlpha(rest);
        if (scales) c.setTransform(platform::AffineTransform::identity());
      });
}

}  // namespace kestroval
