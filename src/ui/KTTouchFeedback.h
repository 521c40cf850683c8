#pragma once
// The touch feedback of the system's own buttons: a touch-down handler (touch down, drag enter) and a
// touch-up handler (drag exit, touch up inside, touch up outside), each animating over 0.1 s, wired at
// creation instead of relying on the platform's highlight.
#include <functional>

#include "platform/kit/Button.h"
#include "platform/kit/Control.h"

namespace kestroval {

inline constexpr double kTouchFeedbackDuration = 0.1;
inline constexpr double kTouchFeedbackScale = 0.965;

// Handlers receive the control; the animation block is wrapped around them.
void addTouchFeedback(platform::Control& control, std::function<void(platform::Control&)> down,
                      std::function<void(platform::Control&)> up);
// Alpha to `dimmed` and optionally scale to 0.965 while touched; back to `rest` and scale 1 afterwards.
void addDimmingTouchFeedback(platform::Control& control, double dimmed, double rest, bool scales);

// What a button made from a nib does before its theme: the selected state's title, image and background
// image also serve selected-and-highlighted and selected-and-disabled, and its title colour
// selected-and-highlighted.
void copySelectedStateLooks(platform::Button& button);

}  // namespace kestroval
