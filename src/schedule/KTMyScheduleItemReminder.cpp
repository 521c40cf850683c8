/*
 * Turns a my-schedule item and its event into a local notification and hands it to the shared
 * scheduler. Reminders are found again by the guide and event ids in their userInfo, so the keys
 * written when one is built must stay those that KTMyScheduleItem reads when matching. For an item
 * with both ids, setLocalNotification ends in either a replacement or a cancellation, so an
 * outdated reminder is not left behind.
 */
#include "schedule/KTMyScheduleItemReminder.h"

#include <nlohmann/json.hpp>

#include "data/Event.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "ui/EventTexts.h"

namespace kestroval {

namespace {

// Captures both ids by value, so the match does not depend on the caller's variables staying
// alive.
platform::LocalNotificationScheduler::Match reminderOf(int64_t guideId, int64_t eventId) {
  return [guideId, eventId](const platform::LocalNotification& reminder) {
    return KTMyScheduleItem::isReminderUserInfoFor(reminder.userInfo, guideId, eventId);
  };
}

}  // namespace

std::optional<platform::LocalNotification> KTMyScheduleItemReminder::localNotificationForItem(
    const KTMyScheduleItem& item, const Event& event) {
  if (item.prior <= 0 || item.hidden || !item.eventID || !item.guideID || !event.startTime) return std::nullopt;
  platform::LocalNotification reminder;
  // Whole seconds, truncated toward zero.
  const int64_t leadSeconds = item.prior / 1000;
  // With a start of 1000000 and a prior of 900500 ms, the lead is 900 s and the reminder fires at
  // 999100.
  reminder.fireDate = platform::Date(event.startTime->timeIntervalSince1970() - static_cast<double>(leadSeconds));
  reminder.alertBody = alertBody(event);
  reminder.hasAction = true;
  reminder.soundName = platform::kLocalNotificationDefaultSoundName;
  // The guide is the one the event was read from: the item's.
  reminder.userInfo = {{KTMyScheduleItem::kReminderEventIdKey, *item.eventID},
                       {KTMyScheduleItem::kReminderGuideIdKey, *item.guideID},
                       {KTMyScheduleItem::kReminderStartTimeKey, event.startTime->timeIntervalSince1970()}};
  return reminder;
}

void KTMyScheduleItemReminder::setLocalNotification(const KTMyScheduleItem& item) {
  if (!item.eventID || !item.guideID) return;
  auto& scheduler = platform::LocalNotificationScheduler::sharedScheduler();
  const auto replaced = reminderOf(*item.guideID, *item.eventID);
  std::optional<platform::LocalNotification> reminder;
  if (item.prior > 0 && !item.hidden) {
    auto event = SQLManager::sharedSQLManager().getEventWithIdWithinGuideID(static_cast<int>(*item.eventID),
                                                                           static_cast<int>(*item.guideID));
    if (event) reminder = localNotificationForItem(item, *event);
  }
  // A fire time equal to now counts as passed. Clearing the reminder leads to the cancel branch
  // below, which also drops one scheduled earlier for the same event.
  if (reminder && reminder->fireDate.timeIntervalSince1970() <= platform::Clock::currentTime()) {
    KT_LOG("not scheduling a reminder whose time has passed");
    reminder.reset();
  }
  if (reminder) {
    scheduler.scheduleLocalNotificationReplacing(*reminder, replaced);
  } else {
    scheduler.cancelLocalNotificationsMatching(replaced);
  }
}

void KTMyScheduleItemReminder::removeLocalNotification(const KTMyScheduleItem& item) {
  if (item.eventID && item.guideID) removeReminderForGuideAndEvent(*item.guideID, *item.eventID);
}

void KTMyScheduleItemReminder::removeReminderForGuideAndEvent(int64_t guideId, int64_t eventId) {
  platform::LocalNotificationScheduler::sharedScheduler().cancelLocalNotificationsMatching(reminderOf(guideId, eventId));
}

size_t KTMyScheduleItemReminder::removeRemindersOfGuide(int64_t guideId) {
  return platform::LocalNotificationScheduler::sharedScheduler().cancelLocalNotificationsMatching(
      [guideId](const platform::LocalNotification& reminder) {
        return KTMyScheduleItem::reminderGuideId(reminder.userInfo) == guideId;
      });
}

// Goes through setLocalNotification for each item, so running it again replaces reminders rather
// than doubling them.
void KTMyScheduleItemReminder::setupMyScheduleNotificationsForGuideID(int guideId) {
  for (const auto& item : SQLManager::sharedSQLManager().getMyScheduleItemsForGuideID(guideId)) {
    if (item) setLocalNotification(*item);
  }
}

}  // namespace kestroval
