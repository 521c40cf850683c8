#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace platform {

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

// No thread (the default id) until main() or makeCurrentThreadMain() names one.
std::atomic<std::thread::id> mainThreadId{};
std::atomic<uint64_t> mainTurnCount{0};

constexpr auto kConditionPoll = std::chrono::milliseconds(5);

SteadyTime steadyAfter(double seconds) {
  auto now = std::chrono::steady_clock::now();
  if (seconds <= 0) return now;
  // Caps absurd spans so the addition cannot overflow.
  seconds = std::min(seconds, 1e9);
  return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
}

}  // namespace

struct RunLoop::Impl {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> work;
  std::vector<std::shared_ptr<Timer>> timers;
  // Bumped on every change a waiting loop must look at (new work, new timer, stop, wake); written under
  // the mutex, read without it while the loop watches for work.
  std::atomic<uint64_t> generation{0};
  bool stopRequested = false;
  // Until when (steady clock) waiting watches for work instead of sleeping.
  std::atomic<SteadyTime::rep> watchUntil{0};

  // Called by the posting thread once the lock is let go; see setWakeHandler.
  std::shared_ptr<const std::function<void()>> wakeHandler;

  void notifyChanged() {
    generation.fetch_add(1, std::memory_order_release);
    changed.notify_all();
  }

  // Applies a change under the lock and tells a waiting loop; a wake handler is called once the lock is
  // let go.
  template <class Change>
  void changeAndWake(Change&& apply) {
    std::shared_ptr<const std::function<void()>> wake;
    {
      std::lock_guard lock(mutex);
      apply();
      notifyChanged();
      wake = wakeHandler;
    }
    if (wake) (*wake)();
  }

  // Spins without the lock until the generation moves past `seen`, the watch window closes or `until`
  // passes.
  void watchForChange(uint64_t seen, std::optional<SteadyTime> until, std::unique_lock<std::mutex>& lock) {
    SteadyTime end{SteadyTime::duration(watchUntil.load(std::memory_order_relaxed))};
    if (until && *until < end) end = *until;
    if (std::chrono::steady_clock::now() >= end) return;
    lock.unlock();
    for (unsigned spins = 0;; ++spins) {
      if (generation.load(std::memory_order_acquire) != seen) break;
      if (spins % 64 == 63 && std::chrono::steady_clock::now() >= end) break;
    }
    lock.lock();
  }

  std::function<void()> takeWork() {
    std::lock_guard lock(mutex);
    if (work.empty()) return nullptr;
    auto next = std::move(work.front());
    work.pop_front();
    return next;
  }

  // The earliest timer due at `now`. A repeating timer gets its next fire date before its block runs, so
  // a nested run inside the block does not fire it twice; a one-shot timer leaves the loop.
  std::shared_ptr<Timer> takeDueTimer(double now) {
    std::lock_guard lock(mutex);
    auto best = timers.end();
    double bestDate = 0;
    uint64_t bestSequence = 0;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
      std::lock_guard timerLock((*it)->mutex_);
      if (!(*it)->valid_ || (*it)->fireDate_ > now) continue;
      if (best == timers.end() || (*it)->fireDate_ < bestDate ||
          ((*it)->fireDate_ == bestDate && (*it)->sequence_ < bestSequence)) {
        best = it;
        bestDate = (*it)->fireDate_;
        bestSequence = (*it)->sequence_;
      }
    }
    if (best == timers.end()) return nullptr;
    auto timer = *best;
    if (timer->repeats_) {
      std::lock_guard timerLock(timer->mutex_);
      double next = timer->fireDate_ + timer->interval_;
      // A loop that was not run for a while skips the missed fires instead of firing them in a burst.
      if (next <= now) next = timer->fireDate_ + timer->interval_ * (std::floor((now - timer->fireDate_) / timer->interval_) + 1);
      timer->fireDate_ = next;
    } else {
      timers.erase(best);
    }
    return timer;
  }

  std::optional<double> nextFireDate() const {
    std::lock_guard lock(mutex);
    return nextFireDateLocked();
  }

  std::optional<double> nextFireDateLocked() const {
    std::optional<double> next;
    for (const auto& timer : timers) {
      std::lock_guard timerLock(timer->mutex_);
      if (timer->valid_ && (!next || timer->fireDate_ < *next)) next = timer->fireDate_;
    }
    return next;
  }

  bool consumeStop() {
    std::lock_guard lock(mutex);
    bool requested = stopRequested;
    stopRequested = false;
    return requested;
  }

  // Sleeps until work arrives, something changes, the next timer is due (system clock only: a manual
  // clock does not move while the loop sleeps) or the real-time deadline passes.
  void waitForChange(std::optional<SteadyTime> deadline, bool watchStop) {
    auto clock = Clock::current();
    bool manual = std::dynamic_pointer_cast<ManualClock>(clock) != nullptr;
    std::unique_lock lock(mutex);
    std::optional<double> next = nextFireDateLocked();
    std::optional<SteadyTime> until = deadline;
    if (next) {
      double delay = *next - clock->now();
      if (delay <= 0) return;
      if (!manual) {
        SteadyTime timerTime = steadyAfter(delay);
        if (!until || timerTime < *until) until = timerTime;
      }
    }
    uint64_t seen = generation.load(std::memory_order_relaxed);
    watchForChange(seen, until, lock);
    auto ready = [&] {
      return !work.empty() || generation.load(std::memory_order_relaxed) != seen || (watchStop && stopRequested);
    };
    if (until) {
      changed.wait_until(lock, *until, ready);
    } else {
      changed.wait(lock, ready);
    }
  }
};

