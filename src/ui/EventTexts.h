#pragma once
// The texts shown for an event: its time range, its date and its reminder body, made with the shared
// formatters in the event's zone.
#include <optional>
#include <string>

#include "data/Event.h"

namespace kestroval {

// The time range, or the localised "ALL_DAY_EVENT" for all-day events and events of 24 hours or more.
std::optional<std::string> start_end_time_string(const Event& event);
std::string date_string(const Event& event);
std::string time_date_string(const Event& event);
std::string alertBody(const Event& event);

}  // namespace kestroval
