#include "data/SQLManager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideMigrations.h"
#include "data/ResultSet.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

template <class Record>
std::vector<Record> readAll(Database& db, std::string_view sql, const SQLArguments& arguments = {}) {
  std::vector<Record> records;
  auto rows = db.executeQuery(sql, arguments);
  if (!rows) return records;
  while (rows->next()) records.push_back(Record::modelFromResultSet(*rows));
  return records;
}

template <class Record>
std::optional<Record> readFirst(Database& db, std::string_view sql, const SQLArguments& arguments = {}) {
  auto rows = db.executeQuery(sql, arguments);
  if (!rows || !rows->next()) return std::nullopt;
  return Record::modelFromResultSet(*rows);
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

}  // namespace

SQLManager& SQLManager::sharedSQLManager() {
  static platform::SharedSlot<SQLManager> slot([] { return std::shared_ptr<SQLManager>(new SQLManager()); });
  return slot.get();
}

SQLManager::SQLManager() {
  auto pid = currentGuideProductIdentifier();
  sqlPath_ = guidePathWithProductIdentifierDbFileName(pid, "guide.db").value_or("");
  appSQLPath_ = (platform::Sandbox::documents() / "app.db").string();
}

std::string SQLManager::currentGuideProductIdentifier() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide && guide->productIdentifier ? *guide->productIdentifier : std::string();
}

std::string SQLManager::sqlPath() const {
  std::lock_guard lock(mutex_);
  return sqlPath_;
}

std::optional<std::string> SQLManager::guideCachePath() const {
  std::lock_guard lock(mutex_);
  return guideCachePath_;
}

std::string SQLManager::appSQLPath() const {
  // Follows the home, which tests point at a fresh folder each.
  return (platform::Sandbox::documents() / "app.db").string();
}

std::optional<std::string> SQLManager::guidePathWithProductIdentifierDbFileName(std::string_view productId,
                                                                               std::string_view fileName) {
  if (!platform::isSafeIdentifier(productId)) return std::nullopt;
  auto folder = platform::Sandbox::documents() / std::string(productId);
  auto path = platform::joinUnder(folder, fileName);
  if (!path) return std::nullopt;
  return path->string();
}

std::optional<std::string> SQLManager::pathForResource(std::string_view fileName) const {
  return guidePathWithProductIdentifierDbFileName(currentGuideProductIdentifier(), fileName);
}

void SQLManager::setGuidePaths(std::string sqlPath, std::optional<std::string> guideCachePath) {
  std::lock_guard lock(mutex_);
  sqlPath_ = std::move(sqlPath);
  guideCachePath_ = std::move(guideCachePath);
}

void SQLManager::initWithGuidePid(const std::string& productId) {
  auto database = guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!database) KT_LOG("refusing a product identifier that is not a folder name");
  setGuidePaths(database.value_or(""), guidePathWithProductIdentifierDbFileName(productId, "guidecache.db"));
  executeTableMigrations();
  storeTracks();
  storeMenuItems();
}

void SQLManager::refresh() {
  auto database = guidePathWithProductIdentifierDbFileName(currentGuideProductIdentifier(), "guide.db");
  {
    std::lock_guard lock(mutex_);
    sqlPath_ = database.value_or("");
  }
  executeTableMigrations();
  storeTracks();
  storeMenuItems();
}

void SQLManager::unloadGuide() {
  std::lock_guard lock(mutex_);
  tracks_ = std::make_shared<const std::map<std::string, Schedule>>();
  menuItems_ = std::make_shared<const std::vector<MenuItem>>();
  sqlPath_.clear();
  guideCachePath_.reset();
}

void SQLManager::executeTableMigrations() {
  auto path = sqlPath();
  std::error_code error;
  // The migration runner creates a missing file; a guide that is not installed must not get one.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
  SchemaMigrationManager::executeForDatabasePathWithMigrations(path, guideMigrations());
}

