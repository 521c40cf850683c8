#pragma once
// The ratings calls: reading an object's votes and rating it. Votes are kept per device (the "X-KT-UID"
// header) under "ratings" as {"<guide>/<type>/<id>": {"<device>": rating}}, so a device voting again
// replaces its vote. Tests may set earlier votes with addRating.
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installRatingRoutes(FakeService& service);
void addRating(FakeService& service, const std::string& guide, const std::string& type, int objectId,
               const std::string& device, int rating);

}  // namespace fakeservice
