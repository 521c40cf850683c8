#pragma once
// Animates one named numeric property of an object from its current value to a target over a duration,
// along a timing curve, one step on every display refresh (a repeating timer at the refresh rate, so the
// clock drives it: a manual clock in tests). When the target is reached, or the animation is stopped, its
// delegate hears of it. Main thread only.
#include <memory>
#include <string>

namespace platform {

class Timer;
class PropertyAnimator;

enum class AnimationCurve { Linear, EaseIn, EaseOut, EaseInOut };

// An object whose numeric properties can be animated by name.
class PropertyAnimatable {
 public:
  virtual ~PropertyAnimatable() = default;
  virtual double valueForAnimatedProperty(const std::string& name) const = 0;
  virtual void setValueForAnimatedProperty(const std::string& name, double value) = 0;
};

class PropertyAnimatorDelegate {
 public:
  virtual ~PropertyAnimatorDelegate() = default;
  // finished is false when the animation was stopped before it reached its target.
  virtual void propertyAnimatorDidStop(PropertyAnimator& animator, bool finished) = 0;
};

class PropertyAnimator : public std::enable_shared_from_this<PropertyAnimator> {
 public:
  static constexpr double kFrameInterval = 1.0 / 60;

  // The progress of the curve at the elapsed fraction t (clamped to 0...1): t, t², 1 − (1 − t)², or t² on
  // the first half and its mirror on the second.
  static double curveProgress(AnimationCurve curve, double t);

  // Starts at once from the property's current value.
  static std::shared_ptr<PropertyAnimator> animate(std::weak_ptr<PropertyAnimatable> target, std::string property,
                                                   double toValue, double duration, AnimationCurve curve,
                                                   std::weak_ptr<PropertyAnimatorDelegate> delegate = {});
  ~PropertyAnimator();

  const std::string& property() const { return property_; }
  double fromValue() const { return from_; }
  double toValue() const { return to_; }
  double duration() const { return duration_; }
  AnimationCurve curve() const { return curve_; }
  bool isRunning() const { return running_; }

  // Leaves the property where the last frame put it and tells the delegate (not finished).
  void stop();
  // One display refresh: the property takes the value of the elapsed time.
  void step();

 private:
  PropertyAnimator() = default;
  void end(bool finished);

  std::weak_ptr<PropertyAnimatable> target_;
  std::weak_ptr<PropertyAnimatorDelegate> delegate_;
  std::string property_;
  double from_ = 0;
  double to_ = 0;
  double duration_ = 0;
  double startTime_ = 0;
  AnimationCurve curve_ = AnimationCurve::Linear;
  bool running_ = false;
  std::shared_ptr<Timer> timer_;
};

}  // namespace platform
