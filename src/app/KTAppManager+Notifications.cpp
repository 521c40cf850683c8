// Remote and local notifications: the alerts shown while the application is in front, the jumps and
// links when the user opened one, and the answers to the alerts.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/ReminderUserInfo.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/system/RemoteNotifications.h"
#include "ui/KTAppShell.h"

namespace kestroval {

namespace {

// Sits after CLOSE, which makes it button 1, the index notificationAlertClickedButtonAtIndex acts
// on.
constexpr const char* kViewButton = "View";

// Each alert answers for its own entry, so two alerts showing at once never swap payloads.
class NotificationAlertDelegate : public platform::AlertViewDelegate {
 public:
  // Holds an id and a weak handle, not the entry or the manager itself: entries move within the
  // stack, and an alert must not keep the manager alive. A click that finds no manager does
  // nothing.
  NotificationAlertDelegate(std::weak_ptr<KTAppManager*> manager, std::uint64_t id)
      : manager_(std::move(manager)), id_(id) {}
  void alertViewClickedButtonAtIndex(platform::AlertView&, int index) override {
    auto manager = manager_.lock();
    if (manager && *manager) (*manager)->notificationAlertClickedButtonAtIndex(id_, index);
  }

 private:
  std::weak_ptr<KTAppManager*> manager_;
  std::uint64_t id_;
};

// The installed guide's name for a "guide" link, none otherwise.
std::string guideNameForLink(const std::string& link) {
  platform::URL url(link);
  if (url.host() != "guide") return {};
  auto components = url.pathComponents();
  if (components.size() < 2) return {};
  auto summary = DataController::sharedDataController().guideForId(static_cast<int>(platform::parseLeadingInteger(components[1])));
  return summary && summary->name ? *summary->name : std::string();
}

}  // namespace

// What happens depends on the application's state: in front, the user is asked first; inactive,
// the link is opened at once; in the background, nothing is done.
void KTAppManager::applicationReceivedRemoteNotification(platform::Application& application,
                                                         const platform::Value& payload) {
  switch (application.applicationState()) {
    case platform::ApplicationState::Active: {
      std::string alertText;
      if (payload.is_object() && payload.contains("aps")) alertText = platform::stringForKey(payload["aps"], "alert");
      const std::string link = platform::stringForKey(payload, "u");
      const int enabled = platform::RemoteNotifications::sharedNotifications().enabledRemoteNotificationTypes();
      // Applies to both kinds of alert below: with the alert type switched off, a message arriving
      // in front shows nothing, link or not.
      if ((enabled & platform::kRemoteNotificationTypeAlert) == 0) return;
      if (!link.empty()) {
        // Only a message with a link gets an entry on the stack, since its payload is needed again
        // when the user answers. One without a link has nothing to open and shows a plain alert
        // with no delegate.
        PendingNotification pending;
        pending.tag = kRemoteNotificationAlertTag;
        pending.remotePayload = payload;
        pushNotificationAlert(std::move(pending), guideNameForLink(link), alertText);
      } else {
        platform::AlertView::create("", alertText, {}, platform::localizedString("CLOSE"))->show();
      }
      break;
    }
    case platform::ApplicationState::Inactive:
      launchKTMessageWithInfo(payload);
      break;
    case platform::ApplicationState::Background:
      break;
  }
}

void KTAppManager::applicationReceivedLocalNotification(platform::Application& application,
                                                        const platform::LocalNotification& notification) {
  // Reminders come back from a file of the home, which anything may have changed.
  const auto reminder = ReminderUserInfo::read(notification.userInfo);
  if (!reminder) {
    KT_LOG("a reminder that names no event and guide is skipped");
    return;
  }
  // Unlike a remote message, a reminder jumps from the background state too, and it does so even
  // without a start time or after the event has begun.
  if (application.applicationState() != platform::ApplicationState::Active) {
    jumpToEventInConvention(reminder->eventId, reminder->guideId);
    return;
  }
  // In front, a reminder is worth showing only before its event: one with no start time, or
  // starting at this very moment or earlier, is dropped without an alert.
  if (!reminder->eventStartTime || *reminder->eventStartTime <= platform::Clock::currentTime()) return;
  // Makes room before the new entry is pushed, so that the bound also holds with the new one
  // counted.
  dropOldestReminderAlertsBeyondBound();
  PendingNotification pending;
  pending.tag = kLocalNotificationAlertTag;
  pending.localNotification = notification;
  pushNotificationAlert(std::move(pending), platform::localizedString("REMINDER_TITLE"), notification.alertBody);
}

void KTAppManager::pushNotificationAlert(PendingNotification pending, const std::string& title,
                                         const std::string& message) {
  // Tags are shared by all alerts of a kind, so the id is what ties a click to its entry. It only
  // counts up and is not reused when entries leave.
  pending.id = nextPendingId_++;
  auto delegate = std::make_shared<NotificationAlertDelegate>(self_, pending.id);
  pending.alert = platform::AlertView::create(title, message, delegate, platform::localizedString("CLOSE"), {kViewButton});
  pending.alert->setTag(pending.tag);
  pending.delegate = delegate;
  // Taken before the move below, which leaves pending.alert empty. The entry goes on the stack
  // before the alert is shown, so a click always has an entry to find.
  auto alert = pending.alert;
  notificationStack_.push_back(std::move(pending));
  alert->show();
}

// Drops the oldest waiting reminders until one more fits: with a bound of 5 and 5 waiting, one
// goes and 4 stay. Remote entries are neither counted nor dropped.
void KTAppManager::dropOldestReminderAlertsBeyondBound() {
  auto isReminder = [](const PendingNotification& p) { return p.tag == kLocalNotificationAlertTag; };
  size_t waiting = static_cast<size_t>(std::count_if(notificationStack_.begin(), notificationStack_.end(), isReminder));
  // The bound must be at least 1. With 0 the loop would run on with no reminder left, and the
  // search below would return the end of the stack.
  while (waiting >= kMostWaitingReminderAlerts) {
    auto oldest = std::find_if(notificationStack_.begin(), notificationStack_.end(), isReminder);
    // Keeps the alert alive past the erase, which destroys the entry and makes the iterator
    // invalid.
    auto alert = oldest->alert;
    notificationStack_.erase(oldest);
    --waiting;
    // Out of the stack first: its delegate then finds nothing to act on.
    if (alert) alert->dismissWithClickedButtonIndexAnimated(0, false);
    // Logged once per burst; the flag is cleared when the user answers a reminder.
    if (!droppedRemindersLogged_) {
      KT_LOG("reminders come faster than they are answered: only the newest " +
             std::to_string(kMostWaitingReminderAlerts) + " wait as alerts, older ones are dropped");
      droppedRemindersLogged_ = true;
    }
  }
}

void KTAppManager::notificationAlertClickedButtonAtIndex(std::uint64_t pendingId, int buttonIndex) {
  auto it = std::find_if(notificationStack_.begin(), notificationStack_.end(),
                         [pendingId](const PendingNotification& p) { return p.id == pendingId; });
  // An entry that was dropped or already answered is gone, so a late or second click ends here.
  if (it == notificationStack_.end()) return;
  // Moved out and erased before anything is opened, so the action works on its own copy and may
  // change the stack freely.
  PendingNotification answered = std::move(*it);
  notificationStack_.erase(it);
  if (answered.tag == kLocalNotificationAlertTag) droppedRemindersLogged_ = false;
  // CLOSE, button 0, has done its work once the entry is removed.
  if (buttonIndex == 1) actOnNotification(answered);
}

void KTAppManager::actOnNotification(const PendingNotification& pending) {
  if (pending.tag == kRemoteNotificationAlertTag) {
    launchKTMessageWithInfo(pending.remotePayload);
  } else if (auto reminder = ReminderUserInfo::read(pending.localNotification.userInfo)) {
    jumpToEventInConvention(reminder->eventId, reminder->guideId);
  }
}

void KTAppManager::launchKTMessageWithInfo(const platform::Value& payload) {
  // Nothing opens unless "u" is present and is text; a payload of any other shape is ignored.
  if (!payload.is_object() || !payload.contains("u") || !payload["u"].is_string()) return;
  if (auto& launch = KTAppShell::shared().launchUrl) launch(platform::stringForKey(payload, "u"), false, nullptr, false, nullptr);
}

void KTAppManager::jumpToEventInConvention(const platform::Value& eventId, const platform::Value& guideId) {
  auto nav = getNavigationController();
  const std::string link =
      "kestroval://guide/" + std::to_string(static_cast<int>(platform::integerValue(guideId))) + "/event/" + std::to_string(static_cast<int>(platform::integerValue(eventId)));
  if (auto& launch = KTAppShell::shared().launchUrl) launch(link, true, nav, false, nullptr);
}

}  // namespace kestroval
