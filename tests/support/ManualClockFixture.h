#pragma once
// Time under the test's control: installs a ManualClock for the fixture's lifetime, makes the test's
// thread the main thread, and starts and ends with an empty main loop. Use it as a member of a test
// fixture or as a local at the top of a test.
#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"

namespace support {

class ManualClockFixture {
 public:
  explicit ManualClockFixture(double start = 1.8e9);
  ~ManualClockFixture();  // drops the main loop's work and timers and restores the previous clock
  ManualClockFixture(const ManualClockFixture&) = delete;
  ManualClockFixture& operator=(const ManualClockFixture&) = delete;

  platform::ManualClock& clock() { return *clock_; }
  double now() const { return clock_->now(); }

 private:
  std::shared_ptr<platform::ManualClock> clock_;
  std::shared_ptr<platform::Clock> previous_;
};

// Runs the main loop's queued work and the timers due now; returns how many items ran.
size_t pumpMainLoop();
// Moves the clock forward through the main loop's timers, firing each at its time.
void runMainLoopFor(double seconds);
// Runs the main loop in real time until the condition holds (for work finished on other threads or real
// sockets); returns whether it held within the timeout.
bool runMainLoopUntil(const std::function<bool()>& condition, double timeoutSeconds = 10);

}  // namespace support