void SQLManager::storeTracks() {
  auto tracks = std::make_shared<std::map<std::string, Schedule>>();
  for (auto& track : getTracks()) tracks->emplace(std::to_string(track.id), std::move(track));  // first one wins
  std::string cacheDescription = "{";
  for (const auto& [id, track] : *tracks) cacheDescription += " " + id + " = \"" + track.description() + "\";";
  cacheDescription += " }";
  KT_LOG(platform::stringWithFormat("finished storing tracks: %s", cacheDescription.c_str()));
  std::lock_guard lock(mutex_);
  tracks_ = std::move(tracks);
}

void SQLManager::storeMenuItems() {
  std::vector<MenuItem> items;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    items = readAll<MenuItem>(db, "SELECT * FROM kestroval_menuitem ORDER BY rank");
  });
  // Readers on other threads share these records, so their lazily made link parts are made now.
  for (const auto& item : items) item.prepareLink();
  auto snapshot = std::make_shared<const std::vector<MenuItem>>(std::move(items));
  std::lock_guard lock(mutex_);
  menuItems_ = std::move(snapshot);
}

void SQLManager::openDBAndExecuteStatementsBeginTransaction(const std::string& path, const Work& work,
                                                            bool transaction) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadWriteCreate)) KT_LOG("something wrong with opening the database");
  db.executeUpdate("PRAGMA foreign_keys = ON");
  if (transaction) {
    db.beginTransaction();
    work(db);
    db.commit();
  } else {
    work(db);
  }
  db.close();
}

void SQLManager::openDBAndExecuteStatements(const std::string& path, const Work& work) {
  openDBAndExecuteStatementsBeginTransaction(path, work, true);
}

void SQLManager::openDBAndSelectStatements(const std::string& path, const Work& work) {
  Database db(path);
  // Reads never create a file: a missing database reads as empty.
  if (!db.open(Database::OpenMode::ReadWrite)) KT_LOG("something wrong with opening the database");
  db.executeUpdate("PRAGMA foreign_keys = ON");
  work(db);
  db.close();
}

std::optional<std::map<std::string, Schedule>> SQLManager::tracksCache() const {
  std::lock_guard lock(mutex_);
  if (!tracks_) return std::nullopt;
  return *tracks_;
}

std::vector<Schedule> SQLManager::getTracks() {
  std::vector<Schedule> tracks;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    tracks = readAll<Schedule>(db, "SELECT * FROM kestroval_schedule");
  });
  return tracks;
}

std::shared_ptr<Guide> SQLManager::getGuide() {
  std::shared_ptr<Guide> guide;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT * FROM kestroval_guide");
    if (rows && rows->next()) guide = Guide::modelFromResultSet(*rows);
  });
  return guide;
}

std::optional<Venue> SQLManager::getVenue() {
  std::optional<Venue> venue;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { venue = readFirst<Venue>(db, "SELECT * FROM kestroval_venue"); });
  return venue;
}

std::optional<Venue> SQLManager::venueForGuideID(int guideId) {
  std::optional<Venue> venue;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    venue = readFirst<Venue>(db, "SELECT * FROM kestroval_venue WHERE guide_id = ?", {guideId});
  });
  return venue;
}

std::vector<Options> SQLManager::getOptions() {
  std::vector<Options> options;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { options = readAll<Options>(db, "SELECT * FROM kestroval_options"); });
  return options;
}

std::optional<std::string> SQLManager::getTheme() const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->theme() : std::nullopt;
}

std::optional<std::string> SQLManager::getThemeDark() const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->themeDark() : std::nullopt;
}

std::vector<Sponsor> SQLManager::getSponsors() {
  std::vector<Sponsor> sponsors;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { sponsors = readAll<Sponsor>(db, "SELECT * FROM kestroval_sponsor"); });
  return sponsors;
}

