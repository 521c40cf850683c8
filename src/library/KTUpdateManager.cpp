/*
 * Runs the update of one guide from the version check to its end. A repeating timer or a manual
 * check asks the service for the version, versionReplied compares it with the installed manifest,
 * and then the update begins at once or after a prompt is answered. Replies come in through one
 * request delegate and are acted on only while their request is listed in outstanding_, so
 * clearing that list silences a stopped run. isUpdating_ keeps a second run from starting, and
 * one-shot watchdog timers end steps that get no answer.
 */
#include "library/KTUpdateManager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/screens/KTNavigationBar.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "library/GuideManifest.h"
#include "library/KTUpdateRunManifests.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/NavigationController.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "ui/KTToast.h"
#include "platform/foundation/SlotFill.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

std::string updaterText(const char* key) { return platform::localizedString(key); }

void showUpdaterToast(const char* key) { KTToast::sharedToast().showWithMessage(updaterText(key)); }

// Null without a navigation controller or when its bar is of another class, so callers test the
// result before drawing progress.
std::shared_ptr<KTNavigationBar> mainNavigationBar() {
  auto nav = KTAppManager::sharedManager().navigationController();
  return nav ? std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar()) : nullptr;
}

// Empty both when no guide is open and when the open one has no identifier. isGuideOpen compares
// this with guidePid_, and an empty optional equals no string, so both cases count as not open.
std::optional<std::string> openGuideProductId() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->productIdentifier : std::nullopt;
}

bool openGuideIsPreview() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide && guide->isGuidePreview();
}

// An alert that nobody answers (the updater keeps no handler for it).
void showPlainUpdaterAlert(const std::string& title, const std::string& message, const std::string& button) {
  platform::AlertView::create(title, message, {}, button)->show();
}

}  // namespace

// Returns null for an identifier that cannot be a folder name. The callbacks are set here and not
// in the constructor, because a weak pointer to the updater can be had only once a shared_ptr owns
// it.
std::shared_ptr<KTUpdateManager> KTUpdateManager::initWithGuideProductId(const std::string& productId) {
  // The identifier names the guide's folder and the run's temporary folder.
  if (!platform::isSafeIdentifier(productId)) return nullptr;
  std::shared_ptr<KTUpdateManager> updater(new KTUpdateManager(productId));
  // The updater owns the delegate, so callbacks that held the updater strongly would form a cycle
  // and neither would be freed.
  std::weak_ptr<KTUpdateManager> weak = updater;
  auto& delegate = *updater->requestDelegate_;
  delegate.requestDidCompleteWithData = [weak](KTServiceRequest& request, const std::string& data) {
    if (auto self = weak.lock()) self->requestCompleted(request, data);
  };
  delegate.requestDidTemporarilyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    if (auto self = weak.lock()) self->requestTemporarilyFailed(request, error);
    return true;
  };
  delegate.requestDidPermanentlyFailWithError = [weak](KTServiceRequest& request, const platform::Error& error) {
    if (auto self = weak.lock()) self->requestPermanentlyFailed(request, error);
  };
  return updater;
}

// Both helper objects are made here because later code uses them without a null check.
KTUpdateManager::KTUpdateManager(std::string productId)
    : guidePid_(std::move(productId)),
      requestDelegate_(std::make_shared<KTQueuedRequestDelegate>()),
      manifests_(std::make_unique<KTUpdateRunManifests>()) {}

const platform::Value& KTUpdateManager::retrievedManifest() const { return manifests_->retrievedManifest; }

KTUpdateManager::~KTUpdateManager() {
  KT_LOG("KTUpdateManager - dealloc (THIS SHOULD NEVER HAPPEN)");
  // errorAlertView_ is left out because it is created without a delegate and so has nothing to
  // detach.
  for (auto* alert : {&updateAlertView_, &appUpdateAlert_, &scheduleTimesChangedAlert_}) {
    if (*alert) (*alert)->setDelegate({});
  }
  for (auto* timer : {&updateTimer_, &checkUpdateTimer_, &updateRuntimer_}) cancelTimer(*timer);
  cancelOutstanding();
}

