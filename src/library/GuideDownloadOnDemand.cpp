/*
 * Turns redeem links and guide ids into catalog requests and steers the replies to a screen. A
 * guide id goes through redeemGuide and the queued request to handleRedeemResponse, while a code
 * goes straight to a store container without a request here. The callback link is held by
 * KTURLManager, not by this class, so the accessors and the reply handling work on that one shared
 * link. The container gets this object as its redeem-done delegate only when a link is remembered.
 */
#include "library/GuideDownloadOnDemand.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "app/KTAppInfo.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "library/StoreHost.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/AlertView.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

using platform::Value;

namespace {

platform::SharedSlot<GuideDownloadOnDemand> gDownloadOnDemand;

// Back to the installed-guides screen, without animation; none when it is not on the main stack.
StoreHost* popToGuidesScreen() {
  // The cast yields null when no StoreHost was found. The local shared_ptr ends with this call, so
  // the returned pointer is borrowed: use it at once and do not store it.
  auto screen = KTURLManager::sharedManager().popNavigationToClassAnimated(
      [](const platform::ViewController& c) { return dynamic_cast<const StoreHost*>(&c) != nullptr; }, false);
  return dynamic_cast<StoreHost*>(screen.get());
}

}  // namespace

GuideDownloadOnDemand& GuideDownloadOnDemand::sharedDownloadOnDemand() { return gDownloadOnDemand.get(); }

std::shared_ptr<GuideDownloadOnDemand> GuideDownloadOnDemand::sharedPointer() { return gDownloadOnDemand.pointer(); }

void GuideDownloadOnDemand::registerWithRouter() {
  auto& seams = KTRouterSeams::shared();
  seams.redeemGuide = [](const std::shared_ptr<KTURL>& url) { sharedDownloadOnDemand().handleActionRedeemUrl(url); };
  seams.redeemGuideWithId = [](int guideId) { sharedDownloadOnDemand().redeemGuide(guideId); };
}

void GuideDownloadOnDemand::handleActionRedeemUrl(const std::shared_ptr<KTURL>& url) {
  // A redeem link never replays an earlier link after the download it starts.
  KTURLManager::sharedManager().setCallbackURL(nullptr);
  if (!url) return;
  KTParameters params = url->queryParams();
  if (auto id = params.find("guideId"); id != params.end()) {
    int guideId = 0;
    // from_chars reads a leading number and leaves guideId at 0 when there is none or it overflows
    // an int: "42" and "42x" both ask for guides/42/, "x" asks for guides/0/.
    std::from_chars(id->second.data(), id->second.data() + id->second.size(), guideId);
    redeemGuide(guideId);
  } else if (auto code = params.find("code"); code != params.end()) {
    redeemGuideCode(code->second);
  }
}

std::shared_ptr<KTQueuedRequestDelegate> GuideDownloadOnDemand::requestDelegate() {
  // Built on first use, not in a constructor, where weak_from_this would still be empty. This
  // object owns the delegate and the delegate owns the callbacks, so a strong capture would form a
  // cycle; with the weak one, a reply arriving after the object is gone is dropped.
  if (!requestDelegate_) {
    requestDelegate_ = std::make_shared<KTQueuedRequestDelegate>();
    std::weak_ptr<GuideDownloadOnDemand> weakSelf = weak_from_this();
    requestDelegate_->requestDidCompleteWithObject = [weakSelf](KTServiceRequest& request, const Value& reply) {
      if (auto self = weakSelf.lock()) self->requestDidCompleteWithObject(request, reply);
    };
    requestDelegate_->requestDidPermanentlyFailWithError = [weakSelf](KTServiceRequest& request, const platform::Error&) {
      if (auto self = weakSelf.lock()) self->requestDidPermanentlyFail(request);
    };
  }
  return requestDelegate_;
}

void GuideDownloadOnDemand::redeemGuide(int guideId) {
  auto request = KTServiceRequest::serviceRequestWithGraphPath("guides/" + std::to_string(guideId) + "/", requestDelegate());
  request->setMaxAttempts(2);
  KTService::sharedService()->queueRequestWithTag(request, kRedeemGuideTag);
}

