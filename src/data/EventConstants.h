#pragma once

namespace kestroval {

// The event has no seat limit.
inline constexpr int kKTEventMaxCapacityNotSet = -1;
// No attendee count has been fetched for the event yet.
inline constexpr int kKTEventRegisteredAttendeesEmptyCache = -1;

}  // namespace kestroval
