#pragma once
// The map tiles of the demo: "/tiles/<z>/<x>/<y>.png" answered from "<folder>/<z>/<x>/<y>.png", 404 for
// a tile the folder does not have.
#include <string>

namespace fakeservice {

class FakeService;

void addTileRoutes(FakeService& service, const std::string& folder);

}  // namespace fakeservice
