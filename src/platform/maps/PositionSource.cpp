/*
 * Keeps one optional position behind a mutex and tells registered observers when a new one is set.
 * A position given to setPosition wins over the bundle's setting, which currentPosition parses on
 * each call. setPosition copies the observers under the lock, then posts one block per observer to
 * the main queue, and each block checks its registration again before calling.
 */
#include "platform/maps/PositionSource.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SharedSlot.h"
#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace platform {

PositionSource& PositionSource::sharedSource() {
  static SharedSlot<PositionSource> slot;
  return slot.get();
}

// Each part must be a whole number apart from spaces: "48.2, 16.4" parses, but "48.2,16.4,7" gives
// none because the second part stops at its comma.
std::optional<LocationCoordinate2D> PositionSource::parsePosition(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto number = [](const std::string& part) -> std::optional<double> {
    const char* begin = part.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ') ++end;
    // The finite test also stops "nan", which would pass the range tests below, as comparisons
    // with NaN are false.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
  };
  auto latitude = number(text.substr(0, comma));
  auto longitude = number(text.substr(comma + 1));
  if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
  return LocationCoordinate2D{*latitude, *longitude};
}

std::optional<LocationCoordinate2D> PositionSource::currentPosition() const {
  {
    std::lock_guard lock(mutex_);
    // Once set, even a position of none hides the setting, until reset.
    if (positionSet_) return position_;
  }
  Value setting = Bundle::mainBundle().objectForInfoDictionaryKey("KTFixedLocation");
  if (setting.is_string()) return parsePosition(setting.get<std::string>());
  return std::nullopt;
}

void PositionSource::setPosition(std::optional<LocationCoordinate2D> position) {
  std::map<int, std::function<void(LocationCoordinate2D)>> observers;
  {
    std::lock_guard lock(mutex_);
    position_ = position;
    positionSet_ = true;
    observers = observers_;
  }
  if (!position) return;
  for (auto& [token, observer] : observers) {
    dispatchMain([this, token = token, observer = observer, at = *position] {
      bool stillObserving;
      {
        std::lock_guard lock(mutex_);
        stillObserving = observers_.count(token) > 0;
      }
      // Called outside the lock, so an observer may add or remove observers itself.
      if (stillObserving) observer(at);
    });
  }
}

int PositionSource::addObserver(std::function<void(LocationCoordinate2D)> observer) {
  std::lock_guard lock(mutex_);
  int token = nextToken_++;
  observers_[token] = std::move(observer);
  return token;
}

void PositionSource::removeObserver(int token) {
  std::lock_guard lock(mutex_);
  observers_.erase(token);
}

// nextToken_ keeps counting, so a block queued before the reset cannot match an observer added
// afterwards.
void PositionSource::reset() {
  std::lock_guard lock(mutex_);
  position_.reset();
  positionSet_ = false;
  observers_.clear();
}

}  // namespace platform
