#include "service/KTService.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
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
        if (!reachable) return;
        // The pauses waited for a network that is back: every waiting request may go now.
        self->pauses_.clear();
        self->scheduleRetry();
        self->attempt();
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
    std::erase_if(queue_, [&](const auto& queued) {
      if (queued->tag() != tag) return false;
      forgetPause(*queued);
      return true;
    });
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
  const double now = platform::Clock::currentTime();
  size_t i = 0;
  while (i < queue_.size() && requestsInProgress_ < maxInProgress_) {
    std::shared_ptr<KTServiceRequest> request = queue_[i];
    // A request waiting out its pause leaves its turn to those behind it.
    if (request->inProgress() || isPausing(*request, now)) {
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
  forgetPause(request);
  if (releaseSlot(request)) --requestsInProgress_;
  scheduleRetry();
  attempt();
}

void KTService::requestdidFail(KTServiceRequest& request) {
  auto keep = request.shared_from_this();
  if (releaseSlot(request)) --requestsInProgress_;
  if (!isReachable()) {
    // No pause and no timer: the network's return starts it again. Nothing else is started either, as
    // it would only fail the same way.
    KT_LOG("network is unreachable");
    return;
  }
  // A request that a newer one with its tag replaced is never retried, so it waits for nothing.
  if (isQueued(request)) {
    Pause* pause = pauseOf(request);
    const double length = pause ? std::min(pause->length + kRetryDelayGrowth, kMaxRetryDelay) : kFirstRetryDelay;
    const double until = platform::Clock::currentTime() + length;
    if (pause) {
      *pause = Pause{&request, length, until};
    } else {
      pauses_.push_back(Pause{&request, length, until});
    }
    scheduleRetry();
  } else {
    forgetPause(request);
  }
  // The freed slot goes to the next request that is not pausing.
  attempt();
}

KTService::Pause* KTService::pauseOf(const KTServiceRequest& request) {
  auto it = std::find_if(pauses_.begin(), pauses_.end(), [&](const Pause& p) { return p.request == &request; });
  return it == pauses_.end() ? nullptr : &*it;
}

bool KTService::isPausing(const KTServiceRequest& request, double now) {
  const Pause* pause = pauseOf(request);
  return pause && pause->until > now;
}

void KTService::forgetPause(const KTServiceRequest& request) {
  std::erase_if(pauses_, [&](const Pause& p) { return p.request == &request; });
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

const KTService::Pause* KTService::nextPause(double now) const {
  const Pause* next = nullptr;
  for (const auto& pause : pauses_) {
    if (pause.until > now && (!next || pause.until < next->until)) next = &pause;
  }
  return next;
}

void KTService::scheduleRetry() {
  const double now = platform::Clock::currentTime();
  const Pause* next = nextPause(now);
  if (!next) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    return;
  }
  if (timer_ && timer_->isValid() && timer_->fireDate() == next->until) return;
  if (timer_) timer_->invalidate();
  std::weak_ptr<KTService> weak = weak_from_this();
  timer_ = platform::Timer::scheduledTimer(next->until - now, false, [weak](platform::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    self->timer_.reset();
    self->attempt();
    self->scheduleRetry();
  });
}

double KTService::retryInterval() const {
  const Pause* next = nextPause(platform::Clock::currentTime());
  return next ? next->length : 0.0;
}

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
