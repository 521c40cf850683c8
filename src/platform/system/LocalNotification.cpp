#include "platform/system/LocalNotification.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {
bool sameNotification(const LocalNotification& a, const LocalNotification& b) {
  return a.fireDate == b.fireDate && a.alertBody == b.alertBody && a.userInfo == b.userInfo;
}
}  // namespace

LocalNotificationScheduler& LocalNotificationScheduler::sharedScheduler() {
  static SharedSlot<LocalNotificationScheduler> slot;
  return slot.get();
}

void LocalNotificationScheduler::scheduleLocalNotification(const LocalNotification& notification) {
  scheduled_.push_back(notification);
}

void LocalNotificationScheduler::cancelLocalNotification(const LocalNotification& notification) {
  std::erase_if(scheduled_, [&](const LocalNotification& n) { return sameNotification(n, notification); });
}

void LocalNotificationScheduler::cancelAllLocalNotifications() { scheduled_.clear(); }

}  // namespace platform
