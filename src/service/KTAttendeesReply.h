#pragma once
// The service's list of a guide's attendees changed since a time: the attendees who are there (each in
// the compressed form), the user ids of those who left (bare, or inside the user object), and the
// service's time of the list, the mark of the next request.
#include <string>
#include <vector>

#include "data/KTUserConnection.h"
#include "platform/foundation/Value.h"

namespace kestroval {

struct KTAttendeesReply {
  std::vector<KTUserConnection> updates;
  std::vector<std::string> removals;
  double serverTime = 0;

  // Elements of the wrong type are skipped; a reply that is no dictionary reads as an empty list.
  static KTAttendeesReply read(const platform::Value& reply);
};

}  // namespace kestroval
