#include "data/DataController.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/DisplayTimeZone.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideHistory.h"
#include "data/GuideSummary.h"
#include "data/OVTaskManager.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "data/internal/ResourceZip.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

int applicationVersion() {
  auto& services = NeighbourServices::shared();
  if (services.applicationVersion) return services.applicationVersion();
  return static_cast<int>(platform::integerValue(platform::Bundle::mainBundle().objectForInfoDictionaryKey("KTVersionCode")));
}

std::shared_ptr<GuideTimerService> timerFor(const std::map<std::string, std::shared_ptr<GuideTimerService>>& timers,
                                            const std::string& productId) {
  auto it = timers.find(productId);
  return it == timers.end() ? nullptr : it->second;
}

std::optional<std::string> currentGuideProductIdentifier() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return std::nullopt;
  return guide->productIdentifier;
}

// Whether anything at all is at a place, a link that leads nowhere included: the reader then decides
// whether what is there may be read.
bool somethingAt(const std::filesystem::path& place) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(place, ec));
}

platform::Value newSettings() { return platform::Value{{"installId", platform::newUUIDHexString()}}; }

}  // namespace

DataController& DataController::sharedDataController() {
  static platform::SharedSlot<DataController> slot([] { return std::shared_ptr<DataController>(loadQuietly()); });
  auto& controller = slot.get();
  // Posted here rather than while the instance is being made: an observer that asks for the shared
  // instance would otherwise wait for its own creation forever.
  if (controller.guidesChangeNoticePending_.exchange(false)) {
    platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification);
  }
  return controller;
}

DataController::DataController() = default;
DataController::~DataController() = default;

std::string DataController::getArchivePath() { return (platform::Sandbox::documents() / "DataController.archive").string(); }
std::string DataController::legacyArchivePath() { return (platform::Sandbox::documents() / "Orvelist.archive").string(); }
std::string DataController::guideDirectory() { return platform::Sandbox::documents().string(); }

std::optional<std::string> DataController::directoryPathForGuide(const std::string& productId) {
  if (!platform::isSafeIdentifier(productId)) return std::nullopt;
  return (platform::Sandbox::documents() / productId).string();
}

std::string DataController::getAppDBPath() { return SQLManager::sharedSQLManager().appSQLPath(); }

std::optional<std::string> DataController::pathForResource(const std::string& fileName) {
  return SQLManager::sharedSQLManager().pathForResource(fileName);
}

std::unique_ptr<DataController> DataController::load() {
  auto controller = loadQuietly();
  controller->guidesChangeNoticePending_ = false;
  platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification);
  return controller;
}

std::unique_ptr<DataController> DataController::loadQuietly() {
  std::unique_ptr<DataController> controller(new DataController());
  std::optional<platform::Value> root;
  if (somethingAt(getArchivePath())) {
    root = platform::KeyedArchive::unarchiveObjectWithFile(getArchivePath());
    // An unreadable archive must not keep the application from coming up: start afresh below.
    if (!root) KT_LOG("DataController.archive cannot be read; starting with a new one");
  }
  if (!root && somethingAt(legacyArchivePath())) root = platform::KeyedArchive::unarchiveObjectWithFile(legacyArchivePath());
  if (root && root->is_object()) {
    controller->readArchive(*root);
  } else {
    KT_LOG("data controller being init");
    controller->settings_ = newSettings();
    controller->attendanceManager_ = platform::Value::object();
    controller->taskManager_ = std::make_shared<OVTaskManager>();
    controller->archive();
  }
  controller->postInit();
  return controller;
}

void DataController::readArchive(const platform::Value& root) {
  auto take = [&](const char* key) {
    auto it = root.find(key);
    return it != root.end() && it->is_object() ? *it : platform::Value::object();
  };
  attendanceManager_ = take("attendanceManager");
  taskManager_ = OVTaskManager::initWithCoder(take("taskManager"));
  settings_ = take("settings");
  auto id = settings_.find("installId");
  if (id == settings_.end() || !id->is_string() || id->get<std::string>().empty()) settings_ = newSettings();
  auto version = root.find("achiveVersion");
  if (version == root.end()) {
    disableBackupOnAllGuides();
  } else if (platform::integerValue(*version) != applicationVersion()) {
    // Nothing to upgrade between versioned archives.
  }
}

