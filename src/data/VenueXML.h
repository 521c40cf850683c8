#pragma once
// The venue of a guide's summary, read from summary.xml or a catalog row ("venue" entry).
#include <optional>
#include <string>

#include "data/Address.h"
#include "platform/foundation/Value.h"

namespace kestroval {

struct VenueXML {
  int venueId = 0;
  std::optional<std::string> name;
  Address address;

  // Address parts given directly in the venue entry win over those of its nested "address" entry.
  static VenueXML initWithDict(const platform::Value& venue);
};

}  // namespace kestroval
