#include "platform/foundation/DateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <mutex>

#include "platform/foundation/ICUDates.h"

namespace platform {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
  switch (style) {
    case DateFormatter::Style::none: return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle: return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle: return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle: return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle: return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

icu::UnicodeString plainSpaces(icu::UnicodeString pattern) {
  pattern.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), icu::UnicodeString(u" "));
  pattern.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x2009)), icu::UnicodeString(u" "));
  return pattern;
}

std::string stylePattern(DateFormatter::Style date, DateFormatter::Style time, const Locale& locale) {
  if (date == DateFormatter::Style::none && time == DateFormatter::Style::none) return {};
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(time), detail::icuLocale(locale)));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return detail::utf8String(plainSpaces(pattern));
}

}  // namespace

struct DateFormatter::Impl {
  mutable std::mutex mutex;
  std::string pattern;
  Style dateStyle = Style::none;
  Style timeStyle = Style::none;
  Locale locale = Locale::current();
  TimeZone zone = TimeZone::localTimeZone();
  // Made on first use after a change; null when the pattern is empty or invalid.
  mutable std::unique_ptr<icu::SimpleDateFormat> format;
  mutable bool formatIsCurrent = false;

  icu::SimpleDateFormat* formatter() const {
    if (!formatIsCurrent) {
      format.reset();
      formatIsCurrent = true;
      if (pattern.empty()) return nullptr;
      UErrorCode status = U_ZERO_ERROR;
      icu::Locale icuLocale = detail::icuLocale(locale);
      auto made = std::make_unique<icu::SimpleDateFormat>(detail::icuString(pattern), icuLocale, status);
      if (U_FAILURE(status)) return nullptr;
      made->adoptCalendar(detail::gregorianCalendar(zone, locale).release());
      made->setLenient(false);
      format = std::move(made);
    }
    return format.get();
  }

  void changed() { formatIsCurrent = false; }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}

DateFormatter::DateFormatter(const DateFormatter& other) : impl_(std::make_unique<Impl>()) { *this = other; }

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  if (this == &other) return *this;
  std::scoped_lock lock(impl_->mutex, other.impl_->mutex);
  impl_->pattern = other.impl_->pattern;
  impl_->dateStyle = other.impl_->dateStyle;
  impl_->timeStyle = other.impl_->timeStyle;
  impl_->locale = other.impl_->locale;
  impl_->zone = other.impl_->zone;
  impl_->changed();
  return *this;
}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormatFromTemplate(std::string_view skeleton, const Locale& locale) {
  // Pattern generators are costly to make and not safe for concurrent use: one per locale, locked.
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators;
  std::lock_guard lock(mutex);
  auto& generator = generators[locale.identifier()];
  UErrorCode status = U_ZERO_ERROR;
  if (!generator) {
    generator.reset(icu::DateTimePatternGenerator::createInstance(detail::icuLocale(locale), status));
    if (U_FAILURE(status)) {
      generator.reset();
      return std::string(skeleton);
    }
  }
  status = U_ZERO_ERROR;
  icu::UnicodeString pattern = generator->getBestPattern(detail::icuString(skeleton), status);
  if (U_FAILURE(status) || pattern.isEmpty()) return std::string(skeleton);
  return detail::utf8String(plainSpaces(pattern));
}

void DateFormatter::setDateFormat(std::string pattern) {
  std::lock_guard lock(impl_->mutex);
  impl_->pattern = std::move(pattern);
  impl_->changed();
}

std::string DateFormatter::dateFormat() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pattern;
}

void DateFormatter::setDateStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->dateStyle = style;
  impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  impl_->changed();
}

void DateFormatter::setTimeStyle(Style style) {
  std::lock_guard lock(impl_->mutex);
  impl_->timeStyle = style;
  impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  impl_->changed();
}

DateFormatter::Style DateFormatter::dateStyle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dateStyle;
}

DateFormatter::Style DateFormatter::timeStyle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->timeStyle;
}

void DateFormatter::setLocale(const Locale& locale) {
  std::lock_guard lock(impl_->mutex);
  impl_->locale = locale;
  // A pattern made from styles follows the locale; a pattern set by hand stays.
  if (impl_->dateStyle != Style::none || impl_->timeStyle != Style::none) {
    impl_->pattern = stylePattern(impl_->dateStyle, impl_->timeStyle, impl_->locale);
  }
  impl_->changed();
}

Locale DateFormatter::locale() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->locale;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
  std::lock_guard lock(impl_->mutex);
  // Callers set the zone before each use; the made formatter stays when it is the same zone.
  if (impl_->zone == zone) return;
  impl_->zone = zone;
  impl_->changed();
}

TimeZone DateFormatter::timeZone() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->zone;
}

std::string DateFormatter::stringFromDate(Date date) const {
  std::lock_guard lock(impl_->mutex);
  icu::SimpleDateFormat* format = impl_->formatter();
  if (!format) return {};
  icu::UnicodeString out;
  format->format(detail::icuMillis(date), out);
  return detail::utf8String(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  icu::SimpleDateFormat* format = impl_->formatter();
  if (!format || text.empty()) return std::nullopt;
  icu::UnicodeString input = detail::icuString(text);
  icu::ParsePosition position(0);
  UDate millis = format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return detail::dateFromICU(millis);
}

}  // namespace platform