// Lets code that knows only GuideTimerService make an updater. The factory passes on the null that
// an unusable identifier gives.
void KTUpdateManager::registerWithDataLayer() {
  platform::fillSlot(NeighbourServices::shared().makeUpdateManager,
                     [](const std::string& productId) -> std::shared_ptr<GuideTimerService> {
                       return initWithGuideProductId(productId);
                     });
}

// Tests only that the manifest and the database are there as regular files; neither is opened, so
// a damaged one still passes.
bool KTUpdateManager::gutsExistsForGuidePid(const std::string& productId) {
  KT_LOG("KTUpdateManager - validating guts for guide: " + productId);
  if (!platform::isSafeIdentifier(productId)) return false;
  fs::path folder = platform::Sandbox::documents() / productId;
  std::error_code ec;
  return fs::is_regular_file(folder / GuideManifest::kFileName, ec) && fs::is_regular_file(folder / "guide.db", ec);
}

// ---- timers

std::shared_ptr<platform::Timer> KTUpdateManager::armWatchdog(double interval, void (KTUpdateManager::*expiry)()) {
  // The timer fires once and holds the updater weakly. The member function to run is passed in, so
  // a watchdog can end quietly through endCheck or be given another ending.
  std::weak_ptr<KTUpdateManager> weak = weak_from_this();
  return platform::Timer::scheduledTimerOn(platform::RunLoop::main(), interval, false, [weak, expiry](platform::Timer&) {
    if (auto self = weak.lock()) ((*self).*expiry)();
  });
}

// Takes the member by reference so that it ends up null, not merely stopped. versionReplied reads
// a null timer as a check that is over, and startTimer reads one as not running. A null timer is
// accepted.
void KTUpdateManager::cancelTimer(std::shared_ptr<platform::Timer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

// Checks right away and then at each interval. When the timer already runs, a second call still
// makes the immediate check but leaves the schedule as it was, which is what manualUpdateCheck
// relies on.
void KTUpdateManager::startTimer() {
  startUpdateCheck();
  if (updateTimer_) {
    KT_LOG("KTUpdateManager - update timer is not nil, already checking for updates.");
    return;
  }
  std::weak_ptr<KTUpdateManager> weak = weak_from_this();
  updateTimer_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kUpdateCheckInterval, true,
                                                   [weak](platform::Timer&) {
                                                     if (auto self = weak.lock()) self->scheduledUpdatesTicked();
                                                   });
}

void KTUpdateManager::stopTimer() { cancelTimer(updateTimer_); }

void KTUpdateManager::scheduledUpdatesTicked() {
  // A failure of a scheduled check shows the toast without the alert that a manual one brings.
  isManualUpdate_ = false;
  if (!isUpdating_) startUpdateCheck();
}

// Without a connection a run is reported as not updating, even while isUpdating_ is still set.
bool KTUpdateManager::isCurrentlyUpdating() const { return isUpdating_ && KTService::hasConnection(); }

// The fraction is kept even when another guide is open, but the shared navigation bar is touched
// only for this updater's own guide.
void KTUpdateManager::setPercentage(double fraction) {
  currentPercentage_ = fraction;
  if (!isGuideOpen()) return;
  if (auto bar = mainNavigationBar()) bar->setProgressBarPercentage(fraction);
}

void KTUpdateManager::hideProgressBar() {
  if (auto bar = mainNavigationBar()) bar->hideProgressBar();
}

bool KTUpdateManager::isGuideOpen() const { return openGuideProductId() == guidePid_; }

