#include "ui/KTBounceAnimation.h"

#include <cmath>

#include "platform/kit/Animation.h"

namespace kestroval {

void addPopBounce(platform::View& view) {
  constexpr double from = 0.1, to = 1.0;
  constexpr int bounces = 2, steps = 20;
  auto animation = platform::KeyframeAnimation::animationWithKeyPath("transform.scale");
  animation->duration = kBounceDuration;
  // A damped cosine that crosses the end value `bounces` times, overshooting on the first swing.
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    double swing = std::cos(t * M_PI * (bounces + 0.5)) * std::exp(-4.0 * t);
    animation->values.push_back(to - (to - from) * swing);
    animation->keyTimes.push_back(t);
  }
  animation->values.back() = to;
  view.setTransform(platform::AffineTransform::identity());
  view.layer().addAnimation(animation, kBounceAnimationKey);
}

}  // namespace kestroval
