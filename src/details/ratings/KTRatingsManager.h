#pragma once
// The two ratings requests of the service: reading an object's votes and posting this device's vote,
// both queued on the shared request queue under one tag each, so a newer read (or post) replaces one
// still waiting. Objects are the open guide's events (kind 0), POIs (1) and the guide itself (2).
#include <memory>

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;

class KTRatingsManager {
 public:
  enum Kind { Event = 0, Poi = 1, Guide = 2 };
  static constexpr const char* kReadTag = "likesrequest";
  static constexpr const char* kRateTag = "ratesrequest";

  using Delegate = std::weak_ptr<KTQueuedRequestDelegate>;
  using Request = std::shared_ptr<KTServiceRequest>;

  static Request rateEventIdWithValueAndResponseDelegate(int eventId, int value, Delegate delegate);
  static Request ratePoiIdWithValueAndResponseDelegate(int poiId, int value, Delegate delegate);
  static Request rateGuideIdWithValueAndResponseDelegate(int guideId, int value, Delegate delegate);
  static Request getRatingsForEventIdAndResponseDelegate(int eventId, Delegate delegate);
  static Request getRatingsForPoiIdAndResponseDelegate(int poiId, Delegate delegate);
  static Request getRatingsForGuideIdAndResponseDelegate(int guideId, Delegate delegate);

  // None for a kind other than 0, 1 or 2, with no guide open, or (posting) a value of 0 or less.
  static Request getRatingForObjectWithIdAndResponseDelegate(int kind, int objectId, Delegate delegate);
  static Request rateObjectWithIdWithValueAndResponseDelegate(int kind, int objectId, int value, Delegate delegate);
};

}  // namespace kestroval
