// The routes the fake service answers out of the box. Later features add theirs with addRoute().
#include <algorithm>
#include <nlohmann/json.hpp>

#include "fake-service/FakeService.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeGoogleSignInRoutes.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakePlannerRoutes.h"
#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeRatingRoutes.h"
#include "fake-service/FakeTwitterRoutes.h"
#include "fake-service/FakeUserRoutes.h"

namespace fakeservice {

namespace {

using platform::Value;

}  // namespace

void installDefaultRoutes(FakeService& service) {
  // Service API v2: the guide catalog and the guides' files, as the test set them.
  installGuideRoutes(service);

  // Service API v2: a device's push subscription, replaced whole by each save and kept by device token
  // under "pushSubscriptions" as {"channels", "bundle_id"} (the channels as the "[a,b]" text sent). Each
  // text has its bound, and the service holds at most kMaxPushSubscriptions devices, a new one past them
  // taking the place of the one saved longest ago.
  service.addRoute("POST", "/service/v2/pushSubscription/", [](const FakeRequest& request, FakeService& s) {
    auto fields = multipartFields(request);
    auto field = [&](const char* name) {
      auto it = fields.find(name);
      return it == fields.end() ? Value() : Value(it->second);
    };
    std::string token = field("device_token").is_string() ? field("device_token").get<std::string>() : "";
    if (token.empty()) return FakeReply::json({{"error", "device_token missing"}}, 400);
    if (auto name = overlongField(fields, {"device_token", "bundle_id"}, kMaxFieldBytes))
      return FakeReply::json({{"error", overlongMessage(*name, kMaxFieldBytes)}}, 400);
    if (auto name = overlongField(fields, {"channels"}, kMaxTextBytes))
      return FakeReply::json({{"error", overlongMessage(*name, kMaxTextBytes)}}, 400);
    s.updateState([&](Value& state) {
      Value& subscriptions = state["pushSubscriptions"];
      Value& order = state["pushSubscriptionOrder"];
      if (!order.is_array()) order = Value::array();
      if (auto it = std::find(order.begin(), order.end(), Value(token)); it != order.end()) order.erase(it);
      order.push_back(token);
      subscriptions[token] = {{"channels", field("channels")}, {"bundle_id", field("bundle_id")}};
      while (order.size() > kMaxPushSubscriptions) {
        subscriptions.erase(order.front().get<std::string>());
        order.erase(order.begin());
      }
    });
    return FakeReply::text("true");
  });

  // The account API and the sync API's synchronised collections (the token travels in "Authorization").
  installUserRoutes(service);
  installPlannerRoutes(service);
  installTwitterRoutes(service);
  installRatingRoutes(service);
  installPhotoRoutes(service);
  installFeedRoutes(service);
  installGoogleSignInRoutes(service);
}

}  // namespace fakeservice
