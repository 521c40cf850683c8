#include "platform/foundation/Timer.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {
constexpr double kShortestInterval = 0.0001;
}

Timer::Timer(double interval, bool repeats, Block block, Value userInfo)
    : interval_(interval > 0 ? interval : kShortestInterval),
      repeats_(repeats),
      block_(std::move(block)),
      userInfo_(userInfo.is_null() ? nullptr : std::make_shared<const Value>(std::move(userInfo))) {}

const Value& Timer::userInfo() const {
  static const Value none;
  return userInfo_ ? *userInfo_ : none;
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block) {
  return scheduledTimerOn(RunLoop::current(), interval, repeats, std::move(block), Value());
}

std::shared_ptr<Timer> Timer::scheduledTimerOn(RunLoop& loop, double interval, bool repeats, Block block) {
  return scheduledTimerOn(loop, interval, repeats, std::move(block), Value());
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, Block block, Value userInfo) {
  return scheduledTimerOn(RunLoop::current(), interval, repeats, std::move(block), std::move(userInfo));
}

std::shared_ptr<Timer> Timer::scheduledTimerOn(RunLoop& loop, double interval, bool repeats, Block block,
                                               Value userInfo) {
  auto timer = std::make_shared<Timer>(interval, repeats, std::move(block), std::move(userInfo));
  {
    std::lock_guard lock(timer->mutex_);
    timer->fireDate_ = Clock::currentTime() + timer->interval_;
  }
  loop.addTimer(timer);
  return timer;
}

void Timer::invalidate() {
  auto self = weak_from_this().lock();  // the loop may hold the last reference
  Block released;
  std::shared_ptr<RunLoop::Impl> loop;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    released = std::move(block_);
    block_ = nullptr;
    loop = loop_.lock();
    loop_.reset();
  }
  if (loop) RunLoop::removeTimer(loop, this);
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

void Timer::runBlock() {
  Block block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_ || !block_) return;
    block = block_;
  }
  block(*this);
}

void Timer::fire() {
  auto self = weak_from_this().lock();
  runBlock();
  if (!repeats_) invalidate();
}

double Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

}  // namespace platform
