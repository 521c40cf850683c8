// The routes the fake service answers out of the box. Later features add theirs with addRoute().
#include <nlohmann/json.hpp>

#include "fake-service/FakeService.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakePlannerRoutes.h"
#include "fake-service/FakeUserRoutes.h"

namespace fakeservice {

namespace {

using platform::Value;

// The service's answer to a request whose session is unknown or expired.
FakeReply expiredSession() { return FakeReply::json({{"code", 3}, {"data", Value::object()}}, 401); }

void installSyncCollection(FakeService& service, const std::string& name) {
  const std::string path = "/ua/v2/" + name + "/";
  service.addRoute("GET", path, [name](const FakeRequest& request, FakeService& s) {
    if (!s.isValidSessionToken(request.header("Authorization"))) return expiredSession();
    Value objects = s.state(name);
    if (!objects.is_array()) objects = Value::array();
    return FakeReply::json({{"objects", objects}, {"meta", {{"timestamp", s.serverTimeMillis()}}}});
  });
  service.addRoute("PATCH", path, [name](const FakeRequest& request, FakeService& s) {
    if (!s.isValidSessionToken(request.header("Authorization"))) return expiredSession();
    Value body = request.json();
    if (!body.is_object() || !body.contains("objects") || !body["objects"].is_array()) {
      return FakeReply::json({{"code", 1}, {"data", Value::object()}}, 400);
    }
    s.updateState([&](Value& state) {
      Value& stored = state[name];
      if (!stored.is_array()) stored = Value::array();
      for (const Value& incoming : body["objects"]) {
        auto same = std::find_if(stored.begin(), stored.end(), [&](const Value& v) {
          return v.is_object() && incoming.is_object() && v.value("id", Value()) == incoming.value("id", Value());
        });
        if (same != stored.end()) {
          *same = incoming;
        } else {
          stored.push_back(incoming);
        }
      }
    });
    return FakeReply::json({{"meta", {{"timestamp", s.serverTimeMillis()}}}});
  });
}

}  // namespace

void installDefaultRoutes(FakeService& service) {
  // Service API v2: the guide catalog and the guides' files, as the test set them.
  installGuideRoutes(service);

  // Service API v2: a device's push subscription, replaced whole by each save and kept by device token
  // under "pushSubscriptions" as {"channels", "bundle_id"} (the channels as the "[a,b]" text sent).
  service.addRoute("POST", "/service/v2/pushSubscription/", [](const FakeRequest& request, FakeService& s) {
    auto fields = multipartFields(request);
    auto field = [&](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? Value() : Value(it->second);
    };
    std::string token = field("device_token").is_string() ? field("device_token").get<std::string>() : "";
    if (token.empty()) return FakeReply::json({{"error", "device_token missing"}}, 400);
    s.updateState([&](Value& state) {
      state["pushSubscriptions"][token] = {{"channels", field("channels")}, {"bundle_id", field("bundle_id")}};
    });
    return FakeReply::text("true");
  });

  // Sync API: the two synchronised collections; the token travels in "Authorization".
  installSyncCollection(service, "todolists");
  installSyncCollection(service, "tolvanescheduleitems");
  installUserRoutes(service);
  installPlannerRoutes(service);
}

}  // namespace fakeservice
