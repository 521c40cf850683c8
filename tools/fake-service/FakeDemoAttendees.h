#pragma once
// A demo guide's attendees: the demo account's connections and a crowd of a few thousand people whose
// names come in several scripts, some without a last name.
#include "fake-service/FakeService.h"

namespace fakeservice {

void addDemoAttendees(FakeService& service, int guideId, int count);

}  // namespace fakeservice
