#pragma once
// Bounces made of one damped swing: the pop of badges and check boxes (the layer's scale from 0.1 up to 1
// over 0.4 s, overshooting twice, the transform left at scale 1) and the slide of a sheet into its resting
// place (the layer's position overshooting and settling). Both go under the animation key "someKey".
#include "platform/kit/View.h"

namespace kestroval {

inline constexpr const char* kBounceAnimationKey = "someKey";
inline constexpr double kBounceDuration = 0.4;

void addPopBounce(platform::View& view);
// A keyframe animation of "position" from one centre to another that swings past the end `bounces` times
// when it overshoots (and only eases in from one side when it does not). The caller sets the end position.
void addPositionBounce(platform::View& view, platform::Point from, platform::Point to, double duration, int bounces,
                       bool overshoot);

}  // namespace kestroval
