#include "platform/system/AnalyticsTracker.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/SharedSlot.h"

namespace platform {

struct AnalyticsTracker::State {
  mutable std::mutex mutex;
  std::optional<std::string> token;
  double flushInterval = 60;
  Value superProperties = Value::object();
  std::vector<TrackedEvent> events;
  std::function<void(const TrackedEvent&)> onTrack;
};

AnalyticsTracker& AnalyticsTracker::sharedTracker() {
  static SharedSlot<AnalyticsTracker> slot;
  return slot.get();
}

AnalyticsTracker::AnalyticsTracker() : state_(std::make_unique<State>()) {}
AnalyticsTracker::~AnalyticsTracker() = default;

void AnalyticsTracker::startWithToken(const std::string& token) {
  std::lock_guard lock(state_->mutex);
  state_->token = token;
}

bool AnalyticsTracker::isStarted() const {
  std::lock_guard lock(state_->mutex);
  return state_->token.has_value();
}

std::optional<std::string> AnalyticsTracker::token() const {
  std::lock_guard lock(state_->mutex);
  return state_->token;
}

void AnalyticsTracker::setFlushInterval(double seconds) {
  std::lock_guard lock(state_->mutex);
  state_->flushInterval = seconds;
}

double AnalyticsTracker::flushInterval() const {
  std::lock_guard lock(state_->mutex);
  return state_->flushInterval;
}

void AnalyticsTracker::registerSuperProperties(const Value& properties) {
  if (!properties.is_object()) return;
  std::lock_guard lock(state_->mutex);
  for (const auto& [key, value] : properties.items()) state_->superProperties[key] = value;
}

Value AnalyticsTracker::superProperties() const {
  std::lock_guard lock(state_->mutex);
  return state_->superProperties;
}

void AnalyticsTracker::track(const std::string& event, const Value& properties) {
  TrackedEvent tracked;
  std::function<void(const TrackedEvent&)> observer;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->token) return;
    tracked = TrackedEvent{event, properties, state_->superProperties};
    state_->events.push_back(tracked);
    observer = state_->onTrack;
  }
  if (observer) observer(tracked);
}

std::vector<TrackedEvent> AnalyticsTracker::trackedEvents() const {
  std::lock_guard lock(state_->mutex);
  return state_->events;
}

void AnalyticsTracker::setOnTrack(std::function<void(const TrackedEvent&)> observer) {
  std::lock_guard lock(state_->mutex);
  state_->onTrack = std::move(observer);
}

}  // namespace platform
