/*
 * Runs an add as a chain of callbacks: the clash check, the clash overlay if needed, the reminder
 * sheet, perhaps a dial or a sign-in, then the write in attendEventWithNotice. Between these steps
 * the state lives in members, chiefly curEvent_ and eventAddedBlock_, so one add can be open at a
 * time. The steps report their outcome through finish, which hands it to the completion.
 * attendEventWithNotice and unattendEvent also work alone, outside the chain. The callbacks hold
 * the manager weakly, so it must be owned by a shared_ptr.
 */
#include "schedule/OVAttendanceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/KTAppManager.h"
#include "app/SignInGate.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "data/DataController.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/NavigationController.h"
#include "schedule/KTMyScheduleItemReminder.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTDatePicker.h"
#include "ui/KTDateUtils.h"
#include "ui/KTKitAdditions.h"

namespace kestroval {

namespace {

constexpr int kCountDownMode = 3;

void syncMySchedule() {
  if (auto manager = KTAppManager::sharedManager().myScheduleItemManager()) manager->syncUpDown();
}

}  // namespace

OVAttendanceManager& OVAttendanceManager::sharedManager() {
  static platform::SharedSlot<OVAttendanceManager> slot(
      [] { return initWithCoder(DataController::sharedDataController().attendanceManager()); });
  return slot.get();
}

std::shared_ptr<OVAttendanceManager> OVAttendanceManager::create() { return std::make_shared<OVAttendanceManager>(); }

std::shared_ptr<OVAttendanceManager> OVAttendanceManager::initWithCoder(const platform::Value& archived) {
  auto manager = create();
  if (archived.is_object()) {
    auto data = archived.find(kAlertDataKey);
    if (data != archived.end() && data->is_object()) manager->alertData_ = *data;
  }
  KT_LOG("finished init with coder: " + manager->alertData_.dump());
  return manager;
}

platform::Value OVAttendanceManager::encodeWithCoder() const { return {{kAlertDataKey, alertData_}}; }

// Anything but an object becomes an empty object. The archive is written before the notification
// goes out, so an observer that reads the data then finds the new state.
void OVAttendanceManager::setAlertData(platform::Value data) {
  alertData_ = data.is_object() ? std::move(data) : platform::Value::object();
  DataController::sharedDataController().setAttendanceManager(encodeWithCoder());
  postDataChangedNotification();
}

void OVAttendanceManager::postDataChangedNotification() {
  platform::NotificationCenter::defaultCenter().post(kAttendanceChangedNotification);
}

// ---- the add flow

void OVAttendanceManager::attemptToAttendEventInNavigationControllerWithCompletion(
    std::shared_ptr<Event> event, std::shared_ptr<platform::NavigationController> nav, Completion completion,
    std::shared_ptr<platform::View> source) {
  // A newer attempt replaces the one still open, which therefore ends without adding.
  finish(false);
  signInWait_.reset();
  noticeMenu_.reset();
  noticeMenuSource_ = source;
  if (auto overlay = overlay_.lock()) overlay->hide(false);
  // The new completion is stored after the finish above has answered the old one; stored earlier,
  // it would itself be told false.
  eventAddedBlock_ = std::move(completion);
  if (!event) {
    finish(false);
    return;
  }
  // Nothing asked of the person could be kept: the tap itself says so.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Schedule)) {
    finish(false);
    return;
  }
  auto conflicts = myScheduleConflictsForEvent(*event);
  // The read of the schedule's clashes may be what found the file held: nothing is asked that cannot be kept.
  if (HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Schedule)) {
    finish(false);
    return;
  }
  curEvent_ = event;
  if (conflicts.empty()) {
    showNoticeMenuInView(std::move(event), std::move(nav));
    return;
  }
  showConflictOverlay(conflicts, std::move(nav));
}

void OVAttendanceManager::showConflictOverlay(const std::vector<Event>& conflicts,
                                              std::shared_ptr<platform::NavigationController> nav) {
  auto main = KTAppManager::sharedManager().navigationController();
  if (!main) main = nav;
  if (!main) {
    finish(false);
    return;
  }
  auto overlay = GenericOverlay::createWithFrameAndDescription(main->view()->bounds(),
                                                               platform::localizedString("SCHEDULE_CONFLICT_NOTICE"));
  overlay->setLeftActionTitle(platform::localizedString("CANCEL"));
  overlay->setRightActionTitle(platform::localizedString("ADD"));
  overlay->setDelegate(weak_from_this());
  overlay->setTransitionEnter(OverlayView::kTop);
  overlay->setTransitionExit(OverlayView::kTop);
  overlay->setAnimationDuration(kOverlayAnimationDuration);
  overlay->setShowsActions(true);
  for (const auto& conflict : conflicts) {
    overlay->addItem({{"title", conflict.title()},
                      {"subtitle", KTDateUtils::dateTimeRangeStringForStartDateEndDate(conflict.startTime, conflict.endTime)},
                      {"kturl", conflict.KTURL()}});
  }
  // The overlay keeps this block, so both captures are weak and do not prolong the manager's or
  // the controller's life. If the controller is gone by the time ADD is pressed,
  // showNoticeMenuInView gets null and ends the add with false.
  std::weak_ptr<OVAttendanceManager> weak = weak_from_this();
  std::weak_ptr<platform::NavigationController> weakNav = nav;
  overlay->setActionPressedBlock([weak, weakNav](bool left) {
    auto self = weak.lock();
    if (!self) return;
    if (left) {
      self->finish(false);
    } else {
      self->showNoticeMenuInView(self->curEvent_, weakNav.lock());
    }
  });
  overlay_ = overlay;
  main->view()->addSubview(overlay);
  overlay->show();
}

