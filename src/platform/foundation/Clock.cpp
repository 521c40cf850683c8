#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {

std::mutex& installedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Clock>& installedClock() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
  std::lock_guard lock(installedMutex());
  return installedClock();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  if (!clock) clock = std::make_shared<SystemClock>();
  std::lock_guard lock(installedMutex());
  installedClock() = std::move(clock);
}

void Clock::useSystemClock() { install(std::make_shared<SystemClock>()); }

bool Clock::isManual() { return std::dynamic_pointer_cast<ManualClock>(current()) != nullptr; }

double SystemClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct ManualClock::State {
  mutable std::mutex mutex;
  double seconds = 0;
};

ManualClock::ManualClock(double start) : state_(std::make_shared<State>()) { state_->seconds = start; }

double ManualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->seconds;
}

void ManualClock::set(double seconds) {
  std::lock_guard lock(state_->mutex);
  state_->seconds = seconds;
}

void ManualClock::advance(double seconds) {
  std::lock_guard lock(state_->mutex);
  state_->seconds += seconds;
}

}  // namespace platform
