#include "platform/kit/Animation.h"

#include "platform/foundation/Timer.h"

namespace platform {

Animation::~Animation() {
  if (timer_) timer_->invalidate();
}

double Animation::totalDuration() const {
  double cycles = repeatCount > 0 ? repeatCount : 1;
  return beginTime + duration * cycles * (autoreverses ? 2 : 1);
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(const std::string& keyPath) {
  auto a = std::make_shared<BasicAnimation>();
  a->keyPath = keyPath;
  return a;
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(const std::string& keyPath) {
  auto a = std::make_shared<KeyframeAnimation>();
  a->keyPath = keyPath;
  return a;
}

}  // namespace platform
