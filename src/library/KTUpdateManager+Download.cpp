// The incremental part of an update: the new manifest, the fetch list, the files from the media base and
// the one swap that puts them in place.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModularViewController.h"
#include "library/GuideLibraryLimits.h"
#include "library/GuideManifest.h"
#include "library/KTUpdateRunManifests.h"
#include "library/GuideUpdateInstaller.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/NavigationController.h"
#include "service/KTServiceRequest.h"
#include "ui/KTToast.h"
#include "platform/foundation/PrivateFolders.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

// Named after the product identifier alone, so each run of a guide uses the same folder. It has to
// be emptied before a run, and stopUpdate removes this same path.
fs::path runFolderOf(const std::string& productId) { return platform::Sandbox::tmp() / productId; }

std::string joinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

// Decides from the new manifest what the run has to do. Equal guideVersion numbers end it, for
// example 7 installed and 7 retrieved. Any difference goes on to the name check and the fetch
// list, and it relies on currentManifestDict having been read by versionReplied.
void KTUpdateManager::manifestReplied(const std::string& body) {
  KT_LOG("KTUpdateManager - Retrieved the new manifest");
  manifests_->retrievedManifest = GuideManifest::parse(body);
  KT_LOG("KTUpdateManager - syncing manifest");
  if (GuideManifest::intForKey(manifests_->currentManifestDict, "guideVersion") == GuideManifest::intForKey(manifests_->retrievedManifest, "guideVersion")) {
    KT_LOG("KTUpdateManager - Nothing to do!  The versions are the same.");
    setPercentage(1.0);
    KTToast::sharedToast().showWithMessage(platform::localizedString("UPDATES_NONE"));
    endCheck();
    return;
  }
  manifests_->retrievedManifestFiles = GuideManifest::filesWithoutOmitted(manifests_->retrievedManifest);
  for (const auto& [name, _] : manifests_->retrievedManifestFiles.items()) {
    // Names become paths under the guide's folder: one that could reach anywhere else ends the update.
    if (!GuideManifest::isPlainFileName(name)) {
      KT_LOG("KTUpdateManager - refusing a manifest that lists a name that is not a plain file name");
      errorOccurredStopUpdate();
      return;
    }
  }
  fs::path guideFolder = platform::Sandbox::documents() / guidePid_;
  // Three things are compared: the files of the installed manifest, those of the new one and what
  // the folder holds. The two results are kept in members because the installer needs them much
  // later, once the last file has arrived.
  auto list = GuideManifest::fetchList(GuideManifest::filesWithoutOmitted(manifests_->currentManifestDict), manifests_->retrievedManifestFiles,
                                       GuideManifest::folderEntries(guideFolder));
  fetchList_ = list.toFetch();
  removedEntries_ = list.removed;
  KT_LOG("file update array; " + joinedNames(fetchList_));
  std::error_code ec;
  // Leftovers of an earlier run go first, so that a stale file cannot be taken for one fetched
  // now.
  fs::remove_all(runFolderOf(guidePid_), ec);
  retrieveFiles(fetchList_);
}

// Sets the count that cleanupConnection waits for, then queues one request for each name. The
// names were checked as plain file names by manifestReplied.
void KTUpdateManager::retrieveFiles(const std::vector<std::string>& names) {
  totalDownloads_ = static_cast<int>(names.size());
  currentDownloadCount_ = 0;
  KT_LOG("files to retrieve: " + joinedNames(names));
  if (names.empty()) {
    // Nothing to fetch (only removals or version numbers changed): the run completes now instead of
    // waiting for the watchdog to call it a failure.
    cleanupConnection();
    return;
  }
  fs::path folder = runFolderOf(guidePid_);
  std::error_code ec;
  platform::PrivateFolders::make(folder);
  for (const auto& name : names) {
    auto path = platform::joinUnder(folder, name);
    if (ec || !path) {
      // Stopping in the middle of the loop also withdraws the requests that earlier passes have
      // queued.
      errorOccurredStopUpdate();
      return;
    }
    std::string url = KTServiceRequest::kKTMediaURL() + guidePid_ + "/" + platform::percentEncodeForAddress(name);
    auto request = KTServiceRequest::serviceRequestWithURL(url, platform::Value::object(), "GET", tagFor(RequestRole::File, name),
                                                           requestDelegate_);
    request->setMaxAttempts(2);
    // Straight to the run's folder, never whole in memory, and no larger than the build allows.
    request->setBodyFile(path->string(), GuideLibraryLimits::updateFileLimit());
    queue(std::move(request), RequestRole::File, name);
  }
}

