#pragma once
// The user's connections attending each event, as the event-connections call answers them: kept under
// "eventConnections" as {"<event id>": [user, ...]}; an event without an entry has none.
#include <cstdint>

#include "fake-service/FakeService.h"

namespace fakeservice {

void setEventConnections(FakeService& service, int64_t eventId, const platform::Value& users);
// The users attending one event (an empty list when none were set).
platform::Value eventConnectionsFor(const FakeService& service, const std::string& eventId);

}  // namespace fakeservice
