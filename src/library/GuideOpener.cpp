#include "library/GuideOpener.h"

#include <exception>
#include <string>

#include "app/HeldFileAlert.h"
#include "app/KTAppInfo.h"
#include "app/KTAppShellParts.h"
#include "app/screens/KTNavigationBar.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/HeldDatabaseFiles.h"
#include "data/SQLManager.h"
#include "library/GuideLibraryAlerts.h"
#include "library/GuideOpeningSeams.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

// The openings whose load runs on a worker now. Main thread.
int& openingsUnderway() {
  static int count = 0;
  return count;
}

// The open guide, left for the guide list (or the single-guide build's screen that says why) when another
// program took its database: the person never sees it as empty.
void leaveOpenGuideIfHeld() {
  if (auto& leave = KTAppShellParts::shared().leaveGuideWhoseDatabaseIsHeld) leave();
}

}  // namespace

std::shared_ptr<GuideOpener> GuideOpener::create(std::function<void()> showHome) {
  return std::shared_ptr<GuideOpener>(new GuideOpener(std::move(showHome)));
}

GuideOpener::~GuideOpener() {
  if (!overlay_) return;
  overlay_->setDelegate({});
  --openingsUnderway();
}

bool GuideOpener::openGuideOverView(const std::shared_ptr<GuideSummary>& guide,
                                    const std::shared_ptr<platform::View>& host,
                                    std::shared_ptr<platform::ViewController>& storeNavigationController) {
  if (!guide || !host || overlay_ || guide->isDownloading()) return false;
  if (KTAppInfo::applicationVersion() < guide->minAppVersion) {
    platform::AlertView::create(platform::localizedString("APP_UPDATE_TITLE"),
                                platform::localizedString("APP_UPDATE_MSG_VERBOSE"), {}, platform::localizedString("CLOSE"))
        ->show();
    return false;
  }
  if (!GuideOpeningSeams::gutsExist(guide->productIdentifier.value_or(""))) {
    auto& seams = GuideOpeningSeams::shared();
    if (!storeNavigationController && seams.makeStoreNavigationController) {
      storeNavigationController = seams.makeStoreNavigationController();
    }
    if (seams.reconstructGuideWithStoreNavigationController) {
      seams.reconstructGuideWithStoreNavigationController(guide, storeNavigationController);
    } else {
      // A tap never goes unanswered: the person can delete the guide and download it again.
      KT_LOG("guide " + guide->description() + " lacks its files and nothing can rebuild it");
      showInvalidGuideBundleAlert(1);
    }
    return false;
  }
  startLoadingGuide(guide, host);
  return true;
}

void GuideOpener::startLoadingGuide(const std::shared_ptr<GuideSummary>& guide,
                                    const std::shared_ptr<platform::View>& host) {
  overlay_ = platform::ProgressOverlay::create(host->bounds());
  ++openingsUnderway();
  host->addSubview(overlay_);
  overlay_->setDelegate(std::static_pointer_cast<platform::ProgressOverlayDelegate>(shared_from_this()));
  overlay_->setLabelText(platform::localizedString("LOADING"));
  overlay_->setSquare(true);
  auto failed = std::make_shared<std::atomic<bool>>(false);
  loadFailed_ = failed;
  overlay_->showWhileExecuting(
      [guide, failed] {
        // The load may throw on this worker thread; the user is told once the overlay is gone.
        try {
          GuideDataManager::sharedGuideDataManager().loadGuide(*guide);
        } catch (const std::exception& error) {
          KT_LOG("loading guide " + guide->description() + " failed: " + error.what());
          failed->store(true);
        } catch (...) {
          KT_LOG("loading guide " + guide->description() + " failed");
          failed->store(true);
        }
      },
      true);
}

void GuideOpener::hudWasHidden(platform::ProgressOverlay& overlay) {
  if (overlay_.get() != &overlay) return;
  overlay_->removeFromSuperview();
  overlay_.reset();
  --openingsUnderway();
  const bool failed = loadFailed_ && loadFailed_->load();
  loadFailed_.reset();
  auto& manager = GuideDataManager::sharedGuideDataManager();
  if (failed || !manager.guideIsLoaded()) {
    // A load that broke half way must not leave a guide open behind the list.
    if (manager.guideIsLoaded()) manager.unloadGuide();
    showLoadFailure();
    return;
  }
  if (showHome_) showHome_();
  // Another program may have taken the guide's database after the load read its record.
  leaveOpenGuideIfHeld();
}

std::string GuideOpener::loadFailureTitle() {
  const auto held = GuideDataManager::sharedGuideDataManager().lastLoadFoundDatabaseHeld();
  return held.empty() ? platform::localizedString("GUIDE_LOAD_FAILED_TITLE") : HeldFileAlert::titleFor(held);
}

std::string GuideOpener::loadFailureMessage() {
  auto& manager = GuideDataManager::sharedGuideDataManager();
  if (const auto held = manager.lastLoadFoundDatabaseHeld(); !held.empty()) return HeldFileAlert::messageFor(held);
  std::string message = "GUIDE_LOAD_FAILED_MSG";
  if (manager.lastLoadFoundDatabaseUnusable()) {
    message = KTAppInfo::isStandalone() ? "GUIDE_DATA_UNREADABLE_SINGLE_MSG" : "GUIDE_DATA_UNREADABLE_MSG";
  }
  return platform::localizedString(message);
}

std::string GuideOpener::heldDatabaseOfOpenGuide() {
  auto open = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!open || !open->productIdentifier) return {};
  auto database = SQLManager::guidePathWithProductIdentifierDbFileName(*open->productIdentifier, "guide.db");
  return database && HeldDatabaseFiles::isHeld(*database) ? *database : std::string();
}

bool GuideOpener::anOpeningRuns() { return openingsUnderway() > 0; }

void GuideOpener::showLoadFailure() {
  // Another program holds the guide's database: trying again at once would meet the same hold. When this
  // load found the hold, the person has been told already (and may have answered it by now).
  auto& manager = GuideDataManager::sharedGuideDataManager();
  if (const auto held = manager.lastLoadFoundDatabaseHeld(); !held.empty()) {
    if (!manager.lastLoadFirstFoundTheHold()) HeldFileAlert::show(held);
    return;
  }
  platform::AlertView::create(platform::localizedString("GUIDE_LOAD_FAILED_TITLE"), loadFailureMessage(), {},
                              platform::localizedString("CLOSE"))
      ->show();
}

void GuideOpener::startOpenGuidesUpdaters() {
  if (!GuideDataManager::sharedGuideDataManager().guideIsLoaded()) return;
  auto& data = DataController::sharedDataController();
  data.startUpdater();
  data.startMessageUpdater();
}

void GuideOpener::pushHomeInsideFlip(const std::shared_ptr<platform::View>& flipped, std::function<void()> push) {
  auto startUpdaters = [](bool) { startOpenGuidesUpdaters(); };
  if (!flipped) {
    push();
    startUpdaters(true);
    return;
  }
  platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
      flipped, kFlipDuration, platform::AnimationOptions::TransitionFlipFromRight, push, startUpdaters);
}

void GuideOpener::closeOpenGuide(const std::shared_ptr<platform::NavigationController>& nav) {
  DataController::sharedDataController().stopAllUpdaters();
  GuideDataManager::sharedGuideDataManager().unloadGuide();
  if (nav) {
    if (auto bar = std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar())) bar->resetProgressBar();
  }
  KTThemeManager::sharedManager().resetGuideTheme();
}

}  // namespace kestroval
