#include "support/ManualClockFixture.h"

#include "platform/foundation/RunLoop.h"

namespace support {

ManualClockFixture::ManualClockFixture(double start)
    : clock_(std::make_shared<platform::ManualClock>(start)), previous_(platform::Clock::current()) {
  platform::RunLoop::makeCurrentThreadMain();
  platform::RunLoop::main().reset();
  platform::Clock::install(clock_);
}

ManualClockFixture::~ManualClockFixture() {
  platform::RunLoop::main().reset();
  platform::Clock::install(previous_);
}

size_t pumpMainLoop() { return platform::RunLoop::main().runUntilIdle(); }

void runMainLoopFor(double seconds) { platform::RunLoop::main().runFor(seconds); }

bool runMainLoopUntil(const std::function<bool()>& condition, double timeoutSeconds) {
  return platform::RunLoop::main().runUntil(condition, timeoutSeconds);
}

}  // namespace support
