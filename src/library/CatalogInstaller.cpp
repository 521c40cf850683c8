/*
 * Registers on-demand downloads with the router and fills two seams, one making the store
 * controller, one opening its redeem side.
 */
#include "library/CatalogInstaller.h"

#include "library/GuideDownloadOnDemand.h"
#include "library/GuideOpeningSeams.h"
#include "library/StoreNavigationController.h"

namespace kestroval {

void installCatalog() {
  GuideDownloadOnDemand::registerWithRouter();
  auto& seams = GuideOpeningSeams::shared();
  seams.makeStoreNavigationController = []() -> GuideOpeningSeams::Controller {
    return StoreNavigationController::storeNavigationController();
  };
  seams.flipOpenRedeemSide = [](const GuideOpeningSeams::Controller& controller) {
    // A null controller or one of another class fails the cast and is left alone.
    if (auto store = std::dynamic_pointer_cast<StoreNavigationController>(controller)) store->flipOpenWithCompletion(nullptr);
  };
}

}  // namespace kestroval