// Counts a file only when it really is in the run's folder, because a successful reply alone does
// not prove that the body was stored. With 3 of 4 files in, the bar stands at 0.75.
void KTUpdateManager::fileReplied(const std::string& name) {
  KT_LOG("KTUpdateManager - Retrieved file: " + name + " ");
  // The request streamed the body into the run's folder (scratch: the swap flushes what it moves into
  // the guide).
  auto path = platform::joinUnder(runFolderOf(guidePid_), name);
  std::error_code ec;
  if (!path || !fs::is_regular_file(fs::symlink_status(*path, ec))) {
    errorOccurredStopUpdate();
    return;
  }
  currentDownloadCount_ += 1;
  setPercentage(totalDownloads_ > 0 ? static_cast<double>(currentDownloadCount_) / totalDownloads_ : 1.0);
  cleanupConnection();
}

// Called after each file, and does nothing until the last one. With three files the calls at
// counts 1 and 2 return, and the third installs. An empty fetch list gives 0 of 0, which passes at
// once.
void KTUpdateManager::cleanupConnection() {
  KT_LOG("KTUpdateManager - cleanupConnect: current download count: " + std::to_string(currentDownloadCount_) +
         " vs total download count: " + std::to_string(totalDownloads_));
  if (currentDownloadCount_ < totalDownloads_) return;
  platform::Value manifest = GuideManifest::rewritten(manifests_->currentManifestDict, manifests_->retrievedManifest, manifests_->retrievedManifestFiles);
  auto result = GuideUpdateInstaller::installUpdate(guidePid_, runFolderOf(guidePid_), fetchList_, removedEntries_, manifest);
  if (!result.installed) {
    errorOccurredStopUpdate();
    return;
  }
  // Replaced only after the swap succeeded, so the copy in memory keeps describing the folder on
  // disk.
  manifests_->currentManifestDict = manifest;
  installedUpdate();
}

// The busy flag and the watchdog are ended first, so the watchdog cannot fire for a run that has
// already succeeded.
void KTUpdateManager::installedUpdate() {
  isUpdating_ = false;
  cancelTimer(updateRuntimer_);
  std::error_code ec;
  // By now the guide has its own files, and whatever the installer copied instead of renaming is
  // still here.
  fs::remove_all(runFolderOf(guidePid_), ec);
  setPercentage(1.0);
  KTToast::sharedToast().showWithMessage(platform::localizedString("UPDATES_COMPLETE"));
  if (auto drawer = KTScreenShell::drawer()) drawer->setLastUpdatedAuto();
  hideProgressBar();
  scheduleApplication();
}

// Leaves the work to timers on the main run loop, so installedUpdate returns before the screens
// are made again. The timers hold weak pointers: if the updater is gone when they fire, nothing
// happens.
void KTUpdateManager::scheduleApplication() {
  std::weak_ptr<KTUpdateManager> weak = weak_from_this();
  if (shouldShowHud()) {
    platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kApplyHudDelay, false, [weak](platform::Timer&) {
      if (auto self = weak.lock()) self->showApplyHud();
    });
  }
  // No swipe back while the open screens are about to be made again.
  auto nav = KTAppManager::sharedManager().navigationController();
  auto top = nav ? std::dynamic_pointer_cast<ModularViewController>(nav->topViewController()) : nullptr;
  // Tells applyUpdate whether there is a saved gesture setting to put back. Without a modular
  // screen on top there is none.
  popGestureSaved_ = top != nullptr;
  if (top) {
    allowedInteractivePopGesture_ = top->allowsInteractivePopGesture();
    top->setAllowsInteractivePopGesture(false);
  }
  platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kApplyDelay, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->applyUpdate();
  });
}

}  // namespace kestroval
