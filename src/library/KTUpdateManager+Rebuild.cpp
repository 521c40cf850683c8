// A guide whose manifest or database is missing cannot be updated file by file: its whole bundle is
// fetched again through the catalog, and the router opens it once it is in place.
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/GuideSummary.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/LocalizedString.h"

namespace kestroval {

void KTUpdateManager::reconstructGuideWithStoreNavigationController(const GuideSummary& summary,
                                                                   const CatalogRedeem& redeemWithCallbackSender) {
  platform::AlertView::create(platform::localizedString("UPGRADING_GUIDE"), "This guide requires an update.", {}, "Okay")->show();
  KTURLManager::sharedManager().setCallbackURL(
      KTURL::URLWithString("kestroval://guide/" + std::to_string(summary.guideId) + "/menu/?"));
  auto copy = GuideSummary::initWithGuide(summary);
  if (redeemWithCallbackSender) redeemWithCallbackSender(copy);
}

}  // namespace kestroval
