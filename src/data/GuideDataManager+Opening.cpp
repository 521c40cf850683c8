#include <nlohmann/json.hpp>

#include <filesystem>
#include <string_view>

#include "data/DataController.h"
#include "data/DisplayTimeZone.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/HeldDatabaseFiles.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "data/internal/DatabaseFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace kestroval {

namespace {

void logBundledDownloadOnce(const std::string& productIdentifier, int guideId) {
  auto& services = NeighbourServices::shared();
  if (!services.isStandalone || !services.isStandalone() || !services.guideProductId) return;
  if (services.guideProductId() != productIdentifier) return;
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (defaults.boolForKey("hasLoggedBundledDownload")) return;
  defaults.setBoolForKey(true, "hasLoggedBundledDownload");
  if (services.logEvent) {
    services.logEvent("GuideDownload",
                      {{"download_method", "bundled"}, {"guide_id", guideId}, {"download_duration", "bundled"}});
  }
}

void onMainThread(const std::function<void()>& work) {
  if (!work) return;
  if (platform::RunLoop::isMainThread()) {
    work();
  } else {
    platform::dispatchMain(work);
  }
}

// Each SQLite file of the guide's folder goes through the home's database door before anything opens it:
// a pipe at a journal's name would stall the open for good, a link would have the guide's tables written
// where it leads. An attendee cache kept aside is fetched again; without a usable guide.db the guide cannot
// open.
bool guideDatabasesPassTheDoor(const std::string& productIdentifier) {
  // The guide's folder is the home's own: a link there would have every file below written where it leads.
  if (const auto folder = SQLManager::guidePathWithProductIdentifierDbFileName(productIdentifier, "guide.db")) {
    if (!internal::guideFolderPassesTheDoor(std::filesystem::path(*folder).parent_path(), productIdentifier)) return false;
  }
  for (const char* name : {"guidecache.db", "guide.db"}) {
    const auto file = SQLManager::guidePathWithProductIdentifierDbFileName(productIdentifier, name);
    if (!file) continue;
    const auto passage = internal::passDatabaseDoor(*file, productIdentifier + "/" + name);
    if (passage.unusable() && std::string_view(name) == "guide.db") return false;
  }
  return true;
}

}  // namespace

void GuideDataManager::loadGuide(const GuideSummary& guide) {
  loadGuide(guide.productIdentifier.value_or(""), guide.guideId);
}

void GuideDataManager::loadGuide(const std::string& productIdentifier, int guideId) {
  logBundledDownloadOnce(productIdentifier, guideId);
  KT_LOG("Calling load guide!!!");
  const auto databaseFile = SQLManager::guidePathWithProductIdentifierDbFileName(productIdentifier, "guide.db");
  const bool heldBefore = databaseFile && HeldDatabaseFiles::isHeld(*databaseFile);
  {
    std::lock_guard lock(mutex_);
    databaseHeld_.clear();
    databaseHoldFoundNow_ = false;
  }
  databaseUnusable_ = !guideDatabasesPassTheDoor(productIdentifier);
  if (databaseUnusable_) return;
  auto& sql = SQLManager::sharedSQLManager();
  sql.initWithGuidePid(productIdentifier);
  auto guide = sql.getGuide();
  setCurrentGuide(guide);
  if (!guide) {
    // Another program holding the guide's database leaves the guide closed without a wait: the person is
    // told so, not asked to try again at once.
    if (databaseFile && HeldDatabaseFiles::isHeld(*databaseFile)) {
      std::lock_guard lock(mutex_);
      databaseHeld_ = *databaseFile;
      databaseHoldFoundNow_ = !heldBefore;
    }
  }
  platform::Value info;
  if (guide && guide->productIdentifier) info = platform::Value{{"productID", *guide->productIdentifier}};
  platform::NotificationCenter::defaultCenter().post(kGuideLoadedNotification, nullptr, info);
  auto& services = NeighbourServices::shared();
  onMainThread(services.loadMenu);
  DisplayTimeZone::updateFormatters();
  if (services.setCrashReporterInt) services.setCrashReporterInt("Guide_ID", guideId);
}

void GuideDataManager::unloadGuide() {
  if (!guideIsLoaded()) return;
  KT_LOG("DataController - Unloading the guide!");
  setCurrentGuide(nullptr);
  SQLManager::sharedSQLManager().unloadGuide();
  DataController::sharedDataController().loadMyGuides();
  platform::NotificationCenter::defaultCenter().post(kGuideUnloadedNotification);
  DisplayTimeZone::updateFormatters();
  auto& services = NeighbourServices::shared();
  for (const auto& step : {services.removeAllGuideMenuItems, services.setupNavigationBar, services.themeStatusBarText}) {
    if (step) step();
  }
  if (services.setCrashReporterInt) services.setCrashReporterInt("Guide_ID", 0);
}

void GuideDataManager::refresh() {
  if (!guideIsLoaded()) return;
  setCurrentGuide(SQLManager::sharedSQLManager().getGuide());
}

}  // namespace kestroval
