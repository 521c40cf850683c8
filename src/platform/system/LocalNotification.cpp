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
  std::lock_guard lock(mutex_);
  scheduled_.push_back(notification);
}

void LocalNotificationScheduler::scheduleLocalNotificationReplacing(const LocalNotification& notification,
                                                                    const Match& replaced) {
  std::lock_guard lock(mutex_);
  if (replaced) std::erase_if(scheduled_, replaced);
  scheduled_.push_back(notification);
}

void LocalNotificationScheduler::cancelLocalNotification(const LocalNotification& notification) {
  std::lock_guard lock(mutex_);
  std::erase_if(scheduled_, [&](const LocalNotification& n) { return sameNotification(n, notification); });
}

size_t LocalNotificationScheduler::cancelLocalNotificationsMatching(const Match& match) {
  if (!match) return 0;
  std::lock_guard lock(mutex_);
  return std::erase_if(scheduled_, match);
}

void LocalNotificationScheduler::cancelAllLocalNotifications() {
  std::lock_guard lock(mutex_);
  scheduled_.clear();
}

std::vector<LocalNotification> LocalNotificationScheduler::scheduledLocalNotifications() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

}  // namespace platform
