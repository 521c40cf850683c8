#pragma once
// The application's clock for a run started at a chosen instant (`--clock`): the system clock's pace,
// reading that instant at the moment it is made. A reminder or a session can then be met at its time
// on any day the run happens; a tour's wait moves it on at once instead of waiting the time out.
#include <atomic>
#include <memory>

#include "platform/foundation/Clock.h"

namespace kestroval {

class StartedClock : public platform::Clock {
 public:
  // `instant` in seconds since 1970.
  explicit StartedClock(double instant);
  double now() const override;
  // Thread-safe: from now on the clock reads that many seconds later.
  void moveOn(double seconds);

 private:
  platform::SystemClock system_;
  std::atomic<double> shift_ = 0;
};

}  // namespace kestroval