std::optional<platform::Value> SQLManager::externalAppForID(int appId) {
  std::optional<platform::Value> app;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT url, iOS_url, name FROM kestroval_externalapp WHERE id = ?", {appId});
    if (!rows || !rows->next()) return;
    platform::Value dict = platform::Value::object();
    if (auto v = rows->stringForColumn("url")) dict["url"] = *v;
    if (auto v = rows->stringForColumn("iOS_url")) dict["ios_url"] = *v;
    if (auto v = rows->stringForColumn("name")) dict["name"] = *v;
    app = std::move(dict);
  });
  return app;
}

std::vector<POI> SQLManager::getPOIsFromLocationID(int locationId) {
  std::vector<POI> pois;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    pois = readAll<POI>(db,
                        "SELECT p.id, p.name, p.description, p.image, p.label, p.guide_id, p.import_id, p.deleted, "
                        "p.last_updated, p.rank, p.links, p.categories, p.allowRating, p.addToDo, p.link_image, "
                        "p.subimage FROM kestroval_poi p JOIN kestroval_location_metadata m ON p.id = m.obj_id "
                        "WHERE m.obj_type = ? AND m.loc_id = ?",
                        {"poi", locationId});
  });
  return pois;
}

std::vector<POI> SQLManager::getPoisFromCategoryId(int categoryId) {
  std::vector<POI> pois;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    // A POI in several categories keeps them as "3|12|40": match the id as one whole entry of that list.
    pois = readAll<POI>(db, "SELECT * FROM kestroval_poi WHERE instr('|' || categories || '|', '|' || ? || '|') > 0",
                        {std::to_string(categoryId)});
  });
  return pois;
}

std::optional<Location> SQLManager::getLocationWithId(int locationId) {
  std::optional<Location> location;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    location = readFirst<Location>(db, "SELECT * FROM kestroval_location WHERE id = ?", {locationId});
  });
  return location;
}

namespace {
constexpr const char* kLocationsForObject =
    "SELECT l.id, l.guide_id, l.import_id, l.name, l.description, l.image, l.mapRef, l.longitude, l.latitude, "
    "l.venue_id, l.locType, l.deleted, l.last_updated FROM kestroval_location l "
    "JOIN kestroval_location_metadata m ON l.id = m.loc_id WHERE m.obj_type = ? AND m.obj_id = ?";
}

std::vector<Location> SQLManager::getLocationsForObjectIdAndClass(int objectId, std::string_view className) {
  std::vector<Location> locations;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    locations = readAll<Location>(db, kLocationsForObject, {lowercase(className), objectId});
  });
  return locations;
}

std::vector<Location> SQLManager::getLocationsForEventIDWithinGuidePID(int eventId, std::string_view productId) {
  std::vector<Location> locations;
  auto path = guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!path) return locations;
  openDBAndSelectStatements(*path, [&](Database& db) {
    locations = readAll<Location>(db, kLocationsForObject, {"event", eventId});
  });
  return locations;
}

std::vector<Location_Metadata> SQLManager::getObjectLinksFromLocation(const Location& location) {
  std::vector<Location_Metadata> links;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    links = readAll<Location_Metadata>(db,
                                       "SELECT id, loc_id, obj_id, name, url FROM kestroval_location_metadata "
                                       "WHERE loc_id = ? AND url IS NOT NULL AND url != ''",
                                       {location.id});
  });
  return links;
}

bool SQLManager::hasInteractiveMaps() {
  int count = 0;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT count(*) FROM kestroval_location WHERE locType = ? OR locType = ?",
                                {"gmaps", "kt-interactive"});
    if (rows && rows->next()) count = rows->intForColumnIndex(0);
  });
  return count > 0;
}

std::vector<Map> SQLManager::getMaps() {
  std::vector<Map> maps;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { maps = readAll<Map>(db, "SELECT * FROM kestroval_map ORDER BY rank"); });
  return maps;
}

