#pragma once
// The event reminder of a my-schedule item: one local notification per guide and event, at the event's
// start minus the item's lead time, carrying the event, its guide and its start. Scheduling replaces the
// item's earlier reminder in one step, so an event never has two, whichever threads schedule it (the
// screens on the main thread, the sync's merge on its worker). A reminder whose time has passed is not
// scheduled: it would fire at once.
#include <cstdint>
#include <optional>

#include "platform/system/LocalNotification.h"

namespace kestroval {

struct Event;
class KTMyScheduleItem;

class KTMyScheduleItemReminder {
 public:
  // (Re)schedules the item's reminder; cancels it when the item is hidden, has no lead time, its event is
  // not found in its installed guide, or the time has passed.
  static void setLocalNotification(const KTMyScheduleItem& item);
  // Cancels the item's reminder, if there is one.
  static void removeLocalNotification(const KTMyScheduleItem& item);
  // Cancels the reminder of one guide's event.
  static void removeReminderForGuideAndEvent(int64_t guideId, int64_t eventId);
  // Cancels every reminder of a guide; answers how many went.
  static size_t removeRemindersOfGuide(int64_t guideId);
  // Reschedules every visible item of an installed guide (after its download).
  static void setupMyScheduleNotificationsForGuideID(int guideId);

  // The reminder the item would get for the event, whatever the time: none without a lead time, when
  // hidden, or without a guide or a start.
  static std::optional<platform::LocalNotification> localNotificationForItem(const KTMyScheduleItem& item,
                                                                            const Event& event);
};

}  // namespace kestroval
