#include "data/PoiStoreManager.h"

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

PoiStoreManager& PoiStoreManager::sharedManager() {
  static platform::SharedSlot<PoiStoreManager> slot(
      [] { return std::shared_ptr<PoiStoreManager>(new PoiStoreManager()); });
  return slot.get();
}

PoiStoreManager::PoiStoreManager() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  std::optional<std::string> productId;
  if (guide) productId = guide->productIdentifier;
  sqlStore_ = std::make_unique<PoiSQLStore>(productId);
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {kKTUpdateManagerCompletedNotification, kApplicationDidReceiveMemoryWarningNotification,
                           kGuideLoadedNotification, kGuideUnloadedNotification}) {
    observers_.push_back(center.addObserver(name, nullptr, [this](const platform::Notification&) { cleanSearchCache(); }));
  }
}

PoiStoreManager::~PoiStoreManager() = default;

std::optional<POI> PoiStoreManager::getPoiWithId(int poiId) { return sqlStore_->getPoiWithId(poiId); }

QueryResult<platform::Value> PoiStoreManager::poiSearchForStringWithCategory(const std::string& term,
                                                                             const std::string& category) {
  return *sharedPoiSearchForStringWithCategory(term, category);
}

std::shared_ptr<const QueryResult<platform::Value>> PoiStoreManager::sharedPoiSearchForStringWithCategory(
    const std::string& term, const std::string& category) {
  Key key{sqlStore_->guideDBPath().value_or(""), category, term};
  {
    std::lock_guard lock(mutex_);
    if (auto it = searchCache_.find(key); it != searchCache_.end()) return it->second;
  }
  auto results = std::make_shared<const QueryResult<platform::Value>>(sqlStore_->poiSearchForStringWithCategory(term, category));
  // A search that failed is answered but not kept: the next one reads the file again.
  if (results->failed()) return results;
  std::lock_guard lock(mutex_);
  if (searchCache_.size() >= kMaximumCachedSearches) searchCache_.clear();
  searchCache_[key] = results;
  return results;
}

void PoiStoreManager::cleanSearchCache() {
  std::lock_guard lock(mutex_);
  searchCache_.clear();
}

size_t PoiStoreManager::cachedEntryCount() const {
  std::lock_guard lock(mutex_);
  return searchCache_.size();
}

}  // namespace kestroval
