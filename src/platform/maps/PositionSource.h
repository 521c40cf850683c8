#pragma once
// Where the device is, for the maps' "my location". A desktop has no positioning hardware, so the
// position is a fixed one: the "--location LAT,LON" option of the executable, the setting
// "KTFixedLocation" ("LAT,LON") of the information property list, or what a test sets. No position is
// the state of a device whose location service is off: maps then report none.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/LocationCoordinate2D.h"

namespace platform {

class PositionSource {
 public:
  static PositionSource& sharedSource();

  // The position known now: the one set, else the setting's, else none.
  std::optional<LocationCoordinate2D> currentPosition() const;
  // Sets (or, with none, clears) the position; observers hear of it on the main run loop.
  void setPosition(std::optional<LocationCoordinate2D> position);
  // "LAT,LON" with latitude within ±90 and longitude within ±180; none otherwise.
  static std::optional<LocationCoordinate2D> parsePosition(const std::string& text);

  // Observers are told of every position set while they are registered, on the main run loop.
  int addObserver(std::function<void(LocationCoordinate2D)> observer);
  void removeObserver(int token);
  // Back to no position set and no observers (tests).
  void reset();

 private:
  mutable std::mutex mutex_;
  std::optional<LocationCoordinate2D> position_;
  bool positionSet_ = false;
  std::map<int, std::function<void(LocationCoordinate2D)>> observers_;
  int nextToken_ = 1;
};

}  // namespace platform
