/*
 * Takes a redeem from code to download: the code becomes a request, the reply gathers piece by
 * piece in redeemData_, and a summary parsed from it goes to startCatalogDownload before the
 * container closes itself. redeemConnection_ names the one connection that counts, and callbacks
 * from another one are ignored. redeemData_ also tells whether the catalog is still open, because
 * closeCatalog empties the optional and the reply handlers then stop early. The two flips share
 * isFlippedOpen_ and isFlipping_, which dismiss reads to choose between flipping back first,
 * waiting and closing at once.
 */
#include "library/StoreNavigationController.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/KTAppInfo.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/CallBackURLProtocol.h"
#include "data/GuideSummary.h"
#include "library/CatalogDownload.h"
#include "library/RedeemViewController.h"
#include "library/StoreListingViewController.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/TextField.h"
#include "platform/kit/View.h"
#include "service/KTServiceRequest.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Value;

namespace {

// Hands the redeem connection's callbacks to its container and keeps the container alive until the reply
// (a container made by the router is never shown, so nothing else holds it).
class RedeemConnectionReceiver : public platform::URLConnectionDelegate {
 public:
  explicit RedeemConnectionReceiver(std::shared_ptr<StoreNavigationController> container)
      : container_(std::move(container)) {}
  void connectionDidReceiveData(platform::URLConnection& connection, const std::string& data) override {
    // Data can come in many pieces, so the container is kept here; the two ending callbacks are
    // what let go of it.
    if (container_) container_->redeemConnectionDidReceiveData(connection, data);
  }
  void connectionDidFinishLoading(platform::URLConnection& connection) override {
    // The exchange empties the member before the call, so the container is released once the
    // handler returns and a second ending callback finds nothing to do.
    if (auto container = std::exchange(container_, nullptr)) container->redeemConnectionDidFinishLoading(connection);
  }
  void connectionDidFailWithError(platform::URLConnection& connection, const platform::Error&) override {
    if (auto container = std::exchange(container_, nullptr)) container->redeemConnectionDidFail(connection);
  }

 private:
  std::shared_ptr<StoreNavigationController> container_;
};

void showRedeemAlert(const std::string& title, const std::string& message) {
  platform::AlertView::create(title, message, {}, platform::localizedString("OKAY"))->show();
}

bool statusBarIsLandscape() {
  return platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation());
}

}  // namespace

std::shared_ptr<StoreNavigationController> StoreNavigationController::storeNavigationController() {
  auto container = std::make_shared<StoreNavigationController>();
  container->setViewControllers({StoreListingViewController::create()}, false);
  return container;
}

// The category and the bundle identifier travel with the code. Escaping keeps a character such as
// & inside the code from starting a parameter of its own. If the info dictionary has no
// CFBundleIdentifier, value() supplies a null Value instead of failing.
std::string StoreNavigationController::redeemAddressForCode(const std::string& code) {
  std::string bundleId = platform::stringValue(KTAppInfo::infoDictionary().value("CFBundleIdentifier", Value()));
  return KTServiceRequest::kKTServiceURL() + "redeem/?code=" + platform::percentEncodeUnreserved(code) +
         "&category_id=" + std::to_string(KTAppInfo::defaultStoreCategory()) +
         "&package_name=" + platform::percentEncodeUnreserved(bundleId);
}

StoreNavigationController::~StoreNavigationController() {
  if (hud_) hud_->setDelegate({});
}

void StoreNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  isFlippedOpen_ = false;
  if (auto root = viewControllers().empty() ? nullptr : viewControllers().front()) {
    root->navigationItem()->setTitle(platform::localizedString("GUIDE_SELECTOR_DOWNLOAD_BUTTON"));
  }
}

void StoreNavigationController::viewWillAppear(bool animated) {
  NavigationController::viewWillAppear(animated);
  // A theme may have no base colour; the bar then keeps the tint it had.
  if (auto base = KTThemeManager::sharedManager().currentTheme()->base()) navigationBar()->setBarTintColor(*base);
  navigationBar()->setTranslucent(false);
  if (auto drawer = KTScreenShell::drawer()) {
    if (auto drawerView = drawer->view()) drawerView->setHidden(true);
  }
}

unsigned StoreNavigationController::supportedInterfaceOrientations() const {
  return KTDevice::isPad() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

// Gives the same answer as supportedInterfaceOrientations, one orientation at a time: a phone
// refuses upside-down portrait as well as both landscapes.
bool StoreNavigationController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
  return KTDevice::isPad() || orientation == platform::InterfaceOrientation::Portrait;
}

