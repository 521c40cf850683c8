#include "fake-service/FakeRatingRoutes.h"

#include <nlohmann/json.hpp>

#include "fake-service/FakeUserRoutes.h"

namespace fakeservice {

namespace {

using platform::Value;

bool knownType(const std::string& type) { return type == "event" || type == "poi" || type == "guide"; }

std::string ratingKey(const std::string& guide, const std::string& type, const std::string& objectId) {
  return guide + "/" + type + "/" + objectId;
}

bool isObjectId(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void addRating(FakeService& service, const std::string& guide, const std::string& type, int objectId,
               const std::string& device, int rating) {
  service.updateState([&](Value& state) { state["ratings"][ratingKey(guide, type, std::to_string(objectId))][device] = rating; });
}

void installRatingRoutes(FakeService& service) {
  service.addRoute("GET", "/service/v2/guides/([^/]+)/ratings/", [](const FakeRequest& request, FakeService& s) {
    const std::string type = request.param("type"), objectId = request.param("objID");
    if (!knownType(type) || !isObjectId(objectId)) return FakeReply::json({{"error", "bad ratings request"}}, 400);
    const Value all = s.state("ratings");
    const std::string key = ratingKey(request.captures[0], type, objectId);
    const Value votes = all.is_object() && all.contains(key) ? all[key] : Value::object();
    int sum = 0, count = 0;
    for (const auto& [device, rating] : votes.items()) {
      sum += rating.is_number_integer() ? rating.get<int>() : 0;
      ++count;
    }
    const std::string device = request.header("X-KT-UID");
    return FakeReply::json({{"sum", sum}, {"num_ratings", count}, {"device_rating", votes.contains(device) ? votes[device] : Value(0)}});
  });

  service.addRoute("POST", "/service/v2/guides/([^/]+)/rate/", [](const FakeRequest& request, FakeService& s) {
    auto fields = multipartFields(request);
    auto field = [&](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? std::string() : it->second;
    };
    const std::string type = field("type"), objectId = field("objID"), rating = field("rating");
    const std::string device = request.header("X-KT-UID");
    if (!knownType(type) || !isObjectId(objectId) || rating.size() != 1 || rating[0] < '1' || rating[0] > '5' ||
        device.empty()) {
      return FakeReply::json({{"error", "bad rating"}}, 400);
    }
    s.updateState([&](Value& state) { state["ratings"][ratingKey(request.captures[0], type, objectId)][device] = rating[0] - '0'; });
    return FakeReply::json({{"success", true}});
  });
}

}  // namespace fakeservice
