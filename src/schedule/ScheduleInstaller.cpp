/*
 * Connects the schedule to code that calls it only through slots and registries. Reminder
 * functions go into the slots of the neighbour services and the session shell, three view layouts
 * register themselves, and two screens are entered under their class names. No cell or screen is
 * made here: the screens come from factories that are run later.
 */
#include "schedule/ScheduleInstaller.h"

#include "data/KTMyScheduleItem.h"
#include "data/NeighbourServices.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/KTMyScheduleItemReminder.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "app/routing/KTScreenRegistry.h"
#include "platform/foundation/SlotFill.h"
#include "service/KTSessionShell.h"

namespace kestroval {

void installSchedule() {
  auto& services = NeighbourServices::shared();
  platform::fillSlot(services.setupMyScheduleNotificationsForGuideID, &KTMyScheduleItemReminder::setupMyScheduleNotificationsForGuideID);
  platform::fillSlot(services.removeMyScheduleReminder, &KTMyScheduleItemReminder::removeReminderForGuideAndEvent);
  // The shared attendance manager is looked up when the slot is called, not while the slots are
  // being filled.
  platform::fillSlot(services.removeAllAlertsForConvention, [](int guideId) {
    OVAttendanceManager::sharedManager().removeAllAlertsForConvention(guideId);
  });
  platform::fillSlot(KTSessionShell::shared().setLocalNotification, &KTMyScheduleItemReminder::setLocalNotification);
  ScheduleTableCell::registerInterface();
  ScheduleTableHeaderView::registerInterface();
  AddToScheduleButtonView::registerInterface();
  // The class name is the key, so it must differ between the two screens.
  KTScreenRegistry::sharedRegistry().registerScreen(ScheduleViewController::kClassName,
                                                    [] { return ScheduleViewController::create(); });
  KTScreenRegistry::sharedRegistry().registerScreen(CalendarViewController::kClassName,
                                                    [] { return CalendarViewController::create(); });
}

}  // namespace kestroval
