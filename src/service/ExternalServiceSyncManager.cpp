#include "service/ExternalServiceSyncManager.h"

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Application.h"  // the became-active notification's name only
#include "service/HTTPRequestOperation.h"
#include "service/KTUserActions.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

using platform::Value;

namespace {

std::string text(const char* key) { return platform::localizedString(key); }

std::shared_ptr<Guide> currentGuide() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

void show(ExternalServiceAlert alert) {
  if (auto showAlert = ExternalServiceSyncShell::shared().showAlert) showAlert(alert);
}

void toast(const std::string& message) {
  if (auto showToast = ExternalServiceSyncShell::shared().showToast) showToast(message);
}

}  // namespace

ExternalServiceSyncShell& ExternalServiceSyncShell::shared() {
  static platform::SharedSlot<ExternalServiceSyncShell> slot(
      [] { return std::shared_ptr<ExternalServiceSyncShell>(new ExternalServiceSyncShell()); });
  return slot.get();
}

ExternalServiceSyncManager::ExternalServiceSyncManager(std::string externalServiceName)
    : externalServiceName_(std::move(externalServiceName)),
      linkedKey_("ExternalServiceAccountLinked-" + externalServiceName_) {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  loggedOut_ = center.addObserver(kKTUserLoggedOutNotification, nullptr, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) (*self)->cleanUpSyncStatuses();
  });
  becameActive_ = center.addObserver(platform::kApplicationDidBecomeActiveNotification, nullptr,
                                     [weak](const platform::Notification&) {
                                       if (auto self = weak.lock()) (*self)->restartSyncStatusTimers();
                                     });
}

ExternalServiceSyncManager::~ExternalServiceSyncManager() { invalidateAllSyncStatusTimers(); }

bool ExternalServiceSyncManager::shouldShowSetupSyncOption() const {
  auto guide = currentGuide();
  return guide && guide->optionsAllowSyncing() && !isExternalServiceAccountLinkedForGuideID(guide->guideId());
}

bool ExternalServiceSyncManager::shouldShowSyncOption() const {
  auto guide = currentGuide();
  return KTUserSessionManager::sharedManager().doesUserExist() && guide && guide->optionsAllowSyncing() &&
         isExternalServiceAccountLinkedForGuideID(guide->guideId());
}

void ExternalServiceSyncManager::displaySetupSyncFormWithPassword() {
  ExternalServiceAlert alert;
  alert.cancelButton = text("CANCEL");
  if (KTUserSessionManager::sharedManager().doesUserExist()) {
    alert.kind = ExternalServiceAlert::Kind::AccountForm;
    alert.title = text("SYNC_MY_PLANNER");
    alert.otherButtons = {text("OK")};
    alert.loginAndPassword = true;
    alert.loginPlaceholder = text("MYS_EMAIL");
    alert.passwordPlaceholder = text("MYS_PASSWORD");
  } else {
    alert.kind = ExternalServiceAlert::Kind::SignInRequired;
    alert.title = text("MYS_SIGN_IN_ALERT");
    alert.otherButtons = {text("SIGN_IN")};
  }
  show(alert);
}

void ExternalServiceSyncManager::alertViewClickedButtonAtIndex(ExternalServiceAlert::Kind kind, int index,
                                                               const std::string& login,
                                                               const std::optional<std::string>& password) {
  if (index == 0) return;  // cancel
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  switch (kind) {
    case ExternalServiceAlert::Kind::SignInRequired:
      if (auto present = ExternalServiceSyncShell::shared().presentSignIn) {
        present([weak](bool signedIn) {
          if (!signedIn) {
            KT_LOG("planner set-up left: the sign-in screen closed without a sign-in");
            return;
          }
          // The sign-in screen is still closing; the form follows it shortly.
          platform::Timer::scheduledTimer(0.5, false, [weak](platform::Timer&) {
            if (auto self = weak.lock()) (*self)->displaySetupSyncFormWithPassword();
          });
        });
      }
      break;
    case ExternalServiceAlert::Kind::AccountForm: setupSyncForAccountPassword(login, password); break;
    case ExternalServiceAlert::Kind::Error: break;
  }
}

Value ExternalServiceSyncManager::requestBody(int guideId) const {
  auto token = KTUserSessionManager::sharedManager().sessionToken();
  return Value{{"guide", guideId}, {"guideuser_id", token ? *token : ""}, {"external_service", externalServiceName_}};
}

