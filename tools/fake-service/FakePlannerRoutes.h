#pragma once
// The outside-planner calls of the sync API: linking a planner account to a guide, asking for a schedule
// sync, and the sync's state. The planner's own side is state the tests set: the accounts it knows and
// the statuses it answers to state requests, one per request.
#include <string>
#include <vector>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installPlannerRoutes(FakeService& service);

// An account the planner service accepts (the e-mail and, when not empty, the password).
void addPlannerAccount(FakeService& service, const std::string& email, const std::string& password);
// The HTTP statuses the state request answers for a guide, in order; after the last it answers 203.
void setPlannerStatuses(FakeService& service, int guideId, const std::vector<int>& statuses);

}  // namespace fakeservice
