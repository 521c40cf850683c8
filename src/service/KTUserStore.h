#pragma once
// Brings the account service's view of the user into the application database: the profile, the
// connections changed since the last fetch, the attendees of the current guide, and the connections at an
// event; sends the user's profile edits. A timer refreshes profile and connections while signed in.
// Main thread only; cached answers are given before a call returns.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/Timer.h"
#include "service/KTUserCompletion.h"

namespace kestroval {

inline constexpr const char* kUserConnectionsTimestampKey = "UserConnectionsTimestamp";
inline constexpr const char* kAttendeesTimestampKey = "AttendeesTimestampKey";
inline constexpr const char* kRefreshContextMenuNotification = "RefreshContextMenu";
inline constexpr const char* kUserProfileChangedNotification = "UserProfileChangedNotification";

class KTUserStore {
 public:
  static KTUserStore& sharedStore();

  // Writes the user locally and sends the profile with the images picked on the record (as JPEG files).
  // The completion runs once: after the service's answer, or at once with an error when offline.
  void updateKTUserAccountCompletion(const KTUser& user, KTUserCompletion completion);
  void getCurrentUserWithCompletion(KTUserCompletion completion);
  // Answers {"users": [{"user_id", "firstName", "lastName", "state", "networkRequestStatus"}, ...],
  // "cached": true} at once and, unless the parameters' "cache_only" is true, {"users": ...} again after
  // the service answered; the people as getUserConnectionRecordsCompletion gives them.
  void getUserConnectionsCompletion(const platform::Value& params, KTUserCompletion completion);
  // The same answers as the stored records themselves (cards and note included), which the completion
  // may keep: the stored active and inbound connections ordered by last name then first name, at once
  // with cached true and, unless cacheOnly, again after the service answered with cached false. On a
  // failed fetch: no records and the error.
  using ConnectionRecordsCompletion =
      std::function<void(std::vector<KTUserConnection> connections, bool cached, const platform::Error* error)>;
  void getUserConnectionRecordsCompletion(bool cacheOnly, ConnectionRecordsCompletion completion);
  void getAttendeesWithCompletion(KTUserCompletion completion);
  void getUserConnectionsForEventCompletionBlock(int64_t eventID,
                                                 std::function<void(std::optional<std::vector<KTUser>>,
                                                                    const platform::Error*)> completion);

  void beginRefreshDataTimer();
  void invalidateTimer();
  bool isRefreshTimerValid() const { return refreshTimer_ && refreshTimer_->isValid(); }
  void refreshDataFired();
  double refreshInterval() const { return refreshInterval_; }
  void setRefreshInterval(double seconds) { refreshInterval_ = seconds; }

 private:
  KTUserStore() = default;
  std::shared_ptr<platform::Timer> refreshTimer_;
  double refreshInterval_ = 120;
};

}  // namespace kestroval
