#pragma once
// Which seat counts are being fetched: at most one request per event at a time, and after a failure a
// pause (growing with each failure in a row) before the next one may start. Screens ask before fetching,
// so a count is never fetched on every layout pass, offline included. Main thread only.
#include <cstdint>
#include <map>
#include <utility>

namespace kestroval {

class SeatCountFetches {
 public:
  static constexpr double kFirstPause = 10;
  static constexpr double kLongestPause = 600;

  static SeatCountFetches& shared();

  // True, and the event counts as in flight, when a fetch may start now.
  bool beginFetch(int64_t guideId, int64_t eventId);
  void fetchSucceeded(int64_t guideId, int64_t eventId);
  void fetchFailed(int64_t guideId, int64_t eventId);
  bool isInFlight(int64_t guideId, int64_t eventId) const;
  // The time before which no fetch of the event starts (0: none).
  double pausedUntil(int64_t guideId, int64_t eventId) const;

 private:
  struct State {
    bool inFlight = false;
    int failures = 0;
    double pausedUntil = 0;
  };
  std::map<std::pair<int64_t, int64_t>, State> states_;
};

}  // namespace kestroval