// A failure that no alert explains is still a failure: the user is told, and nothing is recorded as done.
void ExternalServiceSyncManager::reportFailure() { toast(text("SYNC_ERROR")); }

void ExternalServiceSyncManager::setupSyncForAccountPassword(const std::string& email,
                                                             const std::optional<std::string>& password) {
  auto guide = currentGuide();
  if (!guide) return;
  int guideId = guide->guideId();
  Value body = requestBody(guideId);
  body["external_uid"] = email;
  if (password && !password->empty()) body["external_password"] = *password;
  toast(text("AUTHENTICATING_SYNC"));
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  KTUserActions::sharedActions().setupExternalServiceSyncingCompletion(
      body, [weak, guideId](const Value&, const platform::Error* error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error) {
          (*self)->setExternalServiceAccountLinkedForGuideID(true, guideId);
        } else if (!(*self)->handleErrorResponse(*error)) {
          (*self)->reportFailure();
        }
      });
}

void ExternalServiceSyncManager::syncSchedule() {
  auto guide = currentGuide();
  if (!guide) return;
  int guideId = guide->guideId();
  toast(text("STARTING_SYNC"));
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  KTUserActions::sharedActions().syncWithExternalServiceCompletion(
      requestBody(guideId), [weak, guideId](const Value&, const platform::Error* error) {
        auto self = weak.lock();
        if (!self) return;
        if (!error) {
          (*self)->setGuideSyncStatusForGuideID(kInProgress, guideId);
          (*self)->setSyncStatusTimerForGuideID(guideId);
        } else if (!(*self)->handleErrorResponse(*error)) {
          (*self)->setGuideSyncStatusForGuideID(kFailed, guideId);
          (*self)->reportFailure();
        }
      });
}

void ExternalServiceSyncManager::checkSyncStatus(int guideId) {
  if (!KTUserSessionManager::sharedManager().doesUserExist()) return;
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  KTUserActions::sharedActions().checkSyncStatusCompletion(
      requestBody(guideId), [weak, guideId](HTTPRequestOperation& operation) {
        auto self = weak.lock();
        // A reply that arrives after the poll ended (sign-out, done) changes nothing.
        if (!self || !(*self)->hasSyncStatusTimerForGuideID(guideId)) return;
        (*self)->handleSyncStatusResponseForGuideID(operation.response().statusCode, guideId);
      });
}

void ExternalServiceSyncManager::handleSyncStatusResponseForGuideID(int httpStatus, int guideId) {
  if (httpStatus != 202 && httpStatus != 203 && httpStatus != 504 &&
      ++unexpectedPollReplies_[guideId] >= kMaxUnexpectedPollReplies) {
    httpStatus = 504;  // the planner never said how the sync went: it failed, as far as the user can tell
  }
  switch (httpStatus) {
    case 202:
      unexpectedPollReplies_.erase(guideId);
      setGuideSyncStatusForGuideID(kInProgress, guideId);
      break;
    case 203:
      setGuideSyncStatusForGuideID(kDone, guideId);
      invalidateSyncStatusTimerForGuideID(guideId);
      KTUserDataSync::shared().syncDownUserData();
      break;
    case 504:
      setGuideSyncStatusForGuideID(kFailed, guideId);
      invalidateSyncStatusTimerForGuideID(guideId);
      break;
    default: break;  // not an answer about the sync: ask again at the next tick, a bounded number of times
  }
}

bool ExternalServiceSyncManager::handleErrorResponse(const platform::Error& error) {
  const char* title = nullptr;
  switch (error.statusCode) {
    case 400: title = "INVALID_CREDENTIALS"; break;
    case 401: title = "UNAUTHORIZED_ACCOUNT"; break;
    case 404: title = "UNABLE_TO_PERFORM_ACTION"; break;
    case 500: title = "SERVER_ERROR"; break;
    default: return false;
  }
  ExternalServiceAlert alert;
  alert.kind = ExternalServiceAlert::Kind::Error;
  alert.title = text(title);
  alert.message = text("TRY_AGAIN");
  alert.otherButtons = {text("OK")};
  show(alert);
  return true;
}