void DataController::postInit() {
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {"OVTasksChangedNotification", "OVAttendanceChangedNotification"}) {
    observers_.push_back(center.addObserver(name, nullptr, [this](const platform::Notification&) { archive(); }));
  }
  scanGuideFolders();
  guidesChangeNoticePending_ = true;
}

platform::Value DataController::archiveRoot() const {
  std::lock_guard lock(mutex_);
  platform::Value root = platform::Value::object();
  root["achiveVersion"] = applicationVersion();
  root["attendanceManager"] = attendanceManager_;
  root["taskManager"] = taskManager_->encodeWithCoder();
  root["settings"] = settings_;
  return root;
}

bool DataController::archive() {
  KT_LOG("Saving archive...");
  bool saved = platform::KeyedArchive::archiveRootObjectToFile(archiveRoot(), getArchivePath());
  if (saved) KT_LOG("DataController - Archive saved!");
  return saved;
}

std::string DataController::uniqueId() const {
  std::lock_guard lock(mutex_);
  return platform::stringForKey(settings_, "installId");
}

platform::Value DataController::attendanceManager() const {
  std::lock_guard lock(mutex_);
  return attendanceManager_;
}

void DataController::setAttendanceManager(platform::Value archived) {
  std::lock_guard lock(mutex_);
  attendanceManager_ = archived.is_object() ? std::move(archived) : platform::Value::object();
}

std::shared_ptr<OVTaskManager> DataController::taskManager() const {
  std::lock_guard lock(mutex_);
  return taskManager_;
}

std::vector<std::shared_ptr<GuideSummary>> DataController::myGuides() const {
  std::lock_guard lock(mutex_);
  return myGuides_;
}

void DataController::sortGuides() {
  std::stable_sort(myGuides_.begin(), myGuides_.end(), [](const auto& a, const auto& b) {
    return platform::lowercaseString(a->name.value_or("")) < platform::lowercaseString(b->name.value_or(""));
  });
}

void DataController::loadMyGuides() {
  scanGuideFolders();
  platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification);
}

void DataController::scanGuideFolders() {
  std::vector<std::shared_ptr<GuideSummary>> found;
  auto& files = platform::FileManager::defaultManager();
  auto documents = platform::Sandbox::documents();
  for (const auto& name : files.contentsOfDirectoryAtPath(documents).value_or(std::vector<std::string>{})) {
    auto summaryPath = documents / name / "summary.xml";
    if (!platform::isSafeIdentifier(name) || !somethingAt(summaryPath)) continue;
    auto summary = GuideSummary::initByParsingURLString(summaryPath.string());
    if (!summary) {
      KT_LOG("Exception loading a guide!");
      continue;
    }
    summary->productIdentifier = name;
    found.push_back(std::move(summary));
  }
  {
    std::lock_guard lock(mutex_);
    std::erase_if(myGuides_, [](const auto& summary) { return !summary->isDownloading(); });
    myGuides_.insert(myGuides_.end(), found.begin(), found.end());
    sortGuides();
  }
}

bool DataController::attemptToAddGuideFromStore(std::shared_ptr<GuideSummary> summary) {
  if (!summary || !summary->productIdentifier || !platform::isSafeIdentifier(*summary->productIdentifier)) {
    KT_LOG("refusing a guide whose product identifier is not a folder name");
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(myGuides_.begin(), myGuides_.end(),
                             [&](const auto& s) { return s->productIdentifier == summary->productIdentifier; });
    if (same != myGuides_.end()) {
      if ((*same)->isDownloading()) return false;
      myGuides_.erase(same);
    }
    myGuides_.push_back(summary);
    sortGuides();
  }
  platform::Value info;
  if (summary->name) info = platform::Value{{"name", *summary->name}};
  platform::NotificationCenter::defaultCenter().post(kGuidesDidChangeNotification, nullptr, info);
  return true;
}

void DataController::completeGuideDownload(const std::shared_ptr<GuideSummary>& summary) {
  if (!summary) return;
  setupMyScheduleNotificationsForGuideID(summary->guideId);
  loadGuide(summary);
}

void DataController::removeObjectFromMyGuides(const std::shared_ptr<GuideSummary>& summary) {
  std::lock_guard lock(mutex_);
  std::erase(myGuides_, summary);
}

