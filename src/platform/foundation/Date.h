#pragma once
// An instant: seconds since 1970-01-01 00:00:00 UTC as a double, as the platform keeps it.
#include <compare>

namespace platform {

class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

  // The current instant of platform::Clock (a ManualClock in tests).
  static Date now();
  static constexpr Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }

  constexpr double timeIntervalSince1970() const { return seconds_; }
  constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }
  constexpr Date dateByAddingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

  constexpr auto operator<=>(const Date&) const = default;

 private:
  double seconds_ = 0;
};

}  // namespace platform
