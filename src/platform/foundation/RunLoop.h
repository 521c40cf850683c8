#pragma once
// A run loop per thread: queued work and timers. The main loop runs on the main thread (the thread that
// first asked for it, or the one named with makeCurrentThreadMain). With a ManualClock installed, timers
// fire only when the clock is advanced, through runFor or runUntilIdle; a loop waiting in run() or
// runUntil() wakes for posted work, not for the manual clock moving.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class Timer;

class RunLoop {
 public:
  static RunLoop& main();
  // The loop of the calling thread (the main loop on the main thread), made on first use.
  static RunLoop& current();
  static bool isMainThread();
  // Declares the calling thread the main thread (at launch and in test fixtures).
  static void makeCurrentThreadMain();
  // How many times the main loop has started running its work: it moves on from one turn of the
  // application to the next.
  static uint64_t mainTurns();

  // Thread-safe: queues work to run on this loop's thread in order.
  void perform(std::function<void()> work);
  void performAfter(double delaySeconds, std::function<void()> work);
  // Thread-safe: work is expected from another thread within this many seconds of real time (the reply
  // to a request just sent). Until then the loop watches for it instead of sleeping: waking a sleeping
  // thread costs tens of microseconds on a busy or virtual machine, a good part of a small request on the
  // local network. Keep the span short; it is spent spinning when nothing comes.
  void expectWorkWithin(double seconds);

  // Runs queued work and the timers due at the clock's present time until nothing is left; returns how
  // many items ran. Never waits.
  size_t runUntilIdle();
  // Runs for a span of clock time: with a ManualClock, advances the clock from timer to timer up to the
  // end of the span (firing each on time); with the system clock, waits in real time.
  void runFor(double seconds);
  // Runs (waiting in real time for work posted from other threads) until the condition holds or the
  // real-time timeout passes; returns whether the condition holds. For work done on real sockets. The
  // condition is also checked every few milliseconds, for state changed by other threads directly.
  bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);
  // Runs until stop() is called. A stop() that arrives before run() starts is kept, so run() then
  // returns at once instead of missing it.
  void run();
  void stop();

  // How many valid timers are scheduled on this loop.
  size_t timerCount() const;
  // Clock seconds until the earliest valid timer of this loop is due (0 when one is due already), or
  // nothing when none is scheduled.
  std::optional<double> secondsUntilNextTimer() const;
  // For a thread that waits for its loop's work somewhere else (a window's event queue): called on the
  // posting thread, outside the loop's lock, whenever work or a timer is added or stop() is called.
  void setWakeHandler(std::function<void()> handler);
  // Drops queued work and invalidates every timer (between tests that share a process).
  void reset();

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

 private:
  RunLoop();
  friend class Timer;
  friend struct MainLoopAccess;
  // The main loop without naming the calling thread main (for work posted from worker threads).
  static RunLoop& mainLoop();
  void addTimer(const std::shared_ptr<Timer>& timer);
  struct Impl;
  static void removeTimer(const std::shared_ptr<Impl>& loop, const Timer* timer);
  void wake();
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
