#pragma once
// A local notification: an alert that the system shows at a set time, carrying the application's own
// user info. The scheduler keeps the scheduled ones, in a file of the home once the application names
// one (so they outlive the process), and tells a change handler after each change; LocalNotificationDelivery
// hands them to the application at their time. The scheduler may be used from any thread: every
// operation holds its lock, and the list is handed out as a copy.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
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

  // From here on the list lives in this file: what it holds is read now (after what is scheduled in
  // memory), and every change is written to it. A file that cannot be read counts as empty; one larger
  // than a reminders file can grow (8 MB) is not read but kept aside as "<name>.too-large" (or
  // "<name>.too-large-2", ...), and anything but a plain file of the user's with one name (a named pipe,
  // a link, a folder) as "<name>.not-a-file"; the launch goes on with none of it.
  void setStoreFile(std::filesystem::path file);
  // Removes and answers the notifications whose fire date is not after now, earliest first.
  std::vector<LocalNotification> takeDueLocalNotifications(double now);
  // The earliest fire date scheduled, if any.
  std::optional<double> nextFireDate() const;
  // Runs after every change, on the changing thread, outside the lock.
  void setChangeHandler(std::function<void()> handler);

 private:
  // Writes the list when a store file is set; called under the lock.
  void save() const;
  void changed();
  mutable std::mutex mutex_;
  std::vector<LocalNotification> scheduled_;
  std::filesystem::path storeFile_;
  std::function<void()> changeHandler_;
};

}  // namespace platform
