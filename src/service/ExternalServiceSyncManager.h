#pragma once
// Links the user's account at an outside exhibitor-planner service to a guide (through our own service),
// asks for a schedule sync, polls the sync's state every 10 s per guide and, when the planner reports it
// done, pulls the user's my-schedule and to-do changes down. One manager per outside service; main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"
#include "service/ExternalServiceSyncShell.h"

namespace platform {
struct Error;
}

namespace kestroval {

class ExternalServiceSyncManager {
 public:
  enum SyncStatus { kNone = 0, kInProgress = 1, kDone = 2, kFailed = 3 };
  static constexpr double kPollInterval = 10;
  // A poll answered this many times in a row with a status that says nothing about the sync (five
  // minutes of 10 s polls) ends as failed, instead of showing "in progress" for ever.
  static constexpr int kMaxUnexpectedPollReplies = 30;
  static constexpr const char* kMapYourShow = "MapYourShow";

  explicit ExternalServiceSyncManager(std::string externalServiceName);
  ~ExternalServiceSyncManager();
  ExternalServiceSyncManager(const ExternalServiceSyncManager&) = delete;
  ExternalServiceSyncManager& operator=(const ExternalServiceSyncManager&) = delete;

  const std::string& externalServiceName() const { return externalServiceName_; }
  const std::string& externalServiceAccountLinkedDefaultsKey() const { return linkedKey_; }

  // Context-menu rows.
  bool shouldShowSetupSyncOption() const;
  bool shouldShowSyncOption() const;

  void displaySetupSyncFormWithPassword();
  void setupSyncForAccountPassword(const std::string& email, const std::optional<std::string>& password);
  void syncSchedule();
  void checkSyncStatus(int guideId);
  void handleSyncStatusResponseForGuideID(int httpStatus, int guideId);
  // Shows the alert of a handled status and answers true; false for any other failure.
  bool handleErrorResponse(const platform::Error& error);
  // The alerts' buttons: the account form's typed texts (no password field gives none).
  void alertViewClickedButtonAtIndex(ExternalServiceAlert::Kind kind, int index, const std::string& login,
                                     const std::optional<std::string>& password);

  void setGuideSyncStatusForGuideID(int status, int guideId);
  int syncStatusForGuideID(int guideId) const;
  std::optional<std::string> syncStatusStringForGuideID(int guideId) const;
  const platform::Value& guideSyncStatuses() const { return guideSyncStatuses_; }

  void setSyncStatusTimerForGuideID(int guideId);
  void invalidateSyncStatusTimerForGuideID(int guideId);
  void invalidateAllSyncStatusTimers();
  void restartSyncStatusTimers();
  void cleanUpSyncStatuses();
  bool hasSyncStatusTimerForGuideID(int guideId) const;

  platform::Value externalServiceAccountLinkedUserDefaults() const;
  void setExternalServiceAccountLinkedForGuideID(bool linked, int guideId);
  bool isExternalServiceAccountLinkedForGuideID(int guideId) const;
  void clearExternalServiceAccountLinkedUserDefaults();

 private:
  platform::Value requestBody(int guideId) const;
  void reportFailure();

  std::string externalServiceName_;
  std::string linkedKey_;
  std::map<int, std::shared_ptr<platform::Timer>> guideSyncStatusTimers_;
  std::map<int, int> unexpectedPollReplies_;
  platform::Value guideSyncStatuses_ = platform::Value::object();
  std::shared_ptr<platform::NotificationCenter::Token> loggedOut_;
  std::shared_ptr<platform::NotificationCenter::Token> becameActive_;
  // Replies reach the manager only while it exists.
  std::shared_ptr<ExternalServiceSyncManager*> self_ = std::make_shared<ExternalServiceSyncManager*>(this);
};

}  // namespace kestroval