void ExternalServiceSyncManager::setGuideSyncStatusForGuideID(int status, int guideId) {
  Value record{{"status", status}};
  if (status == kDone) record["data"] = platform::Date::now().timeIntervalSince1970();
  guideSyncStatuses_[std::to_string(guideId)] = record;
}

int ExternalServiceSyncManager::syncStatusForGuideID(int guideId) const {
  auto it = guideSyncStatuses_.find(std::to_string(guideId));
  return it == guideSyncStatuses_.end() ? kNone : int(platform::integerValue(it->value("status", Value())));
}

std::optional<std::string> ExternalServiceSyncManager::syncStatusStringForGuideID(int guideId) const {
  switch (syncStatusForGuideID(guideId)) {
    case kInProgress: return text("SYNC_IN_PROGRESS");
    case kDone: {
      const Value& record = guideSyncStatuses_[std::to_string(guideId)];
      platform::Date when(platform::doubleValue(record.value("data", Value())));
      std::string moment;
      if (auto format = ExternalServiceSyncShell::shared().lastSyncedText) {
        moment = format(when);
      } else {
        platform::DateFormatter formatter;
        formatter.setDateStyle(platform::DateFormatter::Style::mediumStyle);
        formatter.setTimeStyle(platform::DateFormatter::Style::shortStyle);
        moment = formatter.stringFromDate(when);
      }
      return platform::stringWithObjectFormat(text("LAST_SYNCED"), {moment});
    }
    case kFailed: return text("SYNC_ERROR");
    default: return std::nullopt;
  }
}

void ExternalServiceSyncManager::setSyncStatusTimerForGuideID(int guideId) {
  invalidateSyncStatusTimerForGuideID(guideId);
  std::weak_ptr<ExternalServiceSyncManager*> weak = self_;
  guideSyncStatusTimers_[guideId] = platform::Timer::scheduledTimer(
      kPollInterval, true,
      [weak](platform::Timer& timer) {
        if (auto self = weak.lock()) (*self)->checkSyncStatus(int(platform::integerValue(timer.userInfo())));
      },
      Value(guideId));
}

void ExternalServiceSyncManager::invalidateSyncStatusTimerForGuideID(int guideId) {
  unexpectedPollReplies_.erase(guideId);
  auto it = guideSyncStatusTimers_.find(guideId);
  if (it == guideSyncStatusTimers_.end()) return;
  it->second->invalidate();
  guideSyncStatusTimers_.erase(it);
}

void ExternalServiceSyncManager::invalidateAllSyncStatusTimers() {
  for (auto& [id, timer] : guideSyncStatusTimers_) timer->invalidate();
  guideSyncStatusTimers_.clear();
  unexpectedPollReplies_.clear();
}

bool ExternalServiceSyncManager::hasSyncStatusTimerForGuideID(int guideId) const {
  return guideSyncStatusTimers_.count(guideId) > 0;
}

void ExternalServiceSyncManager::restartSyncStatusTimers() {
  std::vector<int> guides;
  for (auto& [id, timer] : guideSyncStatusTimers_) guides.push_back(id);
  for (int id : guides) setSyncStatusTimerForGuideID(id);
}

void ExternalServiceSyncManager::cleanUpSyncStatuses() {
  guideSyncStatuses_ = Value::object();
  invalidateAllSyncStatusTimers();
}

Value ExternalServiceSyncManager::externalServiceAccountLinkedUserDefaults() const {
  return platform::UserDefaults::standardUserDefaults().dictionaryForKey(linkedKey_);
}

void ExternalServiceSyncManager::setExternalServiceAccountLinkedForGuideID(bool linked, int guideId) {
  Value flags = externalServiceAccountLinkedUserDefaults();
  if (!flags.is_object()) flags = Value::object();
  flags[std::to_string(guideId)] = linked ? "1" : "0";
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(flags, linkedKey_);
  defaults.synchronize();
}

bool ExternalServiceSyncManager::isExternalServiceAccountLinkedForGuideID(int guideId) const {
  Value flags = externalServiceAccountLinkedUserDefaults();
  if (!flags.is_object()) return false;
  auto it = flags.find(std::to_string(guideId));
  return it != flags.end() && platform::boolValue(*it);
}

void ExternalServiceSyncManager::clearExternalServiceAccountLinkedUserDefaults() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(linkedKey_);
  defaults.synchronize();
}

}  // namespace kestroval
