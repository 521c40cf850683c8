#pragma once
// A local notification: an alert that the system shows at a set time while the application is not in
// front, carrying the application's own user info. The scheduler keeps the scheduled ones; nothing is
// delivered by the stand-in on its own: tests and the demo hand a notification to the application.
#include <memory>
#include <nlohmann/json.hpp>  // the user info is held by value
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {

struct LocalNotification {
  Date fireDate;
  std::string alertBody;
  // Dates in the user info are kept as seconds since 1970.
  Value userInfo;
};

class LocalNotificationScheduler {
 public:
  static LocalNotificationScheduler& sharedScheduler();

  void scheduleLocalNotification(const LocalNotification& notification);
  // Removes every scheduled notification equal in fire date, body and user info.
  void cancelLocalNotification(const LocalNotification& notification);
  void cancelAllLocalNotifications();
  const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }

 private:
  std::vector<LocalNotification> scheduled_;
};

}  // namespace platform
