#pragma once
// Moves the changes of one synchronised data set between a local node (the application database) and a
// remote node (the sync API), remembers how far each direction got, and announces each success on the
// main thread. Tasks run one at a time on the manager's own queue; a task asked for while an identical one
// is still waiting to start is dropped, so a long offline spell leaves at most one waiting task of a kind.
// Nothing is queued while no user is signed in.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "service/KTSyncNode.h"

namespace kestroval {

inline constexpr const char* kKTSyncTodoIdentifier = "Todo";
inline constexpr const char* kKTSyncMyScheduleItemIdentifier = "MyScheduleItem";
inline constexpr const char* kKTSyncUpSuccess = "SyncUpSuccess";
inline constexpr const char* kKTSyncDownSuccess = "SyncDownSuccess";
inline constexpr const char* kKTSyncUpDownSuccess = "SyncUpDownSuccess";

class KTSyncManager : public std::enable_shared_from_this<KTSyncManager> {
 public:
  static std::shared_ptr<KTSyncManager> initWithStatusLocalNodeRemoteNodeIdentifier(
      std::shared_ptr<KTSyncStatus> status, std::shared_ptr<KTSyncNode> localNode,
      std::shared_ptr<KTSyncNode> remoteNode, std::string identifier);
  ~KTSyncManager();

  const std::string& identifier() const { return identifier_; }
  KTSyncStatus& status() const { return *status_; }
  KTSyncNode& localNode() const { return *localNode_; }
  KTSyncNode& remoteNode() const { return *remoteNode_; }
  platform::OperationQueue& syncTaskQueue() { return queue_; }

  std::string syncUpSuccessNotificationName() const;
  std::string syncDownSuccessNotificationName() const;
  std::string syncUpDownSuccessNotificationName() const;
  std::string syncUpSuccessInUpDownFlowNotificationName() const;
  std::string syncDownSuccessInUpDownFlowNotificationName() const;

  void syncUp();
  void syncDown();
  void syncUpDown();
  void syncUpWithNotificationName(const std::string& name);
  void syncDownWithNotificationName(const std::string& name);
  // True while a user is signed in.
  bool shouldSync() const;
  // Both marks to 0; a task still running for the signed-out user stores nothing afterwards.
  void resetSyncStatus();

  // The tasks themselves (run on the queue); true when they posted their notification.
  bool syncUpTask(const std::string& notificationName);
  bool syncDownTask(const std::string& notificationName);
  void syncUpSuccessful();
  void syncDownSuccessful();

  // The down mark after a reply whose "meta"."timestamp" is replyMark, for a request sent at askedAt
  // (milliseconds of the device's clock): the reply's mark unless it lies after askedAt, then the current
  // mark. And the mark to ask with: a stored one after now asks for everything.
  static int64_t acceptedDownMark(int64_t replyMark, int64_t currentMark, int64_t askedAt);
  static int64_t askableDownMark(int64_t storedMark, int64_t now);

  // Blocks until every queued task has finished (sign-out and tests).
  void waitUntilAllTasksAreFinished();

 private:
  KTSyncManager() = default;
  void queueTask(bool up, const std::string& notificationName);
  bool stillCurrent(uint64_t generation) const;
  static void postOnMain(const std::string& name);

  std::shared_ptr<KTSyncStatus> status_;
  std::shared_ptr<KTSyncNode> localNode_;
  std::shared_ptr<KTSyncNode> remoteNode_;
  std::string identifier_;
  platform::OperationQueue queue_;
  mutable std::mutex mutex_;
  std::set<std::string> waiting_;
  uint64_t generation_ = 0;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

}  // namespace kestroval
