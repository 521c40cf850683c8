/*
 * Vets a guide's summary, starts its bundle download with or without a callback, and only then
 * offers the guide to the data controller's list, whose answer is returned.
 */
#include "library/CatalogDownload.h"

#include "data/CallBackURLProtocol.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"

namespace kestroval {

bool startCatalogDownload(const std::shared_ptr<GuideSummary>& summary, const std::shared_ptr<CallBackURLProtocol>& callBack) {
  if (!summary || !summary->productIdentifier || !platform::isSafeIdentifier(*summary->productIdentifier)) {
    KT_LOG("refusing a catalog guide whose product identifier is not a folder name");
    return false;
  }
  auto& guides = DataController::sharedDataController();
  // The lookup goes by identifier, so a running download is noticed even when the catalog hands
  // over a different summary object.
  if (auto listed = guides.guideForProdId(*summary->productIdentifier); listed && listed->isDownloading()) return false;
  if (callBack) {
    summary->downloadItemWithCallBack(callBack);
  } else {
    summary->downloadItem();
  }
  return guides.attemptToAddGuideFromStore(summary);
}

}  // namespace kestroval
