/*
 * Stores and reads lists of users in the service's state, keyed by the event id as text; setting
 * an event again replaces its list.
 */
#include "fake-service/FakeEventConnections.h"

#include <nlohmann/json.hpp>

namespace fakeservice {

void setEventConnections(FakeService& service, int64_t eventId, const platform::Value& users) {
  service.updateState([&](platform::Value& state) {
    if (!state["eventConnections"].is_object()) state["eventConnections"] = platform::Value::object();
    state["eventConnections"][std::to_string(eventId)] = users.is_array() ? users : platform::Value::array();
  });
}

platform::Value eventConnectionsFor(const FakeService& service, const std::string& eventId) {
  platform::Value all = service.state("eventConnections");
  // Checked before indexing, so an unknown event gives an empty array instead of null.
  if (!all.is_object() || !all.contains(eventId) || !all[eventId].is_array()) return platform::Value::array();
  return all[eventId];
}

}  // namespace fakeservice
