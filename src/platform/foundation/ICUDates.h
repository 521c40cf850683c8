#pragma once
// Internal to the date classes' .cpp files: the ICU objects behind TimeZone and Locale.
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "platform/foundation/ICUText.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

struct TimeZone::Impl {
  std::string name;
  std::unique_ptr<icu::TimeZone> zone;
};

namespace detail {

inline double icuMillis(Date date) { return date.timeIntervalSince1970() * 1000.0; }
inline Date dateFromICU(UDate millis) { return Date(millis / 1000.0); }

// Always the Gregorian calendar, whatever calendar the locale would pick.
icu::Locale icuLocale(const Locale& locale);
std::unique_ptr<icu::Calendar> gregorianCalendar(const TimeZone& zone, const Locale& locale);

}  // namespace detail
}  // namespace platform