// The manifest retrieved last decides, and when it names no minimum the open guide's option does.
// If neither gives a number above zero, the requirement counts as met. With 12 required, version
// 11 fails and version 12 passes.
bool KTUpdateManager::isMinAppVersionMet() const {
  int required = GuideManifest::intForKey(manifests_->retrievedManifest, "minAppVersion-iOS");
  if (required <= 0) {
    auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
    required = guide ? guide->optionsMinAppVersion() : 0;
  }
  return required <= 0 || KTAppInfo::applicationVersion() >= required;
}

// ---- the check

void KTUpdateManager::endCheck() {
  // Ends the current check without an error message. The repeating updateTimer_ is left running,
  // so later checks still come, and queued requests are not withdrawn; stopUpdate does that.
  hideProgressBar();
  isUpdating_ = false;
  cancelTimer(updateRuntimer_);
}

// The conditions are tested before a request is made, so a preview guide, an app that is too old
// or a lost connection costs no traffic.
void KTUpdateManager::startUpdateCheck() {
  if (openGuideIsPreview()) {
    showUpdaterToast("UPDATE_DISABLED");
    endCheck();
    return;
  }
  if (!isMinAppVersionMet()) {
    showAppUpdateAlert();
    return;
  }
  if (!KTService::hasConnection()) {
    KT_LOG("KTUpdateManager - there isn't a connection");
    endCheck();
    return;
  }
  showUpdaterToast("CHECKING_FOR_UPDATES");
  currentDownloadCount_ = 0;
  totalDownloads_ = 0;
  checkVersion();
}

void KTUpdateManager::checkVersion() {
  // The running timer also marks that a reply is awaited. It is armed before the request is
  // queued, as versionReplied drops a reply that finds no timer.
  cancelTimer(checkUpdateTimer_);
  checkUpdateTimer_ = armWatchdog(kVersionWatchdogInterval);
  std::string path = "guides/" + guidePid_ + "/version/";
  auto request = KTServiceRequest::serviceRequestWithGraphPath(path, requestDelegate_);
  request->setMaxAttempts(1);
  KT_LOG("KTUpdateManager - service path: " + path);
  queue(std::move(request), RequestRole::VersionCheck);
}

void KTUpdateManager::versionReplied(const std::string& body) {
  if (!checkUpdateTimer_) return;  // the watchdog ran out, or a stop came first
  cancelTimer(checkUpdateTimer_);
  // Read from disk for each reply, so the comparison is with what is installed now.
  // manifestReplied and cleanupConnection later work from this same copy.
  manifests_->currentManifestDict = GuideManifest::readFromFolder(platform::Sandbox::documents() / guidePid_);
  int localGuideVersion = GuideManifest::intForKey(manifests_->currentManifestDict, "guideVersion");
  int localBundleVersion = GuideManifest::intForKey(manifests_->currentManifestDict, "bundleVersion");

  auto reply = platform::parseJSON(body);
  if (!reply) {
    showPlainUpdaterAlert(updaterText("ERROR_RETRIEVING_VERSION"), updaterText("CANT_RETRIEVE_VERSION"), updaterText("OKAY"));
    hideProgressBar();
    isUpdating_ = false;
    return;
  }
  updateMessage_ = platform::stringForKey(*reply, "message");
  if (!platform::hasKey(*reply, "bundleVersion")) {
    hideProgressBar();
    return;
  }
  // Tested before the manifest or a file is requested, so an app that is too old does not start
  // fetching. Zero or less means no minimum.
  int minAppVersion = static_cast<int>(platform::integerForKey(*reply, "minAppVersion-iOS"));
  if (minAppVersion > 0 && minAppVersion > KTAppInfo::applicationVersion()) {
    showAppUpdateAlert();
    return;
  }
  int bundleVersion = static_cast<int>(platform::integerForKey(*reply, "bundleVersion"));
  int guideVersion = static_cast<int>(platform::integerForKey(*reply, "guideVersion"));
  KT_LOG(std::to_string(localBundleVersion) + " < " + std::to_string(bundleVersion) + " || " +
         std::to_string(localGuideVersion) + " < " + std::to_string(guideVersion));
  // One higher number is enough. With bundle 3 and guide 5 installed, a reply of 3 and 6 goes on,
  // while 3 and 5, or lower numbers, end the check.
  if (!(localBundleVersion < bundleVersion || localGuideVersion < guideVersion)) {
    showUpdaterToast("UPDATES_NONE");
    endCheck();
    return;
  }
  if (updateAlertView_ && updateAlertView_->isVisible()) return;  // the answer to the first prompt decides
  // Without a message there is nothing to ask, so the update starts unprompted.
  if (platform::trimmingWhitespaceAndNewlines(updateMessage_).empty()) {
    beginUpdate();
    return;
  }
  showUpdatePrompt(platform::boolForKey(*reply, "mandatory"));
  isUpdating_ = true;
  // A prompt nobody answers must not leave the updater busy for good: the check ends quietly, and the
  // prompt's answer still decides.
  cancelTimer(updateRuntimer_);
  updateRuntimer_ = armWatchdog(kUpdateWatchdogInterval, &KTUpdateManager::endCheck);
}