RunLoop::RunLoop() : impl_(std::make_shared<Impl>()) {}

RunLoop::~RunLoop() { reset(); }

RunLoop& RunLoop::mainLoop() {
  // Never destroyed: timers and work posted at exit must not find it gone.
  static RunLoop* loop = new RunLoop();
  return *loop;
}

RunLoop& RunLoop::main() {
  std::thread::id none{};
  mainThreadId.compare_exchange_strong(none, std::this_thread::get_id());
  return mainLoop();
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return mainLoop();
  thread_local std::unique_ptr<RunLoop> loop;
  if (!loop) loop.reset(new RunLoop());
  return *loop;
}

uint64_t RunLoop::mainTurns() { return mainTurnCount.load(std::memory_order_relaxed); }

bool RunLoop::isMainThread() { return mainThreadId.load() == std::this_thread::get_id(); }

void RunLoop::makeCurrentThreadMain() { mainThreadId.store(std::this_thread::get_id()); }

void RunLoop::perform(std::function<void()> work) {
  if (!work) return;
  impl_->changeAndWake([&] { impl_->work.push_back(std::move(work)); });
}

void RunLoop::expectWorkWithin(double seconds) {
  SteadyTime::rep until = steadyAfter(seconds).time_since_epoch().count();
  SteadyTime::rep before = impl_->watchUntil.load(std::memory_order_relaxed);
  while (before < until && !impl_->watchUntil.compare_exchange_weak(before, until, std::memory_order_relaxed)) {
  }
}

void RunLoop::performAfter(double delaySeconds, std::function<void()> work) {
  if (!work) return;
  Timer::scheduledTimerOn(*this, delaySeconds, false, [work = std::move(work)](Timer&) { work(); });
}

size_t RunLoop::runUntilIdle() {
  if (this == &mainLoop()) mainTurnCount.fetch_add(1, std::memory_order_relaxed);
  size_t count = 0;
  for (;;) {
    if (auto work = impl_->takeWork()) {
      work();
      ++count;
      continue;
    }
    if (auto timer = impl_->takeDueTimer(Clock::currentTime())) {
      timer->fire();
      ++count;
      continue;
    }
    return count;
  }
}

void RunLoop::runFor(double seconds) {
  seconds = std::max(0.0, seconds);
  if (auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::current())) {
    double end = manual->now() + seconds;
    for (;;) {
      runUntilIdle();
      auto next = impl_->nextFireDate();
      if (!next || *next > end) break;
      if (*next > manual->now()) manual->set(*next);
    }
    if (manual->now() < end) manual->set(end);
    runUntilIdle();
    return;
  }
  double end = Clock::currentTime() + seconds;
  for (;;) {
    runUntilIdle();
    double left = end - Clock::currentTime();
    if (left <= 0) return;
    impl_->waitForChange(steadyAfter(left), false);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
  SteadyTime deadline = steadyAfter(timeoutSeconds);
  for (;;) {
    runUntilIdle();
    if (condition && condition()) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The condition may be made true by another thread without posting to this loop (a socket's thread
    // setting a flag), so it is looked at again every few milliseconds.
    impl_->waitForChange(std::min(deadline, now + kConditionPoll), false);
  }
}

void RunLoop::run() {
  for (;;) {
    runUntilIdle();
    if (impl_->consumeStop()) return;
    impl_->waitForChange(std::nullopt, true);
  }
}

void RunLoop::stop() {
  impl_->changeAndWake([&] { impl_->stopRequested = true; });
}

std::optional<double> RunLoop::secondsUntilNextTimer() const {
  std::optional<double> next = impl_->nextFireDate();
  if (!next) return std::nullopt;
  return std::max(0.0, *next - Clock::currentTime());
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->wakeHandler = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

size_t RunLoop::timerCount() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<size_t>(std::count_if(impl_->timers.begin(), impl_->timers.end(), [](const auto& timer) {
    return timer->isValid();
  }));
}

void RunLoop::reset() {
  std::deque<std::function<void()>> work;
  std::vector<std::shared_ptr<Timer>> timers;
  {
    std::lock_guard lock(impl_->mutex);
    work.swap(impl_->work);
    timers.swap(impl_->timers);
    impl_->stopRequested = false;
    impl_->watchUntil = 0;
    impl_->notifyChanged();
  }
  for (auto& timer : timers) timer->invalidate();
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
  static std::atomic<uint64_t> nextSequence{1};
  {
    std::lock_guard timerLock(timer->mutex_);
    if (!timer->valid_) return;
    timer->sequence_ = nextSequence++;
    timer->loop_ = impl_;
  }
  impl_->changeAndWake([&] { impl_->timers.push_back(timer); });
}

void RunLoop::removeTimer(const std::shared_ptr<Impl>& loop, const Timer* timer) {
  std::shared_ptr<Timer> removed;  // released after the lock, in case it is the timer's last owner
  std::lock_guard lock(loop->mutex);
  auto it = std::find_if(loop->timers.begin(), loop->timers.end(),
                         [timer](const auto& scheduled) { return scheduled.get() == timer; });
  if (it == loop->timers.end()) return;
  removed = std::move(*it);
  loop->timers.erase(it);
  loop->notifyChanged();
}

void RunLoop::wake() {
  impl_->changeAndWake([] {});
}

}  // namespace platform
