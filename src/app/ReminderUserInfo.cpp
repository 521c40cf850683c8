/*
 * Turns a reminder's loosely typed user info into a typed struct: both ids must be readable or
 * nothing comes back, while a start time that is missing or not a number is merely left unset.
 */
#include "app/ReminderUserInfo.h"

#include <nlohmann/json.hpp>

#include "data/KTMyScheduleItem.h"

namespace kestroval {

std::optional<ReminderUserInfo> ReminderUserInfo::read(const platform::Value& userInfo) {
  const auto eventId = KTMyScheduleItem::reminderEventId(userInfo);
  const auto guideId = KTMyScheduleItem::reminderGuideId(userInfo);
  if (!eventId || !guideId) return std::nullopt;
  ReminderUserInfo reminder{*eventId, *guideId, std::nullopt};
  if (auto start = userInfo.find(KTMyScheduleItem::kReminderStartTimeKey); start != userInfo.end() && start->is_number())
    reminder.eventStartTime = start->get<double>();
  return reminder;
}

}  // namespace kestroval