// A mandatory update offers a single button that begins it; otherwise the user can put it off. The
// tag lets the dismissal handler tell this prompt from the other alerts that share the delegate.
void KTUpdateManager::showUpdatePrompt(bool mandatory) {
  std::weak_ptr<platform::AlertViewDelegate> delegate = std::static_pointer_cast<platform::AlertViewDelegate>(shared_from_this());
  if (mandatory) {
    updateAlertView_ = platform::AlertView::create("", updateMessage_, delegate, updaterText("OKAY"));
  } else {
    updateAlertView_ = platform::AlertView::create(updaterText("MENU_UPDATE_TITLE"),
                                                   updaterText("MENU_UPDATE") + "\n\n" + updateMessage_, delegate,
                                                   updaterText("NOT_NOW"), {updaterText("UPDATE")});
  }
  updateAlertView_->setTag(kUpdatePromptTag);
  updateAlertView_->show();
}

void KTUpdateManager::showAppUpdateAlert() {
  // Repeated checks would otherwise stack the same alert on the screen.
  if (appUpdateAlert_ && appUpdateAlert_->isVisible()) return;
  std::weak_ptr<platform::AlertViewDelegate> delegate = std::static_pointer_cast<platform::AlertViewDelegate>(shared_from_this());
  appUpdateAlert_ = platform::AlertView::create(updaterText("APP_UPDATE_TITLE"), updaterText("APP_UPDATE_MSG_VERBOSE"),
                                                delegate, updaterText("CLOSE"));
  appUpdateAlert_->setTag(kAppUpdateAlertTag);
  appUpdateAlert_->show();
}

// Buttons are recognised by their localized titles, so the keys here must match those in
// showUpdatePrompt. If UPDATE were changed there alone, that button would end the check instead of
// starting the update.
void KTUpdateManager::alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int buttonIndex) {
  std::string button = alert.buttonTitleAtIndex(buttonIndex);
  bool begins = button == updaterText("OKAY") || (alert.tag() == kUpdatePromptTag && button == updaterText("UPDATE"));
  if (begins) {
    if (alert.tag() == kUpdatePromptTag) {
      // The waiting prompt had set the busy flag, and beginUpdate returns at once while it is set.
      isUpdating_ = false;
      cancelTimer(updateRuntimer_);
    }
    beginUpdate();
  } else {
    endCheck();
  }
}

// Fetches only the new manifest; the files follow from manifestReplied. The one watchdog armed
// here covers the whole run, from this request until installedUpdate, endCheck or a stop cancels
// it.
void KTUpdateManager::beginUpdate() {
  if (isUpdating_) return;
  cancelTimer(updateRuntimer_);
  updateRuntimer_ = armWatchdog(kUpdateWatchdogInterval);
  isUpdating_ = true;
  auto request = KTServiceRequest::serviceRequestWithGraphPath("guides/" + guidePid_ + "/bundle/" + GuideManifest::kFileName,
                                                               requestDelegate_);
  queue(std::move(request), RequestRole::NewManifest);
}

