// What the schedule screens take from outside: the service's attendance info for a guide's events (seat
// figures and attending connections, element by element) and a link's "track" parameter.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"
#include "schedule/EventAttendanceInfo.h"
#include "schedule/TrackParameter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)kestroval::trackIdFromParameters({{"track", text}});
  auto parsed = platform::parseJSON(text);
  if (!parsed) return 0;
  kestroval::EventCache shown;
  shown[1] = std::make_shared<kestroval::Event>();
  shown[1]->id = 1;
  auto events = kestroval::EventAttendanceInfo::eventsFromAttendanceInfo(*parsed, shown);
  kestroval::EventAttendanceInfo::applyToShownEvents(events, shown);
  return 0;
}
