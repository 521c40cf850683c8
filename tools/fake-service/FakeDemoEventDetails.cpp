#include "fake-service/FakeDemoEventDetails.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake-service/FakeEventConnections.h"
#include "fake-service/FakeRatingRoutes.h"

namespace fakeservice {

void addDemoEventDetails(FakeService& service) {
  // The sessions of the first two days (ids 1 to 16 in every demo guide) have a few votes each.
  for (const char* guide : {"harbourfest", "riverside-expo", "summit-kyoto", "lakeside-members", "future-forum"}) {
    for (int event = 1; event <= 16; ++event) {
      const int votes = 2 + event % 4;
      for (int v = 0; v < votes; ++v)
        addRating(service, guide, "event", event, "demo-visitor-" + std::to_string(v), 2 + (event + v) % 4);
    }
  }
  std::vector<platform::Value> active;
  const platform::Value connections = service.state("connections");
  if (connections.is_object()) {
    for (const auto& [id, entry] : connections.items()) {
      const platform::Value& record = entry.value("record", platform::Value::object());
      if (record.value("state", "") == "active" && record.contains("user")) active.push_back(record["user"]);
    }
  }
  if (active.empty()) return;
  // Every other session has some of them: one, two, or all.
  for (int event = 1; event <= 16; event += 2) {
    const size_t count = event % 3 == 1 ? active.size() : size_t(1 + event % 2);
    platform::Value users = platform::Value::array();
    for (size_t i = 0; i < count && i < active.size(); ++i) users.push_back(active[(i + size_t(event)) % active.size()]);
    setEventConnections(service, event, users);
  }
}

}  // namespace fakeservice
