#pragma once
// What the system hands the application when it starts it: the local notification or the remote
// notification's payload that the user opened to start it, if any.
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/system/LocalNotification.h"

namespace platform {

struct LaunchOptions {
  std::optional<LocalNotification> localNotification;
  std::optional<Value> remoteNotification;

  bool empty() const { return !localNotification && !remoteNotification; }
};

}  // namespace platform
