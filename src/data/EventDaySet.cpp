#include "data/EventDaySet.h"

#include <cstdio>

namespace kestroval {

namespace {

constexpr int kFourHours = 14400;
constexpr double kOneDay = 86400;

// Days from 1970-01-01 to a proleptic Gregorian date (the usual era-based reckoning).
int daysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int days, int& year, int& month, int& day) {
  days += 719468;
  const int era = (days >= 0 ? days : days - 146096) / 146097;
  const int dayOfEra = days - era * 146097;
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = yearOfEra + era * 400 + (month <= 2);
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool readDigits(std::string_view text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<EventDaySet::WallClock> EventDaySet::parseStoredText(std::string_view text) {
  // Exactly "yyyy-MM-dd HH:mm:ss" with every field in range; anything looser is left to the formatter.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  int year, month, day, hour, minute, second;
  if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
      !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second))
    return std::nullopt;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  return WallClock{daysFromCivil(year, month, day), hour * 3600 + minute * 60 + second};
}

platform::Date EventDaySet::firstMomentOfDay(int dayNumber) {
  auto [it, added] = firstMoments_.try_emplace(dayNumber);
  if (added) {
    int year, month, day;
    civilFromDays(dayNumber, year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    it->second = schedule_.parseDay(text);
  }
  // A day the formatter cannot read is never plain, so callers only use days that parsed.
  return it->second.value_or(platform::Date());
}

bool EventDaySet::isPlainDay(int dayNumber) {
  if (!firstMoments_.count(dayNumber)) firstMomentOfDay(dayNumber);
  if (!firstMoments_.count(dayNumber + 1)) firstMomentOfDay(dayNumber + 1);
  const auto& first = firstMoments_[dayNumber];
  const auto& next = firstMoments_[dayNumber + 1];
  return first && next && next->timeIntervalSinceDate(*first) == kOneDay;
}

platform::Date EventDaySet::addDays(int plainDayNumber, int days) {
  // From 00:00 of a plain day, adding days lands on 00:00 of the target day when that day is plain too.
  if (isPlainDay(plainDayNumber + days)) return firstMomentOfDay(plainDayNumber + days);
  return schedule_.addDays(firstMomentOfDay(plainDayNumber), days);
}

void EventDaySet::addRow(const std::optional<std::string>& startDayText, const std::optional<std::string>& endDayText,
                         const std::optional<std::string>& startText, const std::optional<std::string>& endText) {
  if (!startDayText || startDayText->empty()) return;
  auto start = startText ? parseStoredText(*startText) : std::nullopt;
  auto end = endText ? parseStoredText(*endText) : std::nullopt;
  bool plain = start && end && endDayText && std::string_view(*startText).substr(0, 10) == *startDayText &&
               std::string_view(*endText).substr(0, 10) == *endDayText && isPlainDay(start->dayNumber) &&
               isPlainDay(end->dayNumber);
  if (!plain) {
    addRowByCalendar(*startDayText, endDayText, startText, endText);
    return;
  }
  // ScheduleDay::daysOfEvent, read on the clock of two days without a clock change.
  bool endsBeforeFour = end->seconds < kFourHours;
  if (start->dayNumber == end->dayNumber) {
    days_.insert(endsBeforeFour ? addDays(start->dayNumber, -1) : firstMomentOfDay(start->dayNumber));
    return;
  }
  std::vector<platform::Date> listed;
  for (int i = 0; i <= end->dayNumber - start->dayNumber; ++i) listed.push_back(addDays(start->dayNumber, i));
  auto startMoment = firstMomentOfDay(start->dayNumber).dateByAddingTimeInterval(start->seconds);
  auto endMoment = firstMomentOfDay(end->dayNumber).dateByAddingTimeInterval(end->seconds);
  bool shorterThanADay = static_cast<long long>(endMoment.timeIntervalSinceDate(startMoment) / kOneDay) < 1;
  if (!listed.empty() && (shorterThanADay || endsBeforeFour)) listed.pop_back();
  days_.insert(listed.begin(), listed.end());
}

void EventDaySet::addRowByCalendar(const std::string& startDayText, const std::optional<std::string>& endDayText,
                                   const std::optional<std::string>& startText,
                                   const std::optional<std::string>& endText) {
  auto startDay = schedule_.parseDay(startDayText);
  auto endDay = schedule_.parseDay(endDayText.value_or(""));
  auto start = schedule_.parseSQLText(startText.value_or(""));
  auto end = schedule_.parseSQLText(endText.value_or(""));
  if (startDay && endDay && start && end) {
    for (auto day : schedule_.daysOfEvent(*start, *end)) days_.insert(day);
  } else if (startDay) {
    days_.insert(*startDay);
  }
}

}  // namespace kestroval
