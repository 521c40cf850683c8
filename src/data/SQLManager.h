#pragma once
// The single access point to the guide databases and the application database. Every call opens its own
// connection on the calling thread and closes it before returning. The current guide's paths and the two
// caches (tracks, menu items) are written by the guide-load thread and read anywhere, so they are kept
// under a lock and handed out as copies.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Location.h"
#include "data/Location_Metadata.h"
#include "data/Map.h"
#include "data/MapRegion.h"
#include "data/MenuItem.h"
#include "data/Options.h"
#include "data/POI.h"
#include "data/Schedule.h"
#include "data/Sponsor.h"
#include "data/Venue.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class Database;
class Guide;

class SQLManager {
 public:
  using Work = std::function<void(Database&)>;

  static SQLManager& sharedSQLManager();
  // Paths from the current guide of GuideDataManager; the caches stay absent.
  SQLManager();

  // Paths. An empty sqlPath means no guide: guide reads then read nothing and create no file.
  std::string sqlPath() const;
  std::optional<std::string> guideCachePath() const;
  std::string appSQLPath() const;
  // Documents/<pid>/<file>; none when the identifier is not a safe folder name.
  static std::optional<std::string> guidePathWithProductIdentifierDbFileName(std::string_view productId,
                                                                            std::string_view fileName);
  // Documents/<current guide>/<file>; none without a current guide.
  std::optional<std::string> pathForResource(std::string_view fileName) const;

  // Points at the guide, runs its migrations and fills both caches. An unsafe identifier clears the paths
  // and leaves empty caches.
  void initWithGuidePid(const std::string& productId);
  // Recomputes sqlPath from the current guide, migrates and refills the caches.
  void refresh();
  // Empties the caches (present but empty) and clears the guide paths.
  void unloadGuide();
  void executeTableMigrations();
  void storeTracks();
  void storeMenuItems();

  // The connection frame. The writing form opens the file read-write, creating it when missing; the
  // reading form never creates a file. Work runs even when the open failed (its statements then fail);
  // the transaction commits whatever succeeded.
  void openDBAndExecuteStatementsBeginTransaction(const std::string& path, const Work& work, bool transaction);
  void openDBAndExecuteStatements(const std::string& path, const Work& work);
  void openDBAndSelectStatements(const std::string& path, const Work& work);

  // Tracks cache: track id as decimal text -> track; none until first filled.
  std::optional<std::map<std::string, Schedule>> tracksCache() const;
  std::vector<Schedule> getTracks();

  // Guide, venue, options, sponsors, outside applications.
  std::shared_ptr<Guide> getGuide();
  std::optional<Venue> getVenue();
  std::optional<Venue> venueForGuideID(int guideId);
  std::vector<Options> getOptions();
  std::optional<std::string> getTheme() const;
  std::optional<std::string> getThemeDark() const;
  std::vector<Sponsor> getSponsors();
  // {"url", "ios_url", "name"} of the row, each absent when NULL; none without a row.
  std::optional<platform::Value> externalAppForID(int appId);

  // POIs, locations and links.
  std::vector<POI> getPOIsFromLocationID(int locationId);
  // POIs whose "|"-joined categories list holds the id as a whole entry.
  std::vector<POI> getPoisFromCategoryId(int categoryId);
  std::optional<Location> getLocationWithId(int locationId);
  // className is the record type's name ("POI", "Event"); links are stored under its lower-case form.
  std::vector<Location> getLocationsForObjectIdAndClass(int objectId, std::string_view className);
  std::vector<Location> getLocationsForEventIDWithinGuidePID(int eventId, std::string_view productId);
  std::vector<Location_Metadata> getObjectLinksFromLocation(const Location& location);
  bool hasInteractiveMaps();

  // Maps and regions.
  std::vector<Map> getMaps();
  std::vector<Map> getIndoorMaps();
  std::optional<Map> getMapWithId(int mapId);
  std::vector<Map> getMapsFromLocationID(int locationId);
  std::vector<MapRegion> getRegionsWithMapId(int mapId);
  std::optional<MapRegion> getRegionWithLocId(int locationId);

  // Menu items, from the cache.
  std::vector<MenuItem> getMenuItems();
  // Items whose parent_id equals the text; none stands for the top level (the empty text). Does not fill
  // an absent cache.
  std::vector<MenuItem> menuItemsWithParent(const std::optional<std::string>& parentId) const;
  std::vector<std::string> messagesInboxIDs() const;
  std::optional<MenuItem> menuItemForPOICategoryWithIDs(const std::vector<std::string>& ids) const;
  std::optional<MenuItem> menuItemForScheduleTrackWithIDs(const std::vector<std::string>& ids) const;

 private:
  void setGuidePaths(std::string sqlPath, std::optional<std::string> guideCachePath);
  std::shared_ptr<const std::vector<MenuItem>> menuItemsSnapshot() const;
  static std::string currentGuideProductIdentifier();

  mutable std::mutex mutex_;
  std::string sqlPath_;
  std::optional<std::string> guideCachePath_;
  std::string appSQLPath_;
  std::shared_ptr<const std::map<std::string, Schedule>> tracks_;
  std::shared_ptr<const std::vector<MenuItem>> menuItems_;
};

}  // namespace kestroval