void DataController::loadGuide(const std::shared_ptr<GuideSummary>& summary) {
  if (!summary || !summary->productIdentifier) return;
  auto folder = directoryPathForGuide(*summary->productIdentifier);
  if (!folder) return;
  auto fresh = GuideSummary::initByParsingURLString(*folder + "/summary.xml");
  if (!fresh) {
    KT_LOG("Exception loading a guide!");
    return;
  }
  fresh->productIdentifier = summary->productIdentifier;
  std::lock_guard lock(mutex_);
  for (auto& entry : myGuides_) {
    if (entry->productIdentifier == fresh->productIdentifier) {
      entry = fresh;
      return;
    }
  }
}

void DataController::loadGuideWithProdID(const std::string& productId) {
  auto summary = std::make_shared<GuideSummary>();
  summary->productIdentifier = productId;
  loadGuide(summary);
}

void DataController::setupMyScheduleNotificationsForGuideID(int guideId) {
  auto& hook = NeighbourServices::shared().setupMyScheduleNotificationsForGuideID;
  if (hook) hook(guideId);
}

std::shared_ptr<GuideSummary> DataController::guideForId(int guideId) const {
  {
    std::lock_guard lock(mutex_);
    for (const auto& summary : myGuides_) {
      if (summary->guideId == guideId) return summary;
    }
  }
  KT_LOG(platform::stringWithFormat("Failed to find convention id: %d.  It may have been deleted improperly?!", guideId));
  return nullptr;
}

std::shared_ptr<GuideSummary> DataController::guideForProdId(const std::string& productId) const {
  {
    std::lock_guard lock(mutex_);
    for (const auto& summary : myGuides_) {
      if (summary->productIdentifier == productId) return summary;
    }
  }
  KT_LOG(platform::stringWithFormat("Failed to find convention id: %s.  It may have been deleted improperly?!",
                                    productId.c_str()));
  return nullptr;
}

void DataController::destroyGuideAtIndex(size_t index) {
  std::shared_ptr<GuideSummary> summary;
  {
    std::lock_guard lock(mutex_);
    if (index >= myGuides_.size()) return;
    summary = myGuides_[index];
  }
  KT_LOG("destroying guide.");
  StorageArchive::clearArchiveFor(summary->productIdentifier);
  GuideHistory::setOpenedGuideWithID(false, summary->guideIDString());
  // The identifier names the folder that is removed with everything in it: an empty one, "." or ".."
  // would name Documents or the home itself, so such a name never reaches the file system.
  if (auto folder = directoryPathForGuide(summary->productIdentifier.value_or(""))) {
    platform::FileManager::defaultManager().removeItemAtPath(*folder);
  } else {
    KT_LOG("not removing the folder of a guide whose product identifier is not a folder name");
  }
  auto& services = NeighbourServices::shared();
  if (services.removeAllAlertsForConvention) services.removeAllAlertsForConvention(summary->guideId);
  if (services.unsubscribeToPushNotificationsForGuideID) services.unsubscribeToPushNotificationsForGuideID(summary->guideId);
  if (services.removeFromFirstTimeSubscribedForGuide) services.removeFromFirstTimeSubscribedForGuide(summary->guideId);
  if (services.removeAttendeeSyncTimestampForGuide) services.removeAttendeeSyncTimestampForGuide(summary->guideIDString());
  SQLManager::sharedSQLManager().deleteMessagesForGuideID(summary->guideId);
  {
    std::lock_guard lock(mutex_);
    std::erase(myGuides_, summary);
  }
  KT_LOG("destroying guide.....");
}

void DataController::destroyGuide(const std::shared_ptr<GuideSummary>& summary) {
  std::optional<size_t> index;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(myGuides_.begin(), myGuides_.end(), summary);
    if (it != myGuides_.end()) index = static_cast<size_t>(it - myGuides_.begin());
  }
  if (!index) {
    KT_LOG("Something went wrong when deleting the guide");
    return;
  }
  destroyGuideAtIndex(*index);
}

void DataController::downloadGuide(const GuideSummary& catalogGuide) {
  KT_LOG("downloading guide...");
  auto& make = NeighbourServices::shared().initGuideSummaryWithGuide;
  auto summary = make ? make(catalogGuide) : nullptr;
  if (!summary) return;
  summary->downloadItem();
  attemptToAddGuideFromStore(std::move(summary));
}

