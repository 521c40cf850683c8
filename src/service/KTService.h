#pragma once
// The one queue through which every service request is sent: arrival order, at most two running, a
// newer request replacing a queued one with the same tag, temporary failures retried on a growing timer
// (25 s, then 30 s longer each time, at most kMaxRetryDelay) or when the network comes back. A request
// that failed for now waits out its own pause without a slot, so requests behind it go on meanwhile.
// Main thread only.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class Reachability;
class Timer;
class NotificationCenter;
}  // namespace platform

namespace kestroval {

class KTServiceRequest;

class KTService : public std::enable_shared_from_this<KTService> {
 public:
  // A service that comes back is tried again within this many seconds, however long it was away.
  static constexpr double kMaxRetryDelay = 300;

  static std::shared_ptr<KTService> sharedService();
  // A queue of its own (the shared one is made this way on first use).
  static std::shared_ptr<KTService> create();
  // A fresh test of the general internet connection.
  static bool hasConnection();

  void queueRequestWithTag(std::shared_ptr<KTServiceRequest> request, const std::string& tag);
  void cancelRequestWithTag(const std::string& tag);
  void attempt();
  void requestdidComplete(KTServiceRequest& request);
  void requestdidFail(KTServiceRequest& request);

  int maxInProgress() const { return maxInProgress_; }
  void setMaxInProgress(int max) { maxInProgress_ = max; }
  int requestsInProgress() const { return requestsInProgress_; }
  size_t queuedCount() const { return queue_.size(); }
  // The pause of the request whose retry comes next, 0 when none waits for one.
  double retryInterval() const;

  ~KTService();

 private:
  KTService();
  // Points the timer at the earliest end of a pause; no timer when no request pauses.
  void scheduleRetry();
  struct Pause {
    const KTServiceRequest* request;
    double length;  // this request's latest pause, grown at each failure
    double until;   // clock time at which it may start again
  };
  Pause* pauseOf(const KTServiceRequest& request);
  bool isPausing(const KTServiceRequest& request, double now);
  void forgetPause(const KTServiceRequest& request);
  // The pause that ends next, among those not yet over.
  const Pause* nextPause(double now) const;
  bool isReachable() const;
  // Forgets a running request; whether it was running (and so held a slot).
  bool releaseSlot(const KTServiceRequest& request);
  bool isQueued(const KTServiceRequest& request) const;

  std::shared_ptr<platform::Reachability> reachability_;
  std::shared_ptr<void> observer_;
  std::shared_ptr<platform::Timer> timer_;
  // Requests that failed for now and wait before their next start.
  std::vector<Pause> pauses_;
  std::vector<std::shared_ptr<KTServiceRequest>> queue_;
  // Requests started by this queue that have not reported back. Held strongly so that a request taken out
  // of the queue by a newer one with its tag still frees its slot when it ends, and so that a finished
  // request's address can never be mistaken for a new one's.
  std::vector<std::shared_ptr<KTServiceRequest>> running_;
  int requestsInProgress_ = 0;
  int maxInProgress_ = 2;
  std::recursive_mutex lock_;
};

}  // namespace kestroval
