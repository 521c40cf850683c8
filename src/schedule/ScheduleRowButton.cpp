/*
 * Turns a press on a schedule row into one of four results: a notice, a sign-in alert, a removal
 * or the start of the add flow. The checks run in that order, so the schedule is looked up only
 * once it is known to be readable. The caller hears of a removal before press() returns, but of an
 * addition through a completion.
 */
#include "schedule/ScheduleRowButton.h"

#include "app/KTAppManager.h"
#include "data/Event.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "schedule/OVAttendanceManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/HeldPersonalData.h"

namespace kestroval {

// press() hands weak_from_this() to the alert, which needs an object owned by a shared_ptr; the
// private constructor makes this the way to get one.
std::shared_ptr<ScheduleRowButton> ScheduleRowButton::create() {
  return std::shared_ptr<ScheduleRowButton>(new ScheduleRowButton());
}

bool ScheduleRowButton::press(const std::shared_ptr<Event>& event, std::shared_ptr<platform::NavigationController> nav,
                              Outcome outcome) {
  if (!event) return true;
  // Whether the event is on the schedule cannot be read, and nothing would be kept: the press says so.
  if (HeldPersonalData::tellCannotBeShown(HeldPersonalData::Kind::Session)) return true;
  if (event->doesRequireLogin() && !KTUserSessionManager::sharedManager().doesUserExist()) {
    requiresLoginAlert_ = platform::AlertView::create(platform::localizedString("MUST_SIGN_IN"), "", weak_from_this(),
                                                      platform::localizedString("CANCEL"),
                                                      {platform::localizedString("SIGN_IN")});
    requiresLoginAlert_->show();
    return false;
  }
  const int eventId = event->id;
  auto& manager = OVAttendanceManager::sharedManager();
  if (SQLManager::sharedSQLManager().getMyScheduleItemForEventID(eventId)) {
    manager.unattendEvent(*event);
    if (outcome.removed) outcome.removed(eventId);
    return true;
  }
  // The completion captures only the callback and the id, so it needs neither this object nor the
  // row.
  auto finished = outcome.addFinished;
  manager.attemptToAttendEventInNavigationControllerWithCompletion(event, std::move(nav), [finished, eventId](bool added) {
    if (finished) finished(eventId, added);
  });
  return true;
}

void ScheduleRowButton::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  // Only the alert made last is answered; button 1 is "SIGN_IN".
  if (&alert != requiresLoginAlert_.get()) return;
  if (index == 1) KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignInViewType", false);
}

}  // namespace kestroval
