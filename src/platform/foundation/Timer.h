#pragma once
// One-shot and repeating timers on the run loop of the thread that schedules them.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace platform {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  // Schedules on the calling thread's run loop. The loop keeps a valid timer alive until it is
  // invalidated or, for a one-shot timer, has fired.
  static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block);
  static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, Block block, Value userInfo);
  // Schedules on a given loop (the main loop from a worker thread).
  static std::shared_ptr<Timer> scheduledTimerOn(RunLoop& loop, double interval, bool repeats, Block block);
  static std::shared_ptr<Timer> scheduledTimerOn(RunLoop& loop, double interval, bool repeats, Block block,
                                                 Value userInfo);

  void invalidate();
  bool isValid() const;
  // Runs the block now; a one-shot timer is then invalidated, a repeating one keeps its schedule.
  // Invalidating also releases the block and what it captured.
  void fire();
  double fireDate() const;
  double timeInterval() const { return interval_; }
  // What it was scheduled with; null when nothing was.
  const Value& userInfo() const;

  bool repeats() const { return repeats_; }

  // An interval of zero or less becomes 0.1 ms, so that a repeating timer cannot spin a loop.
  Timer(double interval, bool repeats, Block block, Value userInfo);

 private:
  friend class RunLoop;
  // Copies the block out under the lock, so that the block may invalidate its own timer while it runs.
  void runBlock();
  mutable std::mutex mutex_;
  double interval_;
  bool repeats_;
  Block block_;
  std::shared_ptr<const Value> userInfo_;
  double fireDate_ = 0;
  bool valid_ = true;
  uint64_t sequence_ = 0;  // ties between equal fire dates go to the earlier scheduled timer
  std::weak_ptr<RunLoop::Impl> loop_;
};

}  // namespace platform
