#include "service/KTService.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Timer.h"
#include "platform/system/Reachability.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

namespace {
constexpr double kFirstRetryDelay = 25.0;
constexpr double kRetryDelayGrowth = 30.0;
}  // namespace

std::shared_ptr<KTService> KTService::sharedService() {
  static platform::SharedSlot<KTService> slot(&create);
  return slot.pointer();
}

std::shared_ptr<KTService> KTService::create() {
  std::shared_ptr<KTService> service(new KTService());
  service->reachability_ = platform::Reachability::reachabilityForInternetConnection();
  std::weak_ptr<KTService> weak = service;
  const void* monitor = service->reachability_.get();
  service->observer_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kReachabilityChangedNotification, monitor, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        bool reachable = self->isReachable();
        KT_LOG(std::string("network status changed: ") + (reachable ? "reachable" : "not reachable"));
        if (reachable) self->attempt();
      });
  service->reachability_->startNotifier();
  return service;
}

KTService::KTService() = default;

KTService::~KTService() {
  if (timer_) timer_->invalidate();
}

bool KTService::hasConnection() { return platform::Reachability::reachabilityForInternetConnection()->isReachable(); }

bool KTService::isReachable() const { return reachability_->isReachable(); }

void KTService::queueRequestWithTag(std::shared_ptr<KTServiceRequest> request, const std::string& tag) {
  KT_LOG("queueing request tagged \"" + tag + "\"");
  request->setTag(tag);
  request->setManager(weak_from_this());
  if (!tag.empty()) {
    // A running request taken out finishes and is heard by its delegate, but is never retried.
    std::erase_if(queue_, [&](const auto& queued) { return queued->tag() == tag; });
  }
  queue_.push_back(std::move(request));
  if (isReachable()) attempt();
}

void KTService::attempt() {
  KT_LOG(std::to_string(queue_.size()) + " requests queued");
  if (queue_.empty()) return;
  // Walked in place: copying the queue on every attempt made a long queue quadratic. Starting a request
  // may end it at once and change the queue under the walk (a cancel from a delegate); the walk then goes
  // on after the request's new place, or at its old place when it left, so none is started twice.
  size_t i = 0;
  while (i < queue_.size() && requestsInProgress_ < maxInProgress_) {
    std::shared_ptr<KTServiceRequest> request = queue_[i];
    if (request->inProgress()) {
      ++i;
      continue;
    }
    running_.push_back(request);
    ++requestsInProgress_;
    request->attempt();
    if (i < queue_.size() && queue_[i] == request) {
      ++i;
    } else if (auto it = std::find(queue_.begin(), queue_.end(), request); it != queue_.end()) {
      i = size_t(it - queue_.begin()) + 1;
    }
  }
}

void KTService::requestdidComplete(KTServiceRequest& request) {
  auto keep = request.shared_from_this();
  std::erase_if(queue_, [&](const auto& queued) { return queued.get() == &request; });
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (releaseSlot(request)) --requestsInProgress_;
  attempt();
}

void KTService::requestdidFail(KTServiceRequest& request) {
  auto keep = request.shared_from_this();
  if (releaseSlot(request)) --requestsInProgress_;
  // A request that a newer one with its tag replaced is never retried, so it needs no timer.
  if (!isQueued(request)) return;
  if (timer_) {
    KT_LOG("Timer is already active");
    return;
  }
  if (isReachable()) {
    scheduleRetry(kFirstRetryDelay);
  } else {
    KT_LOG("network is unreachable");
  }
}

bool KTService::releaseSlot(const KTServiceRequest& request) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r.get() == &request; });
  if (it == running_.end()) return false;
  running_.erase(it);
  return true;
}

bool KTService::isQueued(const KTServiceRequest& request) const {
  return std::any_of(queue_.begin(), queue_.end(), [&](const auto& queued) { return queued.get() == &request; });
}

void KTService::scheduleRetry(double interval) {
  std::weak_ptr<KTService> weak = weak_from_this();
  timer_ = platform::Timer::scheduledTimer(interval, false, [weak, interval](platform::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    self->attempt();
    // While offline the fired timer stays recorded: later failures start none, the network's return does.
    if (self->isReachable()) self->scheduleRetry(std::min(interval + kRetryDelayGrowth, kMaxRetryDelay));
  });
}

double KTService::retryInterval() const { return timer_ ? timer_->timeInterval() : 0.0; }

void KTService::cancelRequestWithTag(const std::string& tag) {
  std::lock_guard guard(lock_);
  for (size_t i = 0; i < queue_.size();) {
    if (queue_[i]->tag() != tag) {
      ++i;
      continue;
    }
    auto request = queue_[i];
    // The cancel reports back and so leaves the queue; the same index then holds the next request.
    request->cancel();
    if (i < queue_.size() && queue_[i] == request) queue_.erase(queue_.begin() + long(i));
  }
}

}  // namespace kestroval