void OVAttendanceManager::genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) {
  // The completion called by finish may release the last outside owner, so this reference keeps
  // the manager alive until the method ends.
  auto keep = shared_from_this();
  // Looking at a clashing event ends this add without adding.
  finish(false);
  overlay.hide();
  auto link = item.find("kturl");
  if (link != item.end() && link->is_string()) {
    if (auto url = KTURL::URLWithString(link->get<std::string>())) KTURLManager::sharedManager().launchUrlAnimated(url, true);
  }
}

void OVAttendanceManager::showNoticeMenuInView(std::shared_ptr<Event> event,
                                               std::shared_ptr<platform::NavigationController> nav) {
  curEvent_ = std::move(event);
  if (!curEvent_ || !nav) {
    finish(false);
    return;
  }
  // An event without a start counts as 0 seconds away and so gets the shortest list of lead times.
  const double untilStart =
      curEvent_->startTime ? curEvent_->startTime->timeIntervalSince1970() - platform::Clock::currentTime() : 0;
  // Kept in the same order as the titles, since the sheet reports just an index and the seconds
  // are looked up here.
  noticeChoices_ = ReminderLeadTimes::choicesForSecondsUntilStart(untilStart, KTDevice::isPad());
  std::vector<std::string> titles;
  for (const auto& choice : noticeChoices_) titles.push_back(choice.title);
  noticeMenu_ = platform::ActionSheet::create(platform::localizedString("EVENT_MAKE_REMINDER_TITLE"), weak_from_this(),
                                              platform::localizedString("CANCEL"), "", titles);
  auto source = noticeMenuSource_.lock();
  // The popover needs a source view that is still in a window; otherwise the sheet is shown
  // through the navigation controller.
  if (KTDevice::isPad() && source && source->window()) {
    noticeMenu_->showFromRectInViewAnimated(source->bounds(), source, true);
  } else {
    showInNavController(*noticeMenu_, nav);
  }
}

void OVAttendanceManager::withdrawNoticeMenu() {
  if (!noticeMenu_ || !noticeMenu_->isVisible()) return;
  auto keep = shared_from_this();
  // Dismissing with the cancel index takes the same path as a pressed cancel button, so the
  // delegate method ends the add with false.
  noticeMenu_->dismissWithClickedButtonIndexAnimated(noticeMenu_->cancelButtonIndex(), false);
}

void OVAttendanceManager::actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int index) {
  auto keep = shared_from_this();
  // A sheet dropped by a newer attempt may still report its dismissal; without this test it would
  // end the newer add.
  if (&sheet != noticeMenu_.get()) return;
  noticeMenu_.reset();
  if (index < 0 || index >= static_cast<int>(noticeChoices_.size()) || index == sheet.cancelButtonIndex()) {
    finish(false);
    return;
  }
  const ReminderChoice choice = noticeChoices_[static_cast<size_t>(index)];
  // The none choice goes this way too: its 0 seconds become a prior of 0, for which no reminder is
  // scheduled.
  if (choice.kind != ReminderChoice::Kind::Other) {
    attendWithTime(choice.seconds);
    return;
  }
  std::weak_ptr<OVAttendanceManager> weak = weak_from_this();
  // No change block is passed; the dismissal block adds the event with the dial's value rounded to
  // whole seconds, so 7199.6 becomes 7200.
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      std::nullopt, ReminderLeadTimes::kOtherInitialSeconds, kCountDownMode, nullptr,
      [weak](platform::Date, double countDown) {
        if (auto self = weak.lock()) self->attendWithTime(static_cast<int>(std::lround(countDown)));
      });
}

void OVAttendanceManager::attendWithTime(int seconds) {
  if (!curEvent_) {
    finish(false);
    return;
  }
  // Registration needs an account as much as a sign-in-only event does: nothing is written signed out.
  if (curEvent_->doesRequireLogin() && !KTUserSessionManager::sharedManager().doesUserExist()) {
    waitForSignInThenAttend(seconds);
    return;
  }
  finish(attendEventWithNotice(*curEvent_, seconds));
}

