#include <algorithm>
#include <set>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/BlockAnimation.h"
#include "platform/kit/View.h"

namespace platform {

namespace {

struct AnimationState {
  bool enabled = true;
  int disabledDepth = 0;
  std::vector<std::shared_ptr<BlockAnimation>> stack;  // null entries: changes not animated
  std::vector<AnimationRecord> records;
  std::vector<size_t> keyframeRecords;
  // Animations that repeat forever live until a layer removes them.
  std::set<std::shared_ptr<BlockAnimation>> endless;
};

AnimationState& state() {
  static AnimationState s;
  return s;
}

void run(AnimationRecord record, const std::function<void()>& animations, View::Completion completion) {
  auto& s = state();
  auto a = std::make_shared<BlockAnimation>();
  a->completion = std::move(completion);
  bool animated = s.enabled && s.disabledDepth == 0 && record.duration > 0;
  s.records.push_back(record);
  s.stack.push_back(animated ? a : nullptr);
  if (animations) animations();
  s.stack.pop_back();
  bool repeats = (record.options & AnimationOptions::Repeat) && animated;
  if (repeats) {
    s.endless.insert(a);
    return;
  }
  double total = record.delay + record.duration;
  if (total <= 0) {
    RunLoop::main().perform([a] { a->finish(true); });
    return;
  }
  a->timer = Timer::scheduledTimerOn(RunLoop::main(), total, false, [a](Timer&) { a->finish(true); });
}

}  // namespace

void BlockAnimation::finish(bool finished) {
  if (done) return;
  done = true;
  auto keep = shared_from_this();
  state().endless.erase(keep);
  if (timer) {
    timer->invalidate();
    timer.reset();
  }
  auto c = std::move(completion);
  completion = nullptr;
  if (!c) return;
  if (finished) c(true);
  else RunLoop::main().perform([c] { c(false); });
}

void View::noteAnimatableChange() {
  auto& s = state();
  if (!s.stack.empty() && s.stack.back()) layer_.noteBlockAnimation(s.stack.back());
}

void View::animateWithDuration(double duration, const std::function<void()>& animations, Completion completion) {
  animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, animations, std::move(completion));
}

void View::animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                               const std::function<void()>& animations,
                                                               Completion completion) {
  AnimationRecord r;
  r.kind = AnimationRecord::Kind::Block;
  r.duration = duration;
  r.delay = delay;
  r.options = options;
  run(r, animations, std::move(completion));
}

void View::animateWithDurationDelayUsingSpringWithDampingInitialSpringVelocityOptionsAnimationsCompletion(
    double duration, double delay, double damping, double velocity, unsigned options,
    const std::function<void()>& animations, Completion completion) {
  AnimationRecord r;
  r.kind = AnimationRecord::Kind::Spring;
  r.duration = duration;
  r.delay = delay;
  r.options = options;
  r.springDamping = damping;
  r.springVelocity = velocity;
  run(r, animations, std::move(completion));
}

void View::transitionWithViewDurationOptionsAnimationsCompletion(const std::shared_ptr<View>& view, double duration,
                                                                  unsigned options,
                                                                  const std::function<void()>& animations,
                                                                  Completion completion) {
  AnimationRecord r;
  r.kind = AnimationRecord::Kind::Transition;
  r.duration = duration;
  r.options = options;
  r.view = view;
  run(r, animations, std::move(completion));
}

void View::transitionFromViewToViewDurationOptionsCompletion(const std::shared_ptr<View>& fromView,
                                                             const std::shared_ptr<View>& toView, double duration,
                                                             unsigned options, Completion completion) {
  AnimationRecord r;
  r.kind = AnimationRecord::Kind::Transition;
  r.duration = duration;
  r.options = options;
  r.view = fromView;
  run(
      r,
      [&] {
        if (!fromView || !toView) return;
        if (options & AnimationOptions::ShowHideTransitionViews) {
          fromView->setHidden(true);
          toView->setHidden(false);
          return;
        }
        if (auto parent = fromView->superview()) {
          const auto& subs = parent->subviews();
          size_t index = size_t(std::find(subs.begin(), subs.end(), fromView) - subs.begin());
          parent->insertSubviewAtIndex(toView, index);
          fromView->removeFromSuperview();
        }
      },
      std::move(completion));
}

void View::animateKeyframesWithDurationDelayOptionsAnimationsCompletion(double duration, double delay,
                                                                        unsigned options,
                                                                        const std::function<void()>& animations,
                                                                        Completion completion) {
  auto& s = state();
  AnimationRecord r;
  r.kind = AnimationRecord::Kind::Keyframes;
  r.duration = duration;
  r.delay = delay;
  r.options = options;
  s.keyframeRecords.push_back(s.records.size());
  run(r, animations, std::move(completion));
  s.keyframeRecords.pop_back();
}

void View::addKeyframeWithRelativeStartTimeRelativeDurationAnimations(double start, double duration,
                                                                      const std::function<void()>& animations) {
  auto& s = state();
  if (!s.keyframeRecords.empty() && s.keyframeRecords.back() < s.records.size())
    s.records[s.keyframeRecords.back()].keyframes.emplace_back(start, duration);
  if (animations) animations();
}

void View::performWithoutAnimation(const std::function<void()>& work) {
  auto& s = state();
  ++s.disabledDepth;
  s.stack.push_back(nullptr);
  if (work) work();
  s.stack.pop_back();
  --s.disabledDepth;
}

void View::setAnimationsEnabled(bool enabled) { state().enabled = enabled; }
bool View::areAnimationsEnabled() { return state().enabled && state().disabledDepth == 0; }
bool View::isInsideAnimationBlock() {
  auto& s = state();
  return !s.stack.empty() && s.stack.back() != nullptr;
}
const std::vector<AnimationRecord>& View::recordedAnimations() { return state().records; }
void View::clearRecordedAnimations() { state().records.clear(); }

}  // namespace platform
