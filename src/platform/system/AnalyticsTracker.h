#pragma once
// The analytics event tracker: started once with a project token, it adds its registered super
// properties to every named event it tracks and would send them every flush interval. Here the events are
// kept in memory, in the order tracked, so that tests and the demo read what the application sent.
// The project token is a secret: it is held, never logged. Safe from any thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct TrackedEvent {
  std::string name;
  Value properties;       // as the caller gave them
  Value superProperties;  // the super properties registered when the event was tracked
};

class AnalyticsTracker {
 public:
  static AnalyticsTracker& sharedTracker();

  void startWithToken(const std::string& token);
  bool isStarted() const;
  std::optional<std::string> token() const;
  void setFlushInterval(double seconds);
  double flushInterval() const;

  // Later registrations add to or replace earlier ones key by key; null values are kept as null.
  void registerSuperProperties(const Value& properties);
  Value superProperties() const;
  // Ignored until started.
  void track(const std::string& event, const Value& properties);

  std::vector<TrackedEvent> trackedEvents() const;
  // Called after each tracked event, outside the tracker's lock, on the tracking thread.
  void setOnTrack(std::function<void(const TrackedEvent&)> observer);

  AnalyticsTracker();
  ~AnalyticsTracker();
  AnalyticsTracker(const AnalyticsTracker&) = delete;
  AnalyticsTracker& operator=(const AnalyticsTracker&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