// A user who asked gets an alert when there is no connection, where a scheduled check would end
// quietly.
void KTUpdateManager::manualUpdateCheck() {
  if (!KTService::hasConnection()) {
    showPlainUpdaterAlert(updaterText("UPDATE_FAILED_TITLE"), updaterText("UPDATE_FAILED_MSG"), updaterText("OKAY"));
    hideProgressBar();
    return;
  }
  // Set before the check starts, because errorOccurredStopUpdate reads it to decide whether a
  // failure deserves an alert.
  isManualUpdate_ = true;
  if (openGuideIsPreview()) {
    auto alert = platform::AlertView::create("Preview Guide", "Updates in Preview mode are disabled.", {}, updaterText("OKAY"));
    alert->setTag(kPreviewAlertTag);
    alert->show();
    stopUpdate();
    return;
  }
  startTimer();
}

// Requests are withdrawn before the folder is removed, since file requests write into it.
// updateTimer_ is not touched, so the next scheduled check can start a new run.
void KTUpdateManager::stopUpdate() {
  KT_LOG("KTUpdateManager - Stopping update");
  hideProgressBar();
  cancelOutstanding();
  // What the stopped run fetched so far is scratch: the next run fetches again.
  std::error_code ec;
  fs::remove_all(platform::Sandbox::tmp() / guidePid_, ec);
  isUpdating_ = false;
  cancelTimer(updateRuntimer_);
  cancelTimer(checkUpdateTimer_);
}

void KTUpdateManager::errorOccurredStopUpdate() {
  KT_LOG("KTUpdateManager - Error has occurred, stopping update");
  stopUpdate();
  // Several requests of one run can fail one after another, so an alert that is still on screen is
  // not shown twice.
  if (isManualUpdate_ && !(errorAlertView_ && errorAlertView_->isVisible())) {
    errorAlertView_ = platform::AlertView::create(updaterText("UPDATE_FAILED_TITLE"), updaterText("UPDATE_FAILED_MSG"), {},
                                                  updaterText("CLOSE"));
    errorAlertView_->show();
  }
  showUpdaterToast("UPDATE_FAILED_TITLE");
  endCheck();
}

// ---- requests

std::string KTUpdateManager::tagFor(RequestRole role, const std::string& fileName) const {
  // Tags start with the product identifier, which keeps the updaters of different guides apart in
  // the shared queue. For the guide "abc" the file "map.png" gets "abc/file/map.png".
  // cancelOutstanding builds the tag again, so the same role and name must give the same text.
  switch (role) {
    case RequestRole::VersionCheck:
      return guidePid_ + "/versionCheck";
    case RequestRole::NewManifest:
      return guidePid_ + "/newManifest";
    case RequestRole::File:
      break;
  }
  return guidePid_ + "/file/" + fileName;
}

// Lists the request before handing it over, so that its reply will be recognised. An older entry
// for the same role and file is dropped, which makes a late reply to it count as one of an ended
// run.
void KTUpdateManager::queue(std::shared_ptr<KTServiceRequest> request, RequestRole role, const std::string& fileName) {
  std::string tag = tagFor(role, fileName);
  std::erase_if(outstanding_, [&](const OutstandingRequest& o) { return o.role == role && o.fileName == fileName; });
  outstanding_.push_back({request, role, fileName});
  KTService::sharedService()->queueRequestWithTag(std::move(request), tag);
}

