/*
 * Fetches a guide's zip, installs it and brings the list, the delegate and the analytics up to
 * date. A download object registers its identifier in a shared set, queues an HTTP operation and
 * is kept alive by that operation's closures. The operation's end takes the identifier out of the
 * set, then leads to succeed or fail. Both of these clear the summary's downloading flag before
 * telling others, so listeners see a finished summary. The set also decides whether the network
 * indicator stays on.
 */
#include "library/GuideBundleDownload.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>

#include "data/CallBackURLProtocol.h"
#include "data/DataController.h"
#include "data/GuideDownloadingDelegate.h"
#include "data/GuideSummary.h"
#include "data/NeighbourServices.h"
#include "library/GuideBundleInstaller.h"
#include "library/GuideLibraryLimits.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/Application.h"
#include "service/HTTPDownloadOperation.h"
#include "service/KTHTTPClient.h"
#include "service/KTServiceRequest.h"
#include "service/KTSessionShell.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

namespace {

void setNetworkActivity(bool visible) { platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible); }

void postGuidesDidChange() { platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification); }

// The guides whose bundle is on its way: each download owns <tmp>/<product identifier>.zip and the new
// folder of its guide, so a second download of the same guide must not start while one runs.
std::set<std::string>& runningDownloads() {
  static platform::SharedSlot<std::set<std::string>> slot;
  return slot.get();
}

// Bundles travel on a client of their own: like the account client's, its queue waits while the service
// cannot be reached, but signing out, which empties the account client's queue, leaves a guide download
// going.
KTHTTPClient& bundleClient() {
  static platform::SharedSlot<KTHTTPClient> slot(
      [] { return std::make_shared<KTHTTPClient>([] { return KTServiceRequest::kKTServiceURL(); }); });
  return slot.get();
}

std::function<void(const std::string&)>& downloadedHook() {
  static platform::SharedSlot<std::function<void(const std::string&)>> slot;
  return slot.get();
}

// The indicator stays while any guide download runs.
void showNetworkActivityWhileDownloading() { setNetworkActivity(!runningDownloads().empty()); }

}  // namespace

platform::OperationQueue& GuideBundleDownload::downloadQueue() { return bundleClient().operationQueue(); }

void GuideBundleDownload::setDownloadedHookForTesting(std::function<void(const std::string& zipPath)> hook) {
  downloadedHook() = std::move(hook);
}

void GuideBundleDownload::registerWithDataLayer() {
  auto& services = NeighbourServices::shared();
  services.downloadGuideBundle = [](const std::shared_ptr<GuideSummary>& summary) { start(summary); };
  platform::fillSlot(services.initGuideSummaryWithGuide,
                     [](const GuideSummary& catalogGuide) { return GuideSummary::initWithGuide(catalogGuide); });
}

GuideBundleDownload::GuideBundleDownload(std::shared_ptr<GuideSummary> summary) : summary_(std::move(summary)) {}

void GuideBundleDownload::start(const std::shared_ptr<GuideSummary>& summary) {
  if (!summary) return;
  // The object must be owned by a shared_ptr before begin runs, because begin calls
  // shared_from_this. After start returns, only the closures of the queued operation hold it.
  std::shared_ptr<GuideBundleDownload> download(new GuideBundleDownload(summary));
  download->begin();
}

void GuideBundleDownload::begin() {
  // Taken before the first way out, since fail also logs a duration.
  startTime_ = platform::Clock::currentTime();
  summary_->setDownloading(true);
  productId_ = summary_->productIdentifier.value_or("");
  const std::string& productId = productId_;
  // The identifier names the temporary zip and the guide's folder: one that is not a plain folder name
  // ends here, before anything reaches the disk or the network.
  if (!platform::isSafeIdentifier(productId)) {
    KT_LOG("refusing to download a guide whose product identifier is not a folder name");
    fail();
    return;
  }
  // Insert reports false when the identifier is already in the set. This way out skips fail, which
  // would take the guide off the list and show an alert while the first download is still running.
  if (!runningDownloads().insert(productId).second) {
    KT_LOG("a download of " + productId + " is already running; not starting another");
    summary_->setDownloading(false);
    return;
  }
  setNetworkActivity(true);
  summary_->downloadPath = (platform::Sandbox::tmp() / (productId + ".zip")).string();
  KT_LOG("download path: " + platform::Sandbox::placeInHome(summary_->downloadPath));
  std::string url = KTServiceRequest::kKTServiceURL() + "guides/" + productId + "/bundle/";
  // Captured strongly by both closures, which keeps this object alive until the operation lets go
  // of them.
  auto self = shared_from_this();
  // The completion takes the written file from its operation, made after it.
  auto madeBy = std::make_shared<std::weak_ptr<HTTPDownloadOperation>>();
  auto operation = HTTPDownloadOperation::create(
      KTServiceRequest::makeStandardURLRequestFromURL(url), summary_->downloadPath,
      [self](int64_t received, int64_t expected) {
        self->progress(HTTPDownloadOperation::progressFraction(received, expected));
      },
      [self, madeBy](const std::optional<platform::Error>& error) {
        if (error) KT_LOG("guide download failed: " + error->localizedDescription);
        auto made = madeBy->lock();
        // An error, or an operation that is already gone, gives -1, which downloadEnded treats as
        // no file.
        self->downloadEnded(!error, !error && made ? made->takeDownloadedFile() : -1);
      },
      GuideLibraryLimits::bundleDownloadLimit());
  *madeBy = operation;
  // Queued only once the box is filled, so the completion can find its operation.
  downloadQueue().addOperation(operation);
}

