/*
 * Builds and queues the service requests that read and post ratings for objects of the guide now
 * open. The six methods named for one kind fix that kind and forward to one of two general
 * methods, which check their input, choose the endpoint and tag and pass them to queue(). A null
 * return means that nothing was queued, so the delegate gets no reply from that call; otherwise
 * the caller holds the same request object that was handed to the shared service.
 */
#include "details/ratings/KTRatingsManager.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "service/HTTPClient.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

namespace {

// Gives the text sent as the type parameter. The kind arrives as a plain int, so a number outside
// the enum has to end in none here, before a request is built.
std::optional<std::string> ratedTypeName(int kind) {
  switch (kind) {
    case KTRatingsManager::Event: return "event";
    case KTRatingsManager::Poi: return "poi";
    case KTRatingsManager::Guide: return "guide";
    default: return std::nullopt;
  }
}

// "guides/<product identifier>/<endpoint>/" of the guide open now; the identifier is one path segment.
std::optional<std::string> currentGuidePath(const std::string& endpoint) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // The identifier is optional even on an open guide, so both checks must come before it is
  // dereferenced below.
  if (!guide || !guide->productIdentifier) return std::nullopt;
  auto segment = HTTPClient::pathSegment(*guide->productIdentifier);
  if (!segment) return std::nullopt;
  return "guides/" + *segment + "/" + endpoint + "/";
}

KTRatingsManager::Request queue(const std::string& endpoint, const std::string& method, platform::Value params,
                                const char* tag, KTRatingsManager::Delegate delegate) {
  // The guide is looked up at the moment of the call, so the path names the guide open then, not
  // one opened later while the request waits.
  auto path = currentGuidePath(endpoint);
  if (!path) return nullptr;
  auto request = KTServiceRequest::serviceRequestWithGraphPath(*path, params, method, "", std::move(delegate));
  KTService::sharedService()->queueRequestWithTag(request, tag);
  return request;
}

}  // namespace

KTRatingsManager::Request KTRatingsManager::getRatingForObjectWithIdAndResponseDelegate(int kind, int objectId,
                                                                                        Delegate delegate) {
  auto type = ratedTypeName(kind);
  if (!type) return nullptr;
  return queue("ratings", "GET", {{"type", *type}, {"objID", std::to_string(objectId)}}, kReadTag,
               std::move(delegate));
}

KTRatingsManager::Request KTRatingsManager::rateObjectWithIdWithValueAndResponseDelegate(int kind, int objectId,
                                                                                         int value, Delegate delegate) {
  auto type = ratedTypeName(kind);
  // The lowest rating that goes out is 1. The check comes ahead of queue(), so a 0 does not
  // replace a post still waiting under the same tag.
  if (!type || value <= 0) return nullptr;
  return queue("rate", "POST",
               {{"type", *type}, {"rating", std::to_string(value)}, {"objID", std::to_string(objectId)}}, kRateTag,
               std::move(delegate));
}

KTRatingsManager::Request KTRatingsManager::rateEventIdWithValueAndResponseDelegate(int id, int value, Delegate d) {
  return rateObjectWithIdWithValueAndResponseDelegate(Event, id, value, std::move(d));
}
KTRatingsManager::Request KTRatingsManager::ratePoiIdWithValueAndResponseDelegate(int id, int value, Delegate d) {
  return rateObjectWithIdWithValueAndResponseDelegate(Poi, id, value, std::move(d));
}
KTRatingsManager::Request KTRatingsManager::rateGuideIdWithValueAndResponseDelegate(int id, int value, Delegate d) {
  return rateObjectWithIdWithValueAndResponseDelegate(Guide, id, value, std::move(d));
}
KTRatingsManager::Request KTRatingsManager::getRatingsForEventIdAndResponseDelegate(int id, Delegate d) {
  return getRatingForObjectWithIdAndResponseDelegate(Event, id, std::move(d));
}
KTRatingsManager::Request KTRatingsManager::getRatingsForPoiIdAndResponseDelegate(int id, Delegate d) {
  return getRatingForObjectWithIdAndResponseDelegate(Poi, id, std::move(d));
}
KTRatingsManager::Request KTRatingsManager::getRatingsForGuideIdAndResponseDelegate(int id, Delegate d) {
  return getRatingForObjectWithIdAndResponseDelegate(Guide, id, std::move(d));
}

}  // namespace kestroval
