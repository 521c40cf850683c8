#pragma once

namespace platform {

// A geographic position in decimal degrees.
struct LocationCoordinate2D {
  double latitude = 0.0;
  double longitude = 0.0;

  bool operator==(const LocationCoordinate2D&) const = default;
};

}  // namespace platform
