/*
 * Splits a day's events into the sections of a list in a single pass, keeping their order.
 * StartKeys can supply the key text and remembers its last result, which pays off because events
 * with equal starts tend to be neighbours. Sections hold the caller's own event objects, not
 * copies.
 */
#include "schedule/ScheduleSections.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace kestroval {

namespace {
constexpr long long kMinutesADay = 24 * 60;
}  // namespace

// The reference points at lastKey_, so a call with another start overwrites the text.
const std::string& StartKeys::keyFor(platform::Date start) {
  if (lastStart_ != start) {
    // The zone's offset at that moment puts the start on the wall clock, as a formatter would; a formatter
    // asked for every row of a day costs more than reading the day.
    const double wall = start.timeIntervalSince1970() + zone_.secondsFromGMT(start);
    const long long minutes = static_cast<long long>(std::floor(wall / 60));
    // The double remainder keeps times before 1970 in range: minute -90 gives -90 + 1440 = 1350,
    // which is "22:30".
    const int minuteOfDay = static_cast<int>((minutes % kMinutesADay + kMinutesADay) % kMinutesADay);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    lastKey_ = text;
    lastStart_ = start;
  }
  return lastKey_;
}

std::vector<ScheduleSection> ScheduleSections::sectionsForDay(
    const std::vector<std::shared_ptr<Event>>& events, const std::function<std::string(platform::Date)>& startKey) {
  ScheduleSection allDay;
  std::vector<ScheduleSection> timed;
  std::optional<std::string> lastKey;
  for (const auto& event : events) {
    if (!event) continue;
    const int bits = event->schedulingType;
    const bool endsOnDay = bits & kEventEndsWithinScheduleDay;
    if (!(bits & (kEventAllDay | kEventSpansDay)) || endsOnDay) {
      std::string key = endsOnDay ? kEndingKey : (event->startTime ? startKey(*event->startTime) : std::string());
      // Only neighbours are merged: the keys 09:00, 10:00, 09:00 make three sections, so the input
      // order matters.
      if (lastKey && *lastKey == key && !timed.empty()) {
        timed.back().push_back(event);
      } else {
        timed.push_back({event});
        lastKey = std::move(key);
      }
    } else {
      if (event->startTime) event->startTime = event->startTime->dateByAddingTimeInterval(kAllDayStartShift);
      allDay.push_back(event);
    }
  }
  std::vector<ScheduleSection> sections;
  if (!allDay.empty()) sections.push_back(std::move(allDay));
  for (auto& section : timed) sections.push_back(std::move(section));
  return sections;
}

}  // namespace kestroval
