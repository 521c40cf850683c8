#pragma once
// The POI screens' store: one POI by id and a category-limited search whose answers are kept while the
// user types. The cache belongs to one guide: it is emptied when a guide is opened or closed, after an
// update of the open guide ("kKTUpdateManagerCompletedNotification") and on memory pressure, and its
// entries carry the database they were read from, so a search that raced a guide switch is not served
// to the next guide.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/POI.h"
#include "data/PoiSQLStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace kestroval {

inline constexpr const char* kKTUpdateManagerCompletedNotification = "kKTUpdateManagerCompletedNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";

class PoiStoreManager {
 public:
  static PoiStoreManager& sharedManager();
  // Follows the current guide of this moment.
  PoiStoreManager();
  ~PoiStoreManager();
  PoiStoreManager(const PoiStoreManager&) = delete;
  PoiStoreManager& operator=(const PoiStoreManager&) = delete;

  PoiSQLStore& sqlStore() { return *sqlStore_; }
  std::optional<POI> getPoiWithId(int poiId);
  QueryResult<platform::Value> poiSearchForStringWithCategory(const std::string& term, const std::string& category);
  // The same answer as the cache holds it, not copied: a list that shows many results keeps this one.
  std::shared_ptr<const QueryResult<platform::Value>> sharedPoiSearchForStringWithCategory(const std::string& term,
                                                                                           const std::string& category);
  void cleanSearchCache();
  // Searches held in the cache.
  size_t cachedEntryCount() const;

  // More entries than this empties the cache, as the platform's cache would evict under pressure.
  static constexpr size_t kMaximumCachedSearches = 512;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;  // database, category, term

  std::unique_ptr<PoiSQLStore> sqlStore_;
  mutable std::mutex mutex_;
  std::map<Key, std::shared_ptr<const QueryResult<platform::Value>>> searchCache_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

}  // namespace kestroval
