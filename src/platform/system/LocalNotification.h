#pragma once
// A local notification: an alert that the system shows at a set time while the application is not in
// front, carrying the application's own user info. The scheduler keeps the scheduled ones; nothing is
// delivered by the stand-in on its own: tests and the demo hand a notification to the application.
// The scheduler may be used from any thread: every operation holds its lock, and the list is handed out
// as a copy.
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>  // the user info is held by value
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {

// The system's own alert sound.
inline constexpr const char* kLocalNotificationDefaultSoundName = "default";

struct LocalNotification {
  Date fireDate;
  std::string alertBody;
  // Dates in the user info are kept as seconds since 1970.
  Value userInfo;
  // Empty: silent.
  std::string soundName;
  // Whether the alert offers to open the application.
  bool hasAction = true;
};

class LocalNotificationScheduler {
 public:
  using Match = std::function<bool(const LocalNotification&)>;
  static LocalNotificationScheduler& sharedScheduler();

  void scheduleLocalNotification(const LocalNotification& notification);
  // Cancels every scheduled notification that matches and schedules the new one, in one step, so that two
  // threads replacing the same notification leave one.
  void scheduleLocalNotificationReplacing(const LocalNotification& notification, const Match& replaced);
  // Removes every scheduled notification equal in fire date, body and user info.
  void cancelLocalNotification(const LocalNotification& notification);
  // Removes the scheduled notifications that match; answers how many went.
  size_t cancelLocalNotificationsMatching(const Match& match);
  void cancelAllLocalNotifications();
  std::vector<LocalNotification> scheduledLocalNotifications() const;

 private:
  mutable std::mutex mutex_;
  std::vector<LocalNotification> scheduled_;
};

}  // namespace platform
