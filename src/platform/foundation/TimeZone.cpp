#include "platform/foundation/TimeZone.h"

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/foundation/ICUDates.h"

namespace platform {

namespace detail {

icu::Locale icuLocale(const Locale& locale) {
  icu::Locale out = icu::Locale::createCanonical(locale.identifier().c_str());
  UErrorCode status = U_ZERO_ERROR;
  out.setKeywordValue("calendar", "gregorian", status);
  return out;
}

std::unique_ptr<icu::Calendar> gregorianCalendar(const TimeZone& zone, const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(*zone.impl().zone, icuLocale(locale), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

}  // namespace detail

namespace {

std::shared_ptr<const TimeZone::Impl> makeImpl(icu::TimeZone* zone) {
  auto impl = std::make_shared<TimeZone::Impl>();
  impl->zone.reset(zone);
  icu::UnicodeString id;
  zone->getID(id);
  impl->name = detail::utf8String(id);
  return impl;
}

struct LocalZone {
  std::mutex mutex;
  std::optional<TimeZone> chosen;
};

LocalZone& localZone() {
  static LocalZone state;
  return state;
}

}  // namespace

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  icu::UnicodeString id = detail::icuString(name);
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  // ICU answers an unknown name with the "Etc/Unknown" zone.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
  return TimeZone(makeImpl(zone.release()));
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
  seconds = std::clamp(seconds, -18 * 3600, 18 * 3600);
  int magnitude = seconds < 0 ? -seconds : seconds;
  char name[32];
  std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
  auto* zone = new icu::SimpleTimeZone(seconds * 1000, detail::icuString(seconds == 0 ? "GMT" : name));
  return TimeZone(makeImpl(zone));
}

TimeZone TimeZone::gmt() { return timeZoneForSecondsFromGMT(0); }

TimeZone TimeZone::localTimeZone() {
  LocalZone& state = localZone();
  std::lock_guard lock(state.mutex);
  if (!state.chosen) {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && *host != icu::TimeZone::getUnknown()) {
      state.chosen = TimeZone(makeImpl(host.release()));
    } else {
      state.chosen = gmt();
    }
  }
  return *state.chosen;
}

void TimeZone::setLocalTimeZone(const TimeZone& zone) {
  LocalZone& state = localZone();
  std::lock_guard lock(state.mutex);
  state.chosen = zone;
}

void TimeZone::resetLocalTimeZone() {
  LocalZone& state = localZone();
  std::lock_guard lock(state.mutex);
  state.chosen.reset();
}

const std::string& TimeZone::name() const { return impl_->name; }

int TimeZone::secondsFromGMT(Date date) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  impl_->zone->getOffset(detail::icuMillis(date), false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

double TimeZone::daylightSavingTimeOffset(Date date) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  impl_->zone->getOffset(detail::icuMillis(date), false, raw, dst, status);
  return U_SUCCESS(status) ? dst / 1000.0 : 0.0;
}

bool TimeZone::isDaylightSavingTime(Date date) const { return daylightSavingTimeOffset(date) != 0.0; }

std::string TimeZone::abbreviation(Date date) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(u"zzz"), icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return name();
  format.setTimeZone(*impl_->zone);
  icu::UnicodeString out;
  format.format(detail::icuMillis(date), out);
  return detail::utf8String(out);
}

bool TimeZone::operator==(const TimeZone& other) const {
  return impl_ == other.impl_ || (name() == other.name() && *impl_->zone == *other.impl_->zone);
}

}  // namespace platform