void GuideBundleDownload::progress(float fraction) {
  // A report that comes after the end is dropped, so the delegate hears no progress once the
  // download is over.
  if (!summary_->isDownloading()) return;
  auto delegate = summary_->delegate.lock();
  if (delegate && delegate->respondsToDownloadProgress()) delegate->guideSummaryDownloadProgressDidUpdate(*summary_, fraction);
}

void GuideBundleDownload::downloadEnded(bool transferred, int zipFile) {
  // Comes before either outcome, so the indicator counts only other downloads and code told of the
  // end can start this guide again.
  runningDownloads().erase(productId_);
  // Closes the descriptor on each return below, after the installer is done with it, since the
  // installer leaves it open. The value -1 is skipped.
  std::unique_ptr<int, void (*)(int*)> closer(&zipFile, [](int* fd) {
    if (*fd >= 0) ::close(*fd);
  });
  // A transfer that reports no error but yields no descriptor still counts as failed, because the
  // installer reads through the descriptor.
  if (!transferred || zipFile < 0) {
    fail();
    return;
  }
  KT_LOG("GuideSummary finished download");
  if (auto& hook = downloadedHook()) hook(summary_->downloadPath);
  GuideBundleInstall install = GuideBundleInstaller::installBundle(zipFile, productId_);
  // The installed flag decides, not the verdict: a bundle with a listed file missing is installed
  // with verdict 1 and goes on to succeed(1).
  if (!install.installed) {
    KT_LOG("guide bundle not installed: " + install.error);
    fail();
    return;
  }
  succeed(install.verdict);
}

void GuideBundleDownload::succeed(int verdict) {
  logDownloadEvent(true);
  summary_->setDownloading(false);
  showNetworkActivityWhileDownloading();
  // Only a verdict of 1 gets here from an installed bundle; the notice goes out in addition to the
  // success steps, not in their place.
  if (verdict != 0) {
    platform::NotificationCenter::defaultCenter().post(
        kGuideSummaryInvalidGuideBundleNotification, nullptr,
        platform::Value{{"guideProductID", productId_}, {"invalidType", verdict}});
  }
  postGuidesDidChange();
  removeTemporaryZip();
  // Runs before the callback link and the delegate, so both find the data controller already told
  // of the finished download.
  DataController::sharedDataController().completeGuideDownload(summary_);
  if (auto callBack = summary_->redeemDoneDelegate.lock()) {
    callBack->performCallBackURL(callBack->callbackURL());
    KT_LOG("Performing the call back url");
    // Cleared after use, so the same summary does not perform its link again on a later download.
    summary_->redeemDoneDelegate.reset();
  }
  auto delegate = summary_->delegate.lock();
  if (delegate && delegate->respondsToDownloadEnd()) delegate->guideSummaryDidStopDownloadingWithSuccess(*summary_, true);
}

void GuideBundleDownload::fail() {
  logDownloadEvent(false);
  summary_->setDownloading(false);
  showNetworkActivityWhileDownloading();
  removeTemporaryZip();
  auto delegate = summary_->delegate.lock();
  if (delegate && delegate->respondsToDownloadEnd()) delegate->guideSummaryDidStopDownloadingWithSuccess(*summary_, false);
  auto& controller = DataController::sharedDataController();
  // The failed entry goes before the rescan, which can then list an earlier install from its
  // folder. The change notification follows both, so listeners read the settled list.
  controller.removeObjectFromMyGuides(summary_);
  controller.loadMyGuides();
  postGuidesDidChange();
  auto& showAlert = KTSessionShell::shared().showAlert;
  // The slot may be empty, in which case the failure goes without an alert.
  if (showAlert) {
    showAlert(platform::localizedString("DOWNLOAD_FAILED_TITLE"), platform::localizedString("DOWNLOAD_FAILED_MSG"),
              platform::localizedString("CLOSE"));
  }
}

void GuideBundleDownload::logDownloadEvent(bool completed) {
  auto& services = NeighbourServices::shared();
  platform::Value properties = platform::Value::object();
  std::string key = "guide_download_" + summary_->guideIDString();
  if (services.analyticsMetaDataObjectForKey) {
    if (auto metadata = services.analyticsMetaDataObjectForKey(key); metadata && metadata->is_object()) {
      // Merged first, so the outcome and duration written below win over stored entries of the
      // same name.
      properties.update(*metadata);
    }
    // Removed even when it was not an object, so the next download of this guide does not inherit
    // it.
    if (services.removeAnalyticsMetaDataObjectForKey) services.removeAnalyticsMetaDataObjectForKey(key);
  }
  properties["did_complete"] = completed;
  // A start at 100 and an end at 112.5 log 12.5.
  properties["download_duration"] = platform::Clock::currentTime() - startTime_;
  if (services.logEvent) services.logEvent("GuideDownload", properties);
}

void GuideBundleDownload::removeTemporaryZip() {
  if (!summary_->downloadPath.empty()) {
    // With an error code given, a file that is missing or cannot be removed does not throw and the
    // ending carries on.
    std::error_code ignored;
    std::filesystem::remove(summary_->downloadPath, ignored);
  }
  // Emptied so that a second call does nothing.
  summary_->downloadPath.clear();
}

}  // namespace kestroval
