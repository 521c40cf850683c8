#include "platform/foundation/Calendar.h"

#include <cmath>
#include <mutex>

#include "platform/foundation/ICUDates.h"

namespace platform {

struct Calendar::Impl {
  Impl(TimeZone z, Locale l) : zone(std::move(z)), locale(std::move(l)), calendar(detail::gregorianCalendar(zone, locale)) {}
  mutable std::mutex mutex;
  TimeZone zone;
  Locale locale;
  std::unique_ptr<icu::Calendar> calendar;
};

namespace {

UCalendarDateFields icuField(CalendarUnit unit) {
  switch (unit) {
    case CalendarUnit::year: return UCAL_YEAR;
    case CalendarUnit::month: return UCAL_MONTH;
    case CalendarUnit::day: return UCAL_DAY_OF_MONTH;
    case CalendarUnit::hour: return UCAL_HOUR_OF_DAY;
    case CalendarUnit::minute: return UCAL_MINUTE;
    case CalendarUnit::second: return UCAL_SECOND;
  }
  return UCAL_SECOND;
}

// Start of the day in the calendar's zone; the caller holds the lock.
UDate dayStart(icu::Calendar& calendar, Date date) {
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(detail::icuMillis(date), status);
  int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
  int32_t month = calendar.get(UCAL_MONTH, status);
  int32_t day = calendar.get(UCAL_DAY_OF_MONTH, status);
  calendar.clear();
  calendar.set(UCAL_EXTENDED_YEAR, year);
  calendar.set(UCAL_MONTH, month);
  calendar.set(UCAL_DAY_OF_MONTH, day);
  return calendar.getTime(status);
}

}  // namespace

Calendar::Calendar(TimeZone zone, Locale locale) : impl_(std::make_unique<Impl>(std::move(zone), std::move(locale))) {}

Calendar::Calendar(const Calendar& other) : impl_(std::make_unique<Impl>(other.timeZone(), other.locale())) {}

Calendar& Calendar::operator=(const Calendar& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(other.timeZone(), other.locale());
  return *this;
}

Calendar::~Calendar() = default;

TimeZone Calendar::timeZone() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->zone;
}

void Calendar::setTimeZone(const TimeZone& zone) {
  std::lock_guard lock(impl_->mutex);
  impl_->zone = zone;
  impl_->calendar->setTimeZone(*zone.impl().zone);
}

Locale Calendar::locale() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->locale;
}

DateComponents Calendar::components(Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& c = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  c.setTime(detail::icuMillis(date), status);
  DateComponents out;
  out.year = c.get(UCAL_EXTENDED_YEAR, status);
  out.month = c.get(UCAL_MONTH, status) + 1;
  out.day = c.get(UCAL_DAY_OF_MONTH, status);
  out.hour = c.get(UCAL_HOUR_OF_DAY, status);
  out.minute = c.get(UCAL_MINUTE, status);
  out.second = c.get(UCAL_SECOND, status);
  out.weekday = c.get(UCAL_DAY_OF_WEEK, status);
  return out;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const {
  auto inRange = [](const std::optional<int>& v, int low, int high) { return !v || (*v >= low && *v <= high); };
  if (!inRange(components.month, 1, 12) || !inRange(components.day, 1, 31) || !inRange(components.hour, 0, 23) ||
      !inRange(components.minute, 0, 59) || !inRange(components.second, 0, 60)) {
    return std::nullopt;
  }
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& c = *impl_->calendar;
  c.clear();
  c.set(UCAL_EXTENDED_YEAR, components.year.value_or(1));
  c.set(UCAL_MONTH, components.month.value_or(1) - 1);
  c.set(UCAL_DAY_OF_MONTH, components.day.value_or(1));
  c.set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
  c.set(UCAL_MINUTE, components.minute.value_or(0));
  c.set(UCAL_SECOND, components.second.value_or(0));
  UErrorCode status = U_ZERO_ERROR;
  UDate millis = c.getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // A day beyond the month's end (30 February) would roll into the next month.
  if (components.day && c.get(UCAL_DAY_OF_MONTH, status) != *components.day) return std::nullopt;
  return detail::dateFromICU(millis);
}

Date Calendar::startOfDay(Date date) const {
  std::lock_guard lock(impl_->mutex);
  return detail::dateFromICU(dayStart(*impl_->calendar, date));
}

Date Calendar::dateByAdding(CalendarUnit unit, int amount, Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& c = *impl_->calendar;
  UErrorCode status = U_ZERO_ERROR;
  // Keep the fraction of a second, which the calendar drops.
  double whole = std::floor(date.timeIntervalSince1970());
  c.setTime(whole * 1000.0, status);
  c.add(icuField(unit), amount, status);
  UDate millis = c.getTime(status);
  if (U_FAILURE(status)) return date;
  return detail::dateFromICU(millis).dateByAddingTimeInterval(date.timeIntervalSince1970() - whole);
}

int Calendar::daysBetween(Date from, Date to) const {
  std::lock_guard lock(impl_->mutex);
  icu::Calendar& c = *impl_->calendar;
  UDate end = dayStart(c, to);
  UErrorCode status = U_ZERO_ERROR;
  c.setTime(dayStart(c, from), status);
  int32_t days = c.fieldDifference(end, UCAL_DATE, status);
  return U_SUCCESS(status) ? days : 0;
}

bool Calendar::isSameDay(Date a, Date b) const { return daysBetween(a, b) == 0; }

}  // namespace platform
