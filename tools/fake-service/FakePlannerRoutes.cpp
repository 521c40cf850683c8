#include "fake-service/FakePlannerRoutes.h"

#include <nlohmann/json.hpp>

namespace fakeservice {

namespace {

using platform::Value;

constexpr const char* kPlanner = "MapYourShow";

FakeReply refused(int status, const std::string& message) {
  return FakeReply::json(Value{{"error", {{"message", message}}}}, status);
}

// The token in "Authorization" must be a session; the body must name the planner and a guide.
std::optional<FakeReply> checkCall(const FakeRequest& request, FakeService& s, Value& body) {
  if (!s.isValidSessionToken(request.header("Authorization")))
    return FakeReply::json(Value{{"code", 3}, {"error", "session expired"}}, 401);
  body = request.json();
  if (!body.is_object() || body.value("external_service", Value()) != Value(kPlanner) || !body.contains("guide"))
    return refused(400, "unknown outside service or guide");
  return std::nullopt;
}

std::string guideKey(const Value& body) { return body["guide"].dump(); }

}  // namespace

void addPlannerAccount(FakeService& service, const std::string& email, const std::string& password) {
  service.updateState([&](Value& state) { state["plannerAccounts"][email] = password; });
}

void setPlannerStatuses(FakeService& service, int guideId, const std::vector<int>& statuses) {
  service.updateState([&](Value& state) { state["plannerStatuses"][std::to_string(guideId)] = statuses; });
}

void installPlannerRoutes(FakeService& service) {
  service.addRoute("POST", "/ua/v2/external-service-to-guideuser/", [](const FakeRequest& request, FakeService& s) {
    Value body;
    if (auto refusal = checkCall(request, s, body)) return *refusal;
    std::string email = body.value("external_uid", std::string());
    Value accounts = s.state("plannerAccounts");
    if (!accounts.is_object() || !accounts.contains(email)) return refused(400, "unknown planner account");
    std::string password = accounts[email].get<std::string>();
    if (!password.empty() && body.value("external_password", std::string()) != password)
      return refused(400, "wrong planner password");
    s.updateState([&](Value& state) { state["plannerLinks"][guideKey(body)] = email; });
    return FakeReply::json(Value{{"linked", true}});
  });

  service.addRoute("POST", "/ua/v2/external-service-sync-request/", [](const FakeRequest& request, FakeService& s) {
    Value body;
    if (auto refusal = checkCall(request, s, body)) return *refusal;
    Value links = s.state("plannerLinks");
    if (!links.is_object() || !links.contains(guideKey(body))) return refused(404, "guide not linked");
    s.updateState([&](Value& state) { state["plannerSyncRequests"][guideKey(body)] = true; });
    return FakeReply::json(Value::object());
  });

  service.addRoute("POST", "/ua/v2/external-service-sync-status/", [](const FakeRequest& request, FakeService& s) {
    Value body;
    if (auto refusal = checkCall(request, s, body)) return *refusal;
    std::string key = guideKey(body);
    Value requested = s.state("plannerSyncRequests");
    if (!requested.is_object() || !requested.contains(key)) return refused(404, "no sync requested");
    int status = 203;
    s.updateState([&](Value& state) {
      Value& queue = state["plannerStatuses"][key];
      if (queue.is_array() && !queue.empty()) {
        status = queue.front().get<int>();
        queue.erase(queue.begin());
      }
    });
    return FakeReply::json(Value::object(), status);
  });
}

}  // namespace fakeservice
