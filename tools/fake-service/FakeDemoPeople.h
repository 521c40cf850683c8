#pragma once
// The demo account's people: two contact cards and linked Twitter and LinkedIn accounts on the account,
// and connections in each state the service knows (active with shared cards and a note, received
// requests, a sent request).
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void addDemoPeople(FakeService& service, const std::string& accountEmail);

}  // namespace fakeservice
