#pragma once
// The one place where events enter and leave the user's schedule. Adding warns of clashes with the
// schedule (an overlay listing them), offers a reminder lead time (a sheet, or a count-down dial for
// another time), waits for sign-in when the event demands it, writes the my-schedule item (status 1, or −1
// when the event has a seat limit and the service must decide), schedules its reminder and syncs.
// Removing hides the item (or asks the service to give the seat back, −2) and cancels the reminder.
//
// The completion of an add is called exactly once: YES once the item is written, NO when the person
// cancels, taps a clash to look at it, abandons the sign-in, or a newer add replaces this one.
//
// It also keeps the older generation's reminder data ("alertData": guide id → event id → minutes) in the
// data controller's archive until the application database's migration takes it over. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ActionSheet.h"
#include "schedule/ReminderLeadTimes.h"
#include "ui/GenericOverlay.h"

namespace platform {
class NavigationController;
}

namespace kestroval {

struct Event;
class SignInGate;
class KTMyScheduleItem;

class OVAttendanceManager : public OverlayProtocol,
                            public platform::ActionSheetDelegate,
                            public std::enable_shared_from_this<OVAttendanceManager> {
 public:
  static constexpr const char* kAttendanceChangedNotification = "OVAttendanceChangedNotification";
  static constexpr const char* kAlertDataKey = "alertData";
  static constexpr double kOverlayAnimationDuration = 0.25;

  using Completion = std::function<void(bool added)>;

  // The one manager, restored from the data controller's archived form.
  static OVAttendanceManager& sharedManager();
  static std::shared_ptr<OVAttendanceManager> create();
  // From an archived form {"alertData": {...}}; a missing or malformed one gives empty data.
  static std::shared_ptr<OVAttendanceManager> initWithCoder(const platform::Value& archived);
  platform::Value encodeWithCoder() const;

  // ---- the add flow
  // `source`, when given, is the control the person pressed: a tablet's reminder sheet comes from it as a
  // popover does, instead of standing in the middle of the screen.
  void attemptToAttendEventInNavigationControllerWithCompletion(std::shared_ptr<Event> event,
                                                                std::shared_ptr<platform::NavigationController> nav,
                                                                Completion completion,
                                                                std::shared_ptr<platform::View> source = nullptr);
  // The screen the reminder sheet was asked from goes away: a sheet still up goes with it, as cancelled.
  void withdrawNoticeMenu();
  // Writes the item at once, without asking: true when it was stored.
  bool attendEventWithNotice(Event& event, int seconds);
  void unattendEvent(Event& event);

  bool isAttendingEvent(const Event& event) const;
  std::shared_ptr<KTMyScheduleItem> scheduleItemForEvent(const Event& event) const;
  // The events of the open guide's schedule that overlap the event (its own item excluded).
  std::vector<Event> myScheduleConflictsForEvent(const Event& event) const;

  // Cancels every reminder of the guide and announces the change.
  void removeAllAlertsForConvention(int guideId);
  void postDataChangedNotification();

  const platform::Value& alertData() const { return alertData_; }
  void setAlertData(platform::Value data);
  platform::Value dataToMigrate() const { return alertData_; }

  // ---- the flow's pieces while they show
  std::shared_ptr<Event> curEvent() const { return curEvent_; }
  std::shared_ptr<GenericOverlay> conflictOverlay() const { return overlay_.lock(); }
  std::shared_ptr<platform::ActionSheet> noticeMenu() const { return noticeMenu_; }
  const std::vector<ReminderChoice>& noticeChoices() const { return noticeChoices_; }
  bool isWaitingForSignIn() const { return signInWait_ != nullptr; }
  void showNoticeMenuInView(std::shared_ptr<Event> event, std::shared_ptr<platform::NavigationController> nav);

  void genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) override;
  void actionSheetDidDismissWithButtonIndex(platform::ActionSheet& sheet, int index) override;

 private:

  void showConflictOverlay(const std::vector<Event>& conflicts, std::shared_ptr<platform::NavigationController> nav);
  void attendWithTime(int seconds);
  void waitForSignInThenAttend(int seconds);
  void finish(bool added);

  platform::Value alertData_ = platform::Value::object();
  std::shared_ptr<Event> curEvent_;
  Completion eventAddedBlock_;
  std::weak_ptr<GenericOverlay> overlay_;
  std::shared_ptr<platform::ActionSheet> noticeMenu_;
  std::weak_ptr<platform::View> noticeMenuSource_;
  std::vector<ReminderChoice> noticeChoices_;
  std::shared_ptr<SignInGate> signInWait_;
};

}  // namespace kestroval