// The redeem screen is pushed without an animation of its own inside the flip, so the flip is the
// only movement seen. When the container is already open this returns without calling completion,
// so callers can't count on being called back.
void StoreNavigationController::flipOpenWithCompletion(std::function<void(bool)> completion) {
  if (isFlippedOpen_) return;
  // Made first: making the view clears the flag.
  loadViewIfNeeded();
  isFlippedOpen_ = true;
  // Made on the first flip and kept, so later flips bring back the same screen.
  if (!redeemViewController_) {
    redeemViewController_ = std::make_shared<RedeemViewController>();
    redeemViewController_->setDelegate(std::static_pointer_cast<StoreNavigationController>(shared_from_this()));
  }
  isFlipping_ = true;
  // The blocks hold the container strongly, so it lives until the completion has cleared
  // isFlipping_.
  auto self = std::static_pointer_cast<StoreNavigationController>(shared_from_this());
  unsigned options = statusBarIsLandscape() ? platform::AnimationOptions::TransitionFlipFromTop
                                            : platform::AnimationOptions::TransitionFlipFromRight;
  platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
      view(), kFlipDuration, options, [self] { self->pushViewControllerAnimated(self->redeemViewController_, false); },
      [self, completion](bool finished) {
        self->isFlipping_ = false;
        if (completion) completion(finished);
      });
}

void StoreNavigationController::flipClosedWithCompletion(std::function<void(bool)> completion) {
  if (!isFlippedOpen_) return;
  // Cleared before the animation starts: a second call returns at once, and dismiss can tell a
  // flip back in progress (closed but still flipping) from a container at rest.
  isFlippedOpen_ = false;
  isFlipping_ = true;
  auto self = std::static_pointer_cast<StoreNavigationController>(shared_from_this());
  unsigned options = statusBarIsLandscape() ? platform::AnimationOptions::TransitionFlipFromBottom
                                            : platform::AnimationOptions::TransitionFlipFromLeft;
  platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
      view(), kFlipDuration, options, [self] { self->popViewControllerAnimated(false); },
      [self, completion](bool finished) {
        self->isFlipping_ = false;
        if (completion) completion(finished);
      });
}

void StoreNavigationController::doManualRedeemWithCode(const std::string& code) {
  // An overlay left by an earlier code is taken down first, so that two don't lie over each other.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
  hud_ = platform::ProgressOverlay::showHUDAddedToViewAnimated(view(), true);
  if (hud_) hud_->setLabelText(platform::localizedString("LOADING"));
  redeemWithCodeRedeemType(code, kRedeemTypeTyped);
}

void StoreNavigationController::redeemWithCodeRedeemType(const std::string& code, int redeemType) {
  // An empty string, unlike an empty optional, means a reply is wanted. It also throws away what
  // an earlier request had gathered.
  redeemData_ = std::string();
  setRedeemFieldEnabled(false);
  auto request = KTServiceRequest::makeStandardURLRequestFromURL(redeemAddressForCode(code), kRedeemTimeout);
  // A newer code wins: the running request is dropped with its reply.
  if (redeemConnection_) redeemConnection_->cancel();
  redeemType_ = redeemType;
  auto self = std::static_pointer_cast<StoreNavigationController>(shared_from_this());
  // The receiver holds the container while the container holds the connection. endRedeemConnection
  // drops one side and the receiver's ending callback the other, so neither outlives the reply on
  // account of the other.
  redeemConnection_ = platform::URLConnection::connectionWithRequest(request, std::make_shared<RedeemConnectionReceiver>(self));
}

void StoreNavigationController::redeemConnectionDidReceiveData(const platform::URLConnection& connection,
                                                               const std::string& data) {
  // Connections are told apart by address, so late data from a replaced request can't mix into the
  // new reply.
  if (&connection != redeemConnection_.get()) return;
  if (!redeemData_) {
    KT_LOG("Download data is nil, this shouldn't happen");
    return;
  }
  redeemData_->append(data);
}

// Both endings call this first, so the overlay is gone and the field is usable again before an
// alert appears. On false the caller must leave everything alone, since a newer request is still
// running.
bool StoreNavigationController::endRedeemConnection(const platform::URLConnection& connection) {
  if (&connection != redeemConnection_.get()) return false;
  // This may drop the last owner of the connection, so the reference isn't used after this line,
  // here or in the callers.
  redeemConnection_.reset();
  hideOverlay();
  setRedeemFieldEnabled(true);
  return true;
}

