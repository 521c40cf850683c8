/*
 * Gates seat count requests through one state per guide and event: beginFetch claims the event,
 * and the claim lasts until fetchSucceeded or fetchFailed is called for the same pair.
 */
#include "schedule/SeatCountFetches.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

SeatCountFetches& SeatCountFetches::shared() {
  static platform::SharedSlot<SeatCountFetches> slot;
  return slot.get();
}

bool SeatCountFetches::beginFetch(int64_t guideId, int64_t eventId) {
  State& state = states_[{guideId, eventId}];
  if (state.inFlight || platform::Clock::currentTime() < state.pausedUntil) return false;
  state.inFlight = true;
  return true;
}

// Dropping the entry ends the claim and also forgets the run of failures, so a later failure
// starts again at the shortest pause.
void SeatCountFetches::fetchSucceeded(int64_t guideId, int64_t eventId) { states_.erase({guideId, eventId}); }

void SeatCountFetches::fetchFailed(int64_t guideId, int64_t eventId) {
  State& state = states_[{guideId, eventId}];
  state.inFlight = false;
  // The count is read before it grows, so failures in a row pause 10, 20, 40 and so on; the
  // seventh would give 640 and is held at 600.
  const double pause = std::min(kLongestPause, kFirstPause * std::pow(2.0, std::min(state.failures, 16)));
  ++state.failures;
  state.pausedUntil = platform::Clock::currentTime() + pause;
}

bool SeatCountFetches::isInFlight(int64_t guideId, int64_t eventId) const {
  auto it = states_.find({guideId, eventId});
  return it != states_.end() && it->second.inFlight;
}

double SeatCountFetches::pausedUntil(int64_t guideId, int64_t eventId) const {
  auto it = states_.find({guideId, eventId});
  return it == states_.end() ? 0 : it->second.pausedUntil;
}

}  // namespace kestroval
