#pragma once
// How the schedule screen groups one day's events: events that are all-day (0x04) or span the day (0x40)
// and do not end on it form one group on top, in query order, their starts moved 0.1 s later (in memory)
// so that their header sorts after the day's start; every other event joins the section of the event
// before it when its key is the same, else opens a new section. The key is "Ending" for an event that
// ends on the day after starting earlier (0x80), otherwise its start time as the screen formats it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Event.h"
#include "platform/foundation/TimeZone.h"

namespace kestroval {

using ScheduleSection = std::vector<std::shared_ptr<Event>>;

// The key a screen groups rows by: the hour and minute of a start on the clock of the zone given, as
// "HH:mm" writes them, worked out once for a run of events that start at the same moment.
class StartKeys {
 public:
  explicit StartKeys(platform::TimeZone zone) : zone_(std::move(zone)) {}
  const std::string& keyFor(platform::Date start);

 private:
  platform::TimeZone zone_;
  std::optional<platform::Date> lastStart_;
  std::string lastKey_;
};

struct ScheduleSections {
  static constexpr const char* kEndingKey = "Ending";
  static constexpr double kAllDayStartShift = 0.1;

  // Events without a start share the key of an empty text.
  static std::vector<ScheduleSection> sectionsForDay(const std::vector<std::shared_ptr<Event>>& events,
                                                     const std::function<std::string(platform::Date)>& startKey);
};

}  // namespace kestroval
