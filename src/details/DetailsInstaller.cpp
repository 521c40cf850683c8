#include "details/DetailsInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "data/NeighbourServices.h"
#include "details/cells/LocationButtonTableCell.h"
#include "details/event/EventPageInstaller.h"
#include "details/pois/PoisViewController.h"
#include "details/ratings/KTRatingsManager.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

void installDetails() {
  LocationButtonTableCell::registerInterface();
  KTScreenRegistry::sharedRegistry().registerScreen("PoisViewController", [] { return PoisViewController::create(); });
  installEventPage();
  auto& services = NeighbourServices::shared();
  platform::fillSlot(services.getRatingsForGuideIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForGuideIdAndResponseDelegate);
  platform::fillSlot(services.getRatingsForEventIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForEventIdAndResponseDelegate);
  platform::fillSlot(services.getRatingsForPoiIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForPoiIdAndResponseDelegate);
}

}  // namespace kestroval