void StoreNavigationController::redeemConnectionDidFinishLoading(const platform::URLConnection& connection) {
  if (!endRedeemConnection(connection)) return;
  // The catalog was closed while the code was on its way: nothing of the reply is used.
  if (!redeemData_) return;
  std::string body = std::move(*redeemData_);
  // A moved-from string has no specified content, so it is set to empty again; the optional stays
  // filled because the catalog is still open.
  redeemData_ = std::string();
  auto summary = GuideSummary::initByParsingXMLData(body);
  // A summary without a product identifier counts as a failed redeem and takes the error path
  // below.
  if (summary && summary->productIdentifier) {
    redeemWithGuideSummary(summary);
    // Dropped only now, because redeemWithGuideSummary passes it to the download; the next redeem
    // then doesn't report to this sender.
    redeemDoneDelegate_.reset();
    return;
  }
  KT_LOG("redeem result: " + body);
  std::optional<Value> reply = platform::parseJSON(body);
  // {"error": "Code used"} shows "Code used" under the error title. A body that isn't a JSON
  // object shows the title with an empty message.
  std::string message = reply && reply->is_object() ? platform::stringForKey(*reply, "error") : std::string();
  showRedeemAlert(platform::localizedString("REDEEM_ERROR"), message);
}

void StoreNavigationController::redeemConnectionDidFail(const platform::URLConnection& connection) {
  if (!endRedeemConnection(connection)) return;
  if (!redeemData_) return;
  showRedeemAlert(platform::localizedString("WARNING"), platform::localizedString("REDEEM_NO_CONNECTION"));
}

void StoreNavigationController::redeemWithGuideSummaryWithCallbackSender(
    const std::shared_ptr<GuideSummary>& summary, const std::shared_ptr<CallBackURLProtocol>& sender) {
  // Stored first, because redeemWithGuideSummary takes the sender from this member. The pointer is
  // weak, so the container doesn't keep the sender alive.
  redeemDoneDelegate_ = sender;
  redeemWithGuideSummary(summary);
}

void StoreNavigationController::redeemWithGuideSummary(const std::shared_ptr<GuideSummary>& summary) {
  setRedeemFieldEnabled(false);
  if (!summary) return;
  // Any type other than the typed one is logged as "scan". For guide 42 the entry's key is
  // "guide_download_42".
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(
      {{"download_method", redeemType_ != kRedeemTypeTyped ? "scan" : "code"}, {"guide_id", summary->guideId}},
      "guide_download_" + std::to_string(summary->guideId));
  startCatalogDownload(summary, redeemDoneDelegate_.lock());
  dismiss();
}

// With the redeem side showing, closing waits for the flip's completion, by which time the listing
// is on top again for closeCatalog to find. A call made during a flip back is dropped.
void StoreNavigationController::dismiss() {
  if (isFlippedOpen_) {
    auto self = std::static_pointer_cast<StoreNavigationController>(shared_from_this());
    flipClosedWithCompletion([self](bool) { self->closeCatalog(); });
    return;
  }
  if (isFlipping_) return;
  closeCatalog();
}

// The listing is told before the dismissal starts. A container that was never presented skips the
// dismissal but still empties redeemData_, so a reply that comes later is ignored.
void StoreNavigationController::closeCatalog() {
  if (auto listing = std::dynamic_pointer_cast<StoreListingViewController>(topViewController())) {
    listing->viewControllerWillBeDismissed();
  }
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true);
  redeemData_.reset();
}

void StoreNavigationController::redeemCancelled(RedeemViewController&) { flipClosedWithCompletion({}); }

void StoreNavigationController::redeemViewControllerRequestsToRedeemCode(RedeemViewController&, const std::string& code) {
  doManualRedeemWithCode(code);
}

void StoreNavigationController::hideOverlay() {
  // A container whose view was never loaded has no overlay to take down, so its view isn't asked
  // for.
  if (isViewLoaded()) platform::ProgressOverlay::hideHUDForViewAnimated(view(), true);
  hud_.reset();
}

void StoreNavigationController::setRedeemFieldEnabled(bool enabled) {
  // The redeem screen, or its field, may not exist yet, as when a linked code is redeemed without
  // a flip; there is then nothing to switch.
  if (redeemViewController_ && redeemViewController_->redeemField()) redeemViewController_->redeemField()->setEnabled(enabled);
}

}  // namespace kestroval
