#include "platform/kit/PropertyAnimator.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

double PropertyAnimator::curveProgress(AnimationCurve curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case AnimationCurve::EaseInOut:
      return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

std::shared_ptr<PropertyAnimator> PropertyAnimator::animate(std::weak_ptr<PropertyAnimatable> target,
                                                            std::string property, double toValue, double duration,
                                                            AnimationCurve curve,
                                                            std::weak_ptr<PropertyAnimatorDelegate> delegate) {
  std::shared_ptr<PropertyAnimator> animator(new PropertyAnimator());
  animator->target_ = target;
  animator->delegate_ = std::move(delegate);
  animator->property_ = std::move(property);
  auto object = target.lock();
  animator->from_ = object ? object->valueForAnimatedProperty(animator->property_) : toValue;
  animator->to_ = toValue;
  animator->duration_ = std::max(0.0, duration);
  animator->curve_ = curve;
  animator->startTime_ = Clock::currentTime();
  animator->running_ = true;
  // The timer holds the animator until it ends, as a display link holds its target.
  animator->timer_ = Timer::scheduledTimer(kFrameInterval, true, [animator](Timer&) { animator->step(); });
  return animator;
}

PropertyAnimator::~PropertyAnimator() {
  if (timer_) timer_->invalidate();
}

void PropertyAnimator::step() {
  if (!running_) return;
  auto object = target_.lock();
  if (!object) {
    end(false);
    return;
  }
  const double t = duration_ > 0 ? (Clock::currentTime() - startTime_) / duration_ : 1;
  object->setValueForAnimatedProperty(property_, from_ + (to_ - from_) * curveProgress(curve_, t));
  if (t >= 1) end(true);
}

void PropertyAnimator::stop() {
  if (running_) end(false);
}

void PropertyAnimator::end(bool finished) {
  running_ = false;
  auto keep = shared_from_this();
  if (timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  if (auto delegate = delegate_.lock()) delegate->propertyAnimatorDidStop(*this, finished);
}

}  // namespace platform
