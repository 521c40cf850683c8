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

void copySelectedStateLooks(platform::Button& button) {
  using namespace platform::ControlState;
  const unsigned selectedHighlighted = Selected | Highlighted, selectedDisabled = Selected | Disabled;
  auto title = button.titleForState(Selected);
  auto image = button.imageForState(Selected);
  auto background = button.backgroundImageForState(Selected);
  for (unsigned state : {selectedHighlighted, selectedDisabled}) {
    if (title) button.setTitleForState(*title, state);
    button.setImageForState(image, state);
    button.setBackgroundImageForState(background, state);
  }
  if (auto color = button.titleColorForState(Selected)) button.setTitleColorForState(*color, selectedHighlighted);
}

}  // namespace kestroval
