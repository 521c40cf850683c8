#pragma once
// The pop of badges and check boxes: the layer's scale bounces from 0.1 up to 1 over 0.4 s, overshooting
// twice, under the animation key "someKey"; the transform is left at scale 1.
#include "platform/kit/View.h"

namespace kestroval {

inline constexpr const char* kBounceAnimationKey = "someKey";
inline constexpr double kBounceDuration = 0.4;

void addPopBounce(platform::View& view);

}  // namespace kestroval