void GuideDownloadOnDemand::requestDidCompleteWithObject(KTServiceRequest& request, const Value& reply) {
  if (request.tag() != kRedeemGuideTag) {
    KT_LOG("download on demand: reply to another request");
    return;
  }
  handleRedeemResponse(reply);
}

void GuideDownloadOnDemand::requestDidPermanentlyFail(KTServiceRequest& request) {
  // Only a guide the service does not know is worth telling; the callback link stays for a later try.
  if (request.statusCode() != 404) return;
  std::string support = platform::stringValue(KTAppInfo::infoDictionary().value("KTSupportEmail", Value()));
  platform::AlertView::create("Update not found!",
                              "What is needed to update this guide has not been found. Please write to " + support +
                                  " for help.",
                              {}, platform::localizedString("OKAY"))
      ->show();
}

void GuideDownloadOnDemand::handleRedeemResponse(const Value& entry) {
  if (!entry.is_object()) return;
  auto& router = KTURLManager::sharedManager();
  if (entry.contains("productIdentifier")) {
    std::string productId = platform::stringForKey(entry, "productIdentifier");
    // The identifier comes from outside and names a folder: anything else is refused before it is used.
    if (!platform::isSafeIdentifier(productId)) {
      KT_LOG("download on demand: refusing a guide whose product identifier is not a folder name");
      return;
    }
    // Screens change and the open guide is unloaded only from here on, after the identifier check,
    // so a refused entry leaves both as they were.
    StoreHost* host = popToGuidesScreen();
    auto container = host ? host->storeNavigationController() : nullptr;
    // Without a guides screen, or when that screen has no container, the redeem still runs in the
    // container this static accessor returns.
    if (!container) container = StoreNavigationController::storeNavigationController();
    GuideDataManager::sharedGuideDataManager().unloadGuide();
    auto summary = GuideSummary::initWithDictionary(entry);
    // The delegate has to be in place before redeemWithGuideSummary starts, or the end of the
    // redeem could go unheard. With no link remembered there is nothing to launch afterwards, so
    // none is set.
    if (auto stored = router.callbackURL()) {
      container->setRedeemDoneDelegate(weak_from_this());
      router.setCallbackURL(KTURL::URLWithString(stored->absoluteString()));
    }
    container->redeemWithGuideSummary(summary);
    return;
  }
  // An entry without a productIdentifier goes on only when marked private, and then needs the
  // guides screen to show the code view.
  if (!platform::boolValue(entry.value("private", Value()))) return;
  StoreHost* host = popToGuidesScreen();
  if (!host) return;
  host->showRedeemCodeViewWithAnimation(true);
  if (router.callbackURL()) {
    if (auto container = host->storeNavigationController()) container->setRedeemDoneDelegate(weak_from_this());
  }
}

void GuideDownloadOnDemand::redeemGuideCode(const std::string& code) {
  popToGuidesScreen();
  StoreNavigationController::storeNavigationController()->redeemWithCodeRedeemType(code, StoreNavigationController::kRedeemTypeLink);
}

void GuideDownloadOnDemand::performCallBackURL(const std::string& url) {
  // The guides are reloaded even for an empty url. The text passed in is launched here, whereas
  // performCallBack launches the link the router remembers.
  DataController::sharedDataController().loadMyGuides();
  if (url.empty()) return;
  if (auto link = KTURL::URLWithString(url)) {
    KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(link, false, nullptr, false, nullptr);
  }
}

void GuideDownloadOnDemand::performCallBack() {
  DataController::sharedDataController().loadMyGuides();
  if (auto link = KTURLManager::sharedManager().callbackURL()) KTURLManager::sharedManager().launchUrl(link);
}

std::string GuideDownloadOnDemand::callbackURL() const {
  auto link = KTURLManager::sharedManager().callbackURL();
  return link ? link->absoluteString() : std::string();
}

void GuideDownloadOnDemand::setCallbackURL(const std::string& url) {
  // Empty text stands for no link, as in callbackURL, so setting a value read from there keeps the
  // absence of a link intact.
  KTURLManager::sharedManager().setCallbackURL(url.empty() ? nullptr : KTURL::URLWithString(url));
}

}  // namespace kestroval
