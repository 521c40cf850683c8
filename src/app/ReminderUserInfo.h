#pragma once
// What a reminder's user info tells the application: the event to jump to, its guide, and when the event
// starts, read from the shape the schedule writes ("eventId", "conventionId", "eventStartTime"; ids as
// numbers or as their texts). A reminder that does not name its event and its guide leads nowhere.
#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

namespace kestroval {

struct ReminderUserInfo {
  int64_t eventId = 0;
  int64_t guideId = 0;
  std::optional<double> eventStartTime;

  // None when the user info is no dictionary or lacks either id.
  static std::optional<ReminderUserInfo> read(const platform::Value& userInfo);
};

}  // namespace kestroval
