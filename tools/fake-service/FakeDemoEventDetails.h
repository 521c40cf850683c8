#pragma once
// What the demo service knows of the demo guides' events: votes of other visitors on the sessions, and
// which of the demo account's active connections attend which sessions (call after addDemoPeople).
#include "fake-service/FakeService.h"

namespace fakeservice {

void addDemoEventDetails(FakeService& service);

}  // namespace fakeservice
