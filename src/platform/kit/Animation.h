#pragma once
// Layer animations: recorded with their values and timing, finished on the clock. Adding one changes no
// property; the caller sets the end state itself, as with the platform.
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class Timer;

using AnimationValue = std::variant<double, Point, Size, Rect, AffineTransform>;

enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

class Animation {
 public:
  virtual ~Animation();
  std::string keyPath;  // "position", "opacity", "transform", "transform.scale", "bounds" ...
  double duration = 0.25;
  double beginTime = 0;  // delay before it starts
  // Number of cycles; infinity repeats until removed. 0 means once.
  double repeatCount = 0;
  bool autoreverses = false;
  bool removedOnCompletion = true;
  TimingFunction timingFunction = TimingFunction::Default;
  // Called when the animation ends (finished) or is removed before then (not finished).
  std::function<void(bool finished)> didStop;

  static constexpr double kRepeatForever = std::numeric_limits<double>::infinity();
  // Total time from adding to the end, infinite for endless repeats.
  double totalDuration() const;

 private:
  friend class Layer;
  std::shared_ptr<Timer> timer_;
};

class BasicAnimation : public Animation {
 public:
  static std::shared_ptr<BasicAnimation> animationWithKeyPath(const std::string& keyPath);
  std::optional<AnimationValue> fromValue;
  std::optional<AnimationValue> toValue;
};

class KeyframeAnimation : public Animation {
 public:
  static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(const std::string& keyPath);
  std::vector<AnimationValue> values;
  std::vector<double> keyTimes;  // 0...1, one per value
  std::vector<TimingFunction> timingFunctions;
};

}  // namespace platform