// The sign-in screen is the application manager's; this add waits for it behind the gate, and ends
// without adding when the screen goes away first.
void OVAttendanceManager::waitForSignInThenAttend(int seconds) {
  std::weak_ptr<OVAttendanceManager> weak = weak_from_this();
  // The block is made before the gate it belongs to exists, so it reads the gate from this shared
  // holder, filled once open has returned. The held pointer is weak so that the block does not
  // keep its own gate alive.
  auto gate = std::make_shared<std::weak_ptr<SignInGate>>();
  signInWait_ = SignInGate::open([weak, gate, seconds](bool signedIn) {
    auto self = weak.lock();
    // A gate replaced by a newer add no longer matches, and its answer is ignored. When the block
    // runs inside open with no earlier wait held, both sides are null and equal, so the add still
    // ends.
    if (!self || self->signInWait_ != gate->lock()) return;
    self->signInWait_.reset();
    self->finish(signedIn && self->curEvent_ && self->attendEventWithNotice(*self->curEvent_, seconds));
  });
  *gate = signInWait_;
  if (!signInWait_->isOpen()) signInWait_.reset();  // no sign-in screen: already ended
}

// Moves the completion out before calling it, so a completion that starts another add finds the
// slot free, and a second finish has nothing left to call. The slot is set to null explicitly
// because a moved-from std::function has an unspecified value.
void OVAttendanceManager::finish(bool added) {
  auto completion = std::move(eventAddedBlock_);
  eventAddedBlock_ = nullptr;
  if (!added) signInWait_.reset();
  if (completion) completion(added);
}

bool OVAttendanceManager::attendEventWithNotice(Event& event, int seconds) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return false;
  // Widened to 64 bits before the multiplication, then held between 0 and 2147483647 ms: 900 s
  // gives 900000, while 2147484 s would give 2147484000 and is cut to the maximum, a little under
  // 25 days.
  const int64_t prior = std::clamp<int64_t>(int64_t{seconds} * 1000, 0, std::numeric_limits<int32_t>::max());
  platform::Value info = {{"event_id", event.id},
                          {"prior", prior},
                          {"guide_id", guide->guideId()},
                          {"status", event.doesRequireRegistration() ? KTMyScheduleItem::kStatusRegistering
                                                                     : KTMyScheduleItem::kStatusAttending}};
  if (guide->productIdentifier) info["product_identifier"] = *guide->productIdentifier;
  auto item = KTMyScheduleItem::initWithInfo(info);
  const bool saved = item->saveFromClient();
  // The reminder is set just for a stored item, so a failed write does not leave a notification
  // for an event missing from the schedule.
  if (saved) KTMyScheduleItemReminder::setLocalNotification(*item);
  else (void)HeldPersonalData::tellNotKept(HeldPersonalData::Kind::Schedule);
  event.clearMyScheduleItemCache();
  syncMySchedule();
  return saved;
}

void OVAttendanceManager::unattendEvent(Event& event) {
  if (auto item = SQLManager::sharedSQLManager().getMyScheduleItemForEventID(event.id)) {
    if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
      item->setProductIdentifier(guide->productIdentifier);
    }
    // With registration the item is kept and its changed status is the request to the service;
    // without it there is no seat to give back and the item is deleted.
    if (event.doesRequireRegistration()) {
      item->status = KTMyScheduleItem::kStatusUnregistering;
      item->saveFromClient();
    } else {
      item->deleteScheduleItem();
    }
    syncMySchedule();
    KTMyScheduleItemReminder::removeLocalNotification(*item);
  } else {
    syncMySchedule();
  }
  event.clearMyScheduleItemCache();
}

bool OVAttendanceManager::isAttendingEvent(const Event& event) const { return scheduleItemForEvent(event) != nullptr; }

std::shared_ptr<KTMyScheduleItem> OVAttendanceManager::scheduleItemForEvent(const Event& event) const {
  return SQLManager::sharedSQLManager().getMyScheduleItemForEventID(event.id);
}

std::vector<Event> OVAttendanceManager::myScheduleConflictsForEvent(const Event& event) const {
  std::vector<Event> conflicts;
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // Without an open guide or both times there is nothing to compare; the empty result sends an add
  // straight to the reminder sheet.
  if (!guide || !event.startTime || !event.endTime) return conflicts;
  auto& sql = SQLManager::sharedSQLManager();
  for (const auto& item : sql.getMyScheduleItemsForGuideID(guide->guideId())) {
    // The event's own item is no clash with itself.
    if (!item || !item->eventID || *item->eventID == event.id) continue;
    auto other = sql.getEventWithId(static_cast<int>(*item->eventID));
    if (!other || !other->startTime || !other->endTime) continue;
    // The comparison is strict, so events that just touch do not clash: for 10:00-11:00 against
    // 11:00-12:00, 10:00 is before 12:00 but 11:00 is not after 11:00.
    if (*event.startTime < *other->endTime && *event.endTime > *other->startTime) conflicts.push_back(std::move(*other));
  }
  return conflicts;
}

void OVAttendanceManager::removeAllAlertsForConvention(int guideId) {
  const size_t removed = KTMyScheduleItemReminder::removeRemindersOfGuide(guideId);
  for (size_t i = 0; i < removed; ++i) KT_LOG("Removed a scheduled notification!");
  // Posted even when no reminder was removed.
  postDataChangedNotification();
}

}  // namespace kestroval
