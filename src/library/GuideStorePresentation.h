#pragma once
// How an installed-guides screen (phone list or tablet grid) shows the catalog: each time a new catalog
// container, which the screen keeps for the link router until the next one replaces it.
#include <memory>

namespace platform {
class ViewController;
}

namespace kestroval {

// Makes a new catalog container and presents it from the presenter, sliding up; none (and nothing shown)
// when the catalog is not built.
std::shared_ptr<platform::ViewController> presentGuideStore(platform::ViewController& presenter, bool animated);
// Makes a new catalog container; 0.4 s later the presenter presents it and, once it is up, it turns to its
// redeem-code side.
std::shared_ptr<platform::ViewController> presentGuideStoreRedeemSide(platform::ViewController& presenter, bool animated);

}  // namespace kestroval
