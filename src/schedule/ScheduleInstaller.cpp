#include "schedule/ScheduleInstaller.h"

#include "data/KTMyScheduleItem.h"
#include "data/NeighbourServices.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/KTMyScheduleItemReminder.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "service/KTSessionShell.h"

namespace kestroval {

void installSchedule() {
  auto& services = NeighbourServices::shared();
  services.setupMyScheduleNotificationsForGuideID = &KTMyScheduleItemReminder::setupMyScheduleNotificationsForGuideID;
  services.removeMyScheduleReminder = &KTMyScheduleItemReminder::removeReminderForGuideAndEvent;
  services.removeAllAlertsForConvention = [](int guideId) {
    OVAttendanceManager::sharedManager().removeAllAlertsForConvention(guideId);
  };
  KTSessionShell::shared().setLocalNotification = &KTMyScheduleItemReminder::setLocalNotification;
  ScheduleTableCell::registerInterface();
  ScheduleTableHeaderView::registerInterface();
  AddToScheduleButtonView::registerInterface();
}

}  // namespace kestroval
