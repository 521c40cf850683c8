#pragma once
// Every change the user makes to connections and contact cards, written locally first with network status
// 1 and its pending operation, then sent to the account service; the reply sets status 0 or 2. Failed
// changes are resent by a repeating timer, pending ones on activation. Also the direct account calls
// (sign-in, sign-up, password, linking, deletion, sign-out, attendance, outside planner) and the network
// alert. Everything runs on the main thread; completions are optional and called at most once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KTUserCard.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/URLRequest.h"
#include "service/HTTPRequestOperation.h"
#include "service/KTUserCompletion.h"

namespace platform {
class Image;
}

namespace kestroval {

struct KTAccountProvider;

class KTUserActions {
 public:
  static KTUserActions& sharedActions();

  // ---- pending connection and card changes
  void acceptConnectionWithCardIDCompletion(KTUserConnection connection, const std::string& cardID,
                                            KTUserCompletion completion);
  void addOutboundConnectionShareCardIDAtEventIDCompletion(KTUserConnection connection, const std::string& cardID,
                                                           const std::string& guideID, KTUserCompletion completion);
  void ignoreConnectionCompletion(KTUserConnection connection, KTUserCompletion completion);
  void updateConnectionNoteCompletion(KTUserConnection connection, KTUserCompletion completion);
  void updateConnectionNoteCompletionTimestamp(KTUserConnection connection, KTUserCompletion completion,
                                               double timestamp);
  void createOrUpdateCardCompletion(KTUserCard card, KTUserCompletion completion);
  void createOrUpdateCardCompletionTimestamp(KTUserCard card, KTUserCompletion completion, double timestamp);
  void deleteCardCompletion(KTUserCard card, KTUserCompletion completion);
  void deleteCardCompletionTimestamp(KTUserCard card, KTUserCompletion completion, double timestamp);

  void beginNetworkRetryTimer();
  void invalidateTimer();
  bool isRetryTimerValid() const { return retryTimer_ && retryTimer_->isValid(); }
  void resendPendingRequests();
  void resendFailedRequests();
  void resendUserCardRequestsWithStatus(int status);
  void resendUserConnectionRequestsWithStatus(int status);
  void showNetworkAlert();
  double retryInterval() const { return retryInterval_; }
  void setRetryInterval(double seconds) { retryInterval_ = seconds; }

  // ---- account calls (KTUserActions+Account.cpp)
  void authenticateOnKTWithParamsCompletion(const platform::Value& params, KTUserCompletion completion);
  // The picked avatar, when there is one, travels as the file part "avatar" and becomes the profile cache
  // image at once; an "avatar" entry of the parameters is never sent as text.
  void createKTUserAccountCompletion(const platform::Value& params, KTUserCompletion completion,
                                     std::shared_ptr<platform::Image> avatar = nullptr);
  void resetPasswordCompletion(const std::string& email, KTUserCompletion completion);
  void linkAccountCompletion(const platform::Value& params, KTUserCompletion completion);
  void unlinkAccountCompletion(const KTAccountProvider& account, KTUserCompletion completion);
  void changeAccountPasswordCompletion(const platform::Value& params, KTUserCompletion completion);
  void deleteAccountWithCompletion(KTUserCompletion completion);
  // Abandons the account client's pending requests, sends "logout/" without waiting and completes at once.
  // Requests in sendFirst (the last changes of the signed-out user) go out before it, off the main thread.
  void logoutWithCompletion(KTUserCompletion completion, std::vector<platform::URLRequest> sendFirst = {});
  void changeAttendanceCompletion(bool attending, KTUserCompletion completion);
  void setupExternalServiceSyncingCompletion(const platform::Value& params, KTUserCompletion completion);
  void syncWithExternalServiceCompletion(const platform::Value& params, KTUserCompletion completion);
  void checkSyncStatusCompletion(const platform::Value& params,
                                 std::function<void(HTTPRequestOperation& operation)> completion);

 private:
  KTUserActions() = default;
  static void sendConnectionRequest(const KTUserConnection& connection, const platform::Value& parameters,
                                    KTUserCompletion completion);
  static void postUserNotification(const KTUserConnection& connection);
  static void postConnectionsChanged();
  std::shared_ptr<platform::Timer> retryTimer_;
  double retryInterval_ = 120;
};

}  // namespace kestroval