void DataController::updateGuideCacheDB() {
  auto cache = pathForResource("guidecache.db");
  if (!cache) return;
  // Only a guide that is installed gets its cache: a folder is never made for a guide that is not there.
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::path(*cache).parent_path(), error)) return;
  internal::extractResourceZipIfMissing(*cache, "guidecache", true);
}

void DataController::startUpdater() { startUpdaterAndShowUpdate(false); }

void DataController::startUpdaterAndShowUpdate(bool show) {
  auto productId = currentGuideProductIdentifier();
  if (!productId) return;
  std::shared_ptr<GuideTimerService> updater;
  {
    std::lock_guard lock(mutex_);
    updater = timerFor(updaters_, *productId);
  }
  if (!updater) {
    auto& make = NeighbourServices::shared().makeUpdateManager;
    if (!make) return;
    updater = make(*productId);
    if (!updater) return;
    updater->startTimer();
    std::lock_guard lock(mutex_);
    updaters_[*productId] = updater;
    return;
  }
  if (updater->isCurrentlyUpdating()) {
    updater->setPercentage(updater->currentPercentage());
    return;
  }
  KT_LOG("DataController - timer is not valid OR the updater is currently updating OR the updater has no connection.");
  if (show) {
    KT_LOG("showing update");
    updater->manualUpdateCheck();
  } else {
    updater->startTimer();
  }
}

std::shared_ptr<GuideTimerService> DataController::getUpdateManager() const {
  auto productId = currentGuideProductIdentifier();
  if (!productId) return nullptr;
  std::lock_guard lock(mutex_);
  return timerFor(updaters_, *productId);
}

void DataController::stopAllUpdaters() {
  KT_LOG("DataController - stopping all updater timers");
  std::vector<std::shared_ptr<GuideTimerService>> all;
  {
    std::lock_guard lock(mutex_);
    for (auto& [_, updater] : updaters_) all.push_back(updater);
    for (auto& [_, poller] : messageUpdaters_) all.push_back(poller);
  }
  for (auto& timer : all) timer->stopTimer();
}

void DataController::startMessageUpdater() {
  auto productId = currentGuideProductIdentifier();
  if (!productId || SQLManager::sharedSQLManager().messagesInboxIDs().empty()) return;
  std::shared_ptr<GuideTimerService> poller;
  {
    std::lock_guard lock(mutex_);
    poller = timerFor(messageUpdaters_, *productId);
  }
  if (!poller) {
    auto& make = NeighbourServices::shared().makeMessagesUpdateManager;
    if (!make || !(poller = make(*productId))) return;
    std::lock_guard lock(mutex_);
    messageUpdaters_[*productId] = poller;
  }
  poller->startTimer();
}

void DataController::resetMessageUpdater() {
  if (auto productId = currentGuideProductIdentifier()) {
    std::shared_ptr<GuideTimerService> poller;
    {
      std::lock_guard lock(mutex_);
      poller = timerFor(messageUpdaters_, *productId);
    }
    if (poller) poller->stopTimer();
  }
  startMessageUpdater();
}

std::shared_ptr<GuideTimerService> DataController::messageUpdater(const std::string& productId) const {
  std::lock_guard lock(mutex_);
  return timerFor(messageUpdaters_, productId);
}

void DataController::refresh() {
  SQLManager::sharedSQLManager().refresh();
  GuideDataManager::sharedGuideDataManager().refresh();
  DisplayTimeZone::updateFormatters();
}

bool DataController::addSkipBackupAttributeToItemAtPath(const std::string& path) {
  return platform::FileManager::defaultManager().setExcludedFromBackup(path, true);
}

void DataController::disableBackupOnAllGuides() {
  auto documents = platform::Sandbox::documents();
  auto names = platform::FileManager::defaultManager().contentsOfDirectoryAtPath(documents);
  for (const auto& name : names.value_or(std::vector<std::string>{})) {
    // Guides' folders only: never what a link there leads to, nor what was kept aside.
    std::error_code ec;
    if (platform::isSafeIdentifier(name) && std::filesystem::is_directory(std::filesystem::symlink_status(documents / name, ec)))
      addSkipBackupAttributeToItemAtPath((documents / name).string());
  }
}

}  // namespace kestroval
