#pragma once
// What the system does with local notifications while the application runs: each one is handed to the
// application at its fire date, and those that came due while it was not running are handed over once
// when delivery starts; of many due at once only the newest few are handed over (earliest of them
// first) and the rest are dropped. A handed-over notification leaves the schedule. Main thread only; the schedule
// itself may change on any thread.
#include <functional>

namespace platform {

struct LocalNotification;

class LocalNotificationDelivery {
 public:
  using Deliver = std::function<void(const LocalNotification& notification)>;

  static void start(Deliver deliver);
  static void stop();
  static bool isRunning();
};

}  // namespace platform
