// The routes the fake service answers out of the box. Later features add theirs with addRoute().
#include <nlohmann/json.hpp>

#include "fake-service/FakeService.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeGoogleSignInRoutes.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakePhotoRoutes.h"
#include "fake-service/FakePlannerRoutes.h"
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
