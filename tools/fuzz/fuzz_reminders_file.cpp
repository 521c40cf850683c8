// The reminders kept in the home (Library/LocalNotifications.json) as a launch reads them back: the
// scheduler reads the file, every reminder in it comes due, and each one's user info is read as the
// application reads it before it shows an alert or jumps to the event.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <limits>

#include "FuzzFolder.h"
#include "app/ReminderUserInfo.h"
#include "platform/system/LocalNotification.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::home() / "Library" / "LocalNotifications.json";
  auto& scheduler = platform::LocalNotificationScheduler::sharedScheduler();
  // The run before left its reminders in memory and in the file: start from none of them.
  scheduler.setStoreFile({});
  scheduler.cancelAllLocalNotifications();
  fuzz::writeInput(file, data, size);
  scheduler.setStoreFile(file);
  const auto kept = scheduler.scheduledLocalNotifications().size();
  const auto due = scheduler.takeDueLocalNotifications(std::numeric_limits<double>::infinity());
  if (due.size() != kept || !scheduler.scheduledLocalNotifications().empty()) std::abort();
  for (const auto& reminder : due) {
    // A dictionary or none: anything else was skipped as it was read.
    if (!reminder.userInfo.is_object() && !reminder.userInfo.is_null()) std::abort();
    if (auto read = kestroval::ReminderUserInfo::read(reminder.userInfo)) (void)read->eventStartTime;
  }
  return 0;
}
