#include "ui/KTBounceAnimation.h"

#include <cmath>
#include <vector>

#include "platform/kit/Animation.h"

namespace kestroval {

namespace {

constexpr int kBounceSteps = 20;

// How far from the end value each keyframe lies, 1 at the start and 0 at the end: a damped cosine that
// crosses the end `bounces` times, overshooting on the first swing (or, without overshoot, its size only).
std::vector<double> bounceSwings(int bounces, bool overshoot) {
  std::vector<double> swings;
  for (int i = 0; i <= kBounceSteps; ++i) {
    double t = double(i) / kBounceSteps;
    double swing = std::cos(t * M_PI * (bounces + 0.5)) * std::exp(-4.0 * t);
    swings.push_back(overshoot ? swing : std::fabs(swing));
  }
  swings.back() = 0;
  return swings;
}

std::vector<double> bounceKeyTimes() {
  std::vector<double> times;
  for (int i = 0; i <= kBounceSteps; ++i) times.push_back(double(i) / kBounceSteps);
  return times;
}

}  // namespace

void addPopBounce(platform::View& view) {
  constexpr double from = 0.1, to = 1.0;
  auto animation = platform::KeyframeAnimation::animationWithKeyPath("transform.scale");
  animation->duration = kBounceDuration;
  for (double swing : bounceSwings(2, true)) animation->values.push_back(to - (to - from) * swing);
  animation->keyTimes = bounceKeyTimes();
  view.setTransform(platform::AffineTransform::identity());
  view.layer().addAnimation(animation, kBounceAnimationKey);
}

void addPositionBounce(platform::View& view, platform::Point from, platform::Point to, double duration, int bounces,
                       bool overshoot) {
  auto animation = platform::KeyframeAnimation::animationWithKeyPath("position");
  animation->duration = duration;
  for (double swing : bounceSwings(bounces, overshoot))
    animation->values.push_back(platform::Point{to.x - (to.x - from.x) * swing, to.y - (to.y - from.y) * swing});
  animation->keyTimes = bounceKeyTimes();
  view.layer().addAnimation(animation, kBounceAnimationKey);
}

}  // namespace kestroval
