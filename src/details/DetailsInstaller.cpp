#include "details/DetailsInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "data/NeighbourServices.h"
#include "details/cells/LocationButtonTableCell.h"
#include "details/event/EventPageInstaller.h"
#include "details/poi/PoiViewController.h"
#include "details/pois/PoisViewController.h"
#include "details/ratings/KTRatingsManager.h"
#include "home/search/GuideSearchResultScreens.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

void installDetails() {
  LocationButtonTableCell::registerInterface();
  KTScreenRegistry::sharedRegistry().registerScreen("PoisViewController", [] { return PoisViewController::create(); });
  installEventPage();
  KTScreenRegistry::sharedRegistry().registerScreen(PoiViewController::kClassName, [] { return PoiViewController::create(); });
  GuideSearchResultScreens::shared().makePoiScreen = [](const POI& poi, const std::optional<std::string>& todoTag) {
    KTParameters parameters;
    if (todoTag) parameters["todoTag"] = *todoTag;
    return PoiViewController::createWithPoi(poi, parameters);
  };
  auto& services = NeighbourServices::shared();
  platform::fillSlot(services.getRatingsForGuideIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForGuideIdAndResponseDelegate);
  platform::fillSlot(services.getRatingsForEventIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForEventIdAndResponseDelegate);
  platform::fillSlot(services.getRatingsForPoiIdAndResponseDelegate,
                     &KTRatingsManager::getRatingsForPoiIdAndResponseDelegate);
}

}  // namespace kestroval
