#pragma once
// A time zone of the tz database (ICU), or a fixed offset from GMT. Copies share the same zone data.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform {

class TimeZone {
 public:
  // None for a name that is no known zone ("America/New_York", "Europe/Berlin", "GMT", "UTC" are known).
  static std::optional<TimeZone> timeZoneWithName(std::string_view name);
  // A fixed zone such as "GMT+0100"; offsets beyond 18 hours are clamped.
  static TimeZone timeZoneForSecondsFromGMT(int seconds);
  static TimeZone gmt();
  // The device's zone: the one set with setLocalTimeZone, else $TZ or the system's setting, else GMT.
  static TimeZone localTimeZone();
  static void setLocalTimeZone(const TimeZone& zone);
  // Back to the device's own setting.
  static void resetLocalTimeZone();

  const std::string& name() const;
  int secondsFromGMT(Date date) const;
  bool isDaylightSavingTime(Date date) const;
  double daylightSavingTimeOffset(Date date) const;
  // Short name in en_US, such as "EST" or "EDT"; "GMT+1" where English has no short name.
  std::string abbreviation(Date date) const;

  bool operator==(const TimeZone& other) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

 private:
  explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform
