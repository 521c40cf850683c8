#pragma once
// How the schedule screen groups one day's events: events that are all-day (0x04) or span the day (0x40)
// and do not end on it form one group on top, in query order, their starts moved 0.1 s later (in memory)
// so that their header sorts after the day's start; every other event joins the section of the event
// before it when its key is the same, else opens a new section. The key is "Ending" for an event that
// ends on the day after starting earlier (0x80), otherwise its start time as the screen formats it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Event.h"

namespace kestroval {

using ScheduleSection = std::vector<std::shared_ptr<Event>>;

struct ScheduleSections {
  static constexpr const char* kEndingKey = "Ending";
  static constexpr double kAllDayStartShift = 0.1;

  // Events without a start share the key of an empty text.
  static std::vector<ScheduleSection> sectionsForDay(const std::vector<std::shared_ptr<Event>>& events,
                                                     const std::function<std::string(platform::Date)>& startKey);
};

}  // namespace kestroval