std::optional<KTUpdateManager::OutstandingRequest> KTUpdateManager::takeOutstanding(const KTServiceRequest& request) {
  for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
    // Compared by address, which is reliable because the entry holds the request: no other request
    // can take that address while it is listed.
    if (it->request.get() != &request) continue;
    // Copied before the erase, which invalidates the iterator. Taking the entry out also means
    // that a request is answered once.
    OutstandingRequest found = *it;
    outstanding_.erase(it);
    return found;
  }
  return std::nullopt;
}

void KTUpdateManager::cancelOutstanding() {
  if (outstanding_.empty()) return;  // nothing to withdraw: the shared queue is left alone
  // The list is emptied before anything is cancelled, so a callback raised by a cancellation finds
  // no entry and cannot change the list being walked.
  auto requests = std::move(outstanding_);
  outstanding_.clear();
  auto service = KTService::sharedService();
  for (const auto& o : requests) {
    service->cancelRequestWithTag(tagFor(o.role, o.fileName));
    if (o.request->inProgress()) o.request->cancel();
  }
}

void KTUpdateManager::requestCompleted(KTServiceRequest& request, const std::string& data) {
  auto found = takeOutstanding(request);
  if (!found) {
    KT_LOG("KTUpdateManager - ignoring a reply of a run that has ended: " + request.tag());
    return;
  }
  // An error page is neither a version reply, nor a manifest, nor the file: only 2xx bodies are read.
  bool succeeded = request.statusCode() >= 200 && request.statusCode() <= 299;
  if (!succeeded) KT_LOG("KTUpdateManager - " + request.tag() + " came back with status " + std::to_string(request.statusCode()));
  switch (found->role) {
    case RequestRole::VersionCheck:
      // A failed version reply is passed on with an empty body, so versionReplied still cancels
      // the check's watchdog.
      versionReplied(succeeded ? data : std::string());
      return;
    case RequestRole::NewManifest:
      if (!succeeded) {
        errorOccurredStopUpdate();
        return;
      }
      manifestReplied(data);
      return;
    case RequestRole::File:
      if (!succeeded) {
        errorOccurredStopUpdate();
        return;
      }
      fileReplied(found->fileName);
      return;
  }
}

void KTUpdateManager::requestTemporarilyFailed(KTServiceRequest& request, const platform::Error& error) {
  bool ours = false;
  // Only looked up, not taken out, because the request may be tried again and its later reply must
  // still be recognised.
  for (const auto& o : outstanding_) ours = ours || o.request.get() == &request;
  if (!ours) return;
  KT_LOG("KTUpdateManager - request " + request.tag() + " failed for now: " + error.localizedDescription + " (" + std::to_string(error.code) + ")");
  showUpdaterToast("UPDATES_CONNECTION_RETRY");
  if (error.code == platform::kURLErrorNotConnectedToInternet || error.code == platform::kURLErrorNetworkConnectionLost) {
    KT_LOG("KTUpdateManager - There is no internet connection, so we are going to stop the update");
    errorOccurredStopUpdate();
  }
}

// The entry is taken out, as no further reply is expected. A lost file leaves the download count
// below the total, so cleanupConnection cannot install a partial set.
void KTUpdateManager::requestPermanentlyFailed(KTServiceRequest& request, const platform::Error& error) {
  auto found = takeOutstanding(request);
  if (!found) return;
  KT_LOG("KTUpdateManager - request " + request.tag() + " failed: " + error.localizedDescription + " (" + std::to_string(error.code) + ")");
  if (error.code == 404) {
    if (request.inProgress()) request.cancel();
    return;  // the watchdog of the check or of the update ends it
  }
  if (error.code == platform::kURLErrorDataLengthExceedsMaximum || error.code == platform::kURLErrorCannotWriteToFile) {
    // Trying again would fetch the same too large (or unwritable) file.
    errorOccurredStopUpdate();
    return;
  }
  // While the connection is up, other errors leave the run to its watchdog.
  if (!KTService::hasConnection()) {
    KT_LOG("KTUpdateManager - No connection cancelling!");
    errorOccurredStopUpdate();
  }
}

}  // namespace kestroval