std::vector<Map> SQLManager::getIndoorMaps() {
  std::vector<Map> maps;
  Database db(sqlPath());
  if (!db.open(Database::OpenMode::ReadWrite)) {
    KT_LOG("something wrong with opening the database");
    return maps;
  }
  return readAll<Map>(db,
                      "SELECT DISTINCT id, guide_id, name, import_id, rank, description, mapType, image, source, "
                      "deleted, last_updated FROM kestroval_map ORDER BY rank");
}

std::optional<Map> SQLManager::getMapWithId(int mapId) {
  std::optional<Map> map;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { map = readFirst<Map>(db, "SELECT * FROM kestroval_map WHERE id = ?", {mapId}); });
  return map;
}

std::vector<Map> SQLManager::getMapsFromLocationID(int locationId) {
  std::vector<Map> maps;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    maps = readAll<Map>(db,
                        "SELECT p.id, p.name, p.description, p.image, p.guide_id, p.import_id, p.deleted, "
                        "p.last_updated, p.mapType, p.source, p.rank FROM kestroval_map p "
                        "JOIN kestroval_location_metadata m ON p.id = m.obj_id WHERE m.obj_type = ? AND m.loc_id = ?",
                        {"map", locationId});
  });
  return maps;
}

std::vector<MapRegion> SQLManager::getRegionsWithMapId(int mapId) {
  std::vector<MapRegion> regions;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    regions = readAll<MapRegion>(db, "SELECT * FROM kestroval_mapregion WHERE map_id = ?", {mapId});
  });
  return regions;
}

std::optional<MapRegion> SQLManager::getRegionWithLocId(int locationId) {
  std::optional<MapRegion> region;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    region = readFirst<MapRegion>(db, "SELECT * FROM kestroval_mapregion WHERE location_id = ?", {locationId});
  });
  return region;
}

std::shared_ptr<const std::vector<MenuItem>> SQLManager::menuItemsSnapshot() const {
  std::lock_guard lock(mutex_);
  return menuItems_;
}

std::vector<MenuItem> SQLManager::getMenuItems() {
  auto items = menuItemsSnapshot();
  if (!items) {
    storeMenuItems();
    items = menuItemsSnapshot();
  }
  return items ? *items : std::vector<MenuItem>{};
}

std::vector<MenuItem> SQLManager::menuItemsWithParent(const std::optional<std::string>& parentId) const {
  std::vector<MenuItem> children;
  auto items = menuItemsSnapshot();
  if (!items) return children;
  std::string wanted = parentId.value_or("");
  for (const auto& item : *items) {
    if (item.parent_id == wanted) children.push_back(item);
  }
  return children;
}

std::vector<std::string> SQLManager::messagesInboxIDs() const {
  std::vector<std::string> ids;
  auto items = menuItemsSnapshot();
  if (!items) return ids;
  for (const auto& item : *items) {
    if (item.purpose != "Messages") continue;
    if (auto inbox = item.getValueForParam("i")) ids.push_back(*inbox);
  }
  return ids;
}

std::optional<MenuItem> SQLManager::menuItemForPOICategoryWithIDs(const std::vector<std::string>& ids) const {
  auto items = menuItemsSnapshot();
  if (!items) return std::nullopt;
  for (const auto& id : ids) {
    for (const auto& item : *items) {
      if (item.menuType() != "pois") continue;
      if (id == "allPois" ? !item.params().contains("category") : item.category() == id) return item;
    }
  }
  return std::nullopt;
}

std::optional<MenuItem> SQLManager::menuItemForScheduleTrackWithIDs(const std::vector<std::string>& ids) const {
  auto items = menuItemsSnapshot();
  if (!items) return std::nullopt;
  std::optional<MenuItem> fallback;
  for (const auto& id : ids) {
    for (const auto& item : *items) {
      auto type = item.menuType();
      if (type != "schedule" && type != "calendar") continue;
      if (item.track() == id) return item;
      // A schedule of all tracks: the last such item seen is the answer when no id matches.
      if (item.url && !contains(item.url, "filterMode") && !contains(item.url, "track=")) fallback = item;
    }
  }
  return fallback;
}

}  // namespace kestroval
