#pragma once
// The poller of one guide's message inboxes: every inbox of the guide's menu is fetched at once and then
// every 600 s, the new messages are stored, the inboxes' unread badges redrawn and
// "MessagesDidUpdateNotification" posted with {"inbox": id} so that an open inbox screen ends its loading.
// A failed fetch posts the notice too (with "failed": true) and stores nothing, so no inbox keeps
// spinning for a reply that will not come. Main thread only; a reply is read and stored on the poller's
// own queue, in one transaction, and the badges and the notice follow on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "data/NeighbourServices.h"

namespace platform {
class OperationQueue;
class Timer;
}

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;

inline constexpr const char* MessagesDidUpdateNotification = "MessagesDidUpdateNotification";

class MessagesUpdateManager : public GuideTimerService, public std::enable_shared_from_this<MessagesUpdateManager> {
 public:
  static constexpr double kUpdateInterval = 600.0;

  // Reads the current guide's inboxes once.
  static std::shared_ptr<MessagesUpdateManager> initWithGuideProductId(const std::string& productId);
  // Makes the data layer's pollers (DataController) of this class.
  static void registerWithDataLayer();
  // The poller DataController keeps for the open guide; none while the guide has none.
  static std::shared_ptr<MessagesUpdateManager> currentGuidePoller();
  // The queue tag of an inbox's request: "fetchMessagesForInbox" followed by the id.
  static std::string tagForInbox(const std::string& inboxId);

  const std::string& guidePid() const { return guidePid_; }
  const std::vector<std::string>& inboxes() const { return inboxes_; }
  void setInboxes();
  std::shared_ptr<platform::Timer> messagesUpdateTimer() const { return messagesUpdateTimer_; }

  // Fetches every inbox now; the repeating timer is made once, however often the poller starts.
  void startMessagesUpdateTimer();
  void startTimer() override { startMessagesUpdateTimer(); }
  void stopTimer() override;
  void getLatestMessages();
  void sendMessageRequestForInbox(const std::string& inboxId);
  // Redraws the unread count of the inbox on the home's icons (phone) or the left menu's rows (tablet).
  static void updateMessagesMenuItemBadgeForInbox(const std::string& inboxId);

  void requestDidCompleteWithResponse(KTServiceRequest& request, const std::string& response);
  // Stores the storable messages of a reply in one transaction; false when the reply is no list.
  static bool storeMessagesReply(const std::string& response);
  void requestDidFail(KTServiceRequest& request);

  ~MessagesUpdateManager() override;

 private:
  explicit MessagesUpdateManager(std::string productId);
  // The inbox whose tag the request carries; empty when none of this poller's.
  std::string inboxForRequest(const KTServiceRequest& request) const;
  void announceInbox(const std::string& inboxId, bool failed);

  std::string guidePid_;
  std::vector<std::string> inboxes_;
  std::shared_ptr<platform::Timer> messagesUpdateTimer_;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  std::unique_ptr<platform::OperationQueue> storeQueue_;
};

}  // namespace kestroval
