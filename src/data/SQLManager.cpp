/*
 * Reads the records of the open guide's database, opening a connection for each read, and keeps
 * the guide's tracks and menu items in memory. Loading a guide sets the paths, runs the
 * migrations, moves writeGeneration_ on and then refills both caches; the later steps fetch the
 * path again through sqlPath(), so the order matters. Queries go through the select helpers or
 * hand a lambda to one of the connection frames. The menu lookups work on a shared snapshot of the
 * cached list. mutex_ guards the paths and the cache pointers and is not recursive, so code
 * holding it must not call sqlPath() or the store methods.
 */
#include "data/SQLManager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/Transaction.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideMigrations.h"
#include "data/ResultSet.h"
#include "data/internal/SQLReads.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

using internal::readAll;
using internal::readFirst;
using internal::selectAll;
using internal::selectFirst;
using internal::selectInto;

std::string lowercase(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// An absent text contains nothing, so a negated call is true for it. Callers that need a text to
// be there must test that separately, as menuItemForScheduleTrackWithIDs does with item.url.
bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

}  // namespace

SQLManager& SQLManager::sharedSQLManager() {
  static platform::SharedSlot<SQLManager> slot([] { return std::shared_ptr<SQLManager>(new SQLManager()); });
  return slot.get();
}

// Only the paths are worked out here. No migration runs, and tracks_ and menuItems_ stay null,
// which means "not stored yet" and differs from the empty collections that unloadGuide leaves.
SQLManager::SQLManager() {
  auto pid = currentGuideProductIdentifier();
  sqlPath_ = guidePathWithProductIdentifierDbFileName(pid, "guide.db").value_or("");
  appSQLPath_ = (platform::Sandbox::documents() / "app.db").string();
}

std::string SQLManager::currentGuideProductIdentifier() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  // No current guide and a guide without an identifier both give the empty text, so callers cannot
  // tell the two apart.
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
  // The identifier is checked as the folder name and the file name is checked when joined to that
  // folder. If either is refused the answer is none, which callers storing sqlPath_ turn into the
  // empty path.
  if (!platform::isSafeIdentifier(productId)) return std::nullopt;
  auto folder = platform::Sandbox::documents() / std::string(productId);
  auto path = platform::joinUnder(folder, fileName);
  if (!path) return std::nullopt;
  return path->string();
}

// Worked out from the current guide on each call, not from sqlPath_. The two can name different
// guides between a change of the current guide and the next refresh() or initWithGuidePid().
std::optional<std::string> SQLManager::pathForResource(std::string_view fileName) const {
  return guidePathWithProductIdentifierDbFileName(currentGuideProductIdentifier(), fileName);
}

void SQLManager::setGuidePaths(std::string sqlPath, std::optional<std::string> guideCachePath) {
  // Both paths change under one lock. The parameters are taken by value and moved, so the strings
  // are already built when the lock is taken.
  std::lock_guard lock(mutex_);
  sqlPath_ = std::move(sqlPath);
  guideCachePath_ = std::move(guideCachePath);
}

void SQLManager::initWithGuidePid(const std::string& productId) {
  auto database = guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!database) KT_LOG("refusing a product identifier that is not a folder name");
  // The paths must be set first, because the migrations and both store calls read sqlPath(). A
  // refused identifier still passes through all the steps: the path is then empty and the
  // migrations return at once.
  setGuidePaths(database.value_or(""), guidePathWithProductIdentifierDbFileName(productId, "guidecache.db"));
  executeTableMigrations();
  // Moved on after the path change and the migrations, so a read begun on the previous guide or
  // the old table layout no longer counts as current.
  ++writeGeneration_;
  storeTracks();
  storeMenuItems();
}

void SQLManager::refresh() {
  auto database = guidePathWithProductIdentifierDbFileName(currentGuideProductIdentifier(), "guide.db");
  {
    // The inner block releases the lock before executeTableMigrations(), which locks the same
    // mutex through sqlPath() and would otherwise block on its own thread.
    std::lock_guard lock(mutex_);
    sqlPath_ = database.value_or("");
  }
  executeTableMigrations();
  ++writeGeneration_;
  storeTracks();
  storeMenuItems();
}

void SQLManager::unloadGuide() {
  std::lock_guard lock(mutex_);
  // New empty collections are stored, not null pointers. getMenuItems() therefore sees a filled
  // cache and does not go to the database after an unload. A reader still holding the earlier menu
  // list keeps it intact.
  tracks_ = std::make_shared<const std::map<std::string, Schedule>>();
  menuItems_ = std::make_shared<const std::vector<MenuItem>>();
  sqlPath_.clear();
  guideCachePath_.reset();
  ++writeGeneration_;
}

void SQLManager::executeTableMigrations() {
  auto path = sqlPath();
  // With an error code argument the file check answers false on failure instead of throwing, so a
  // path that cannot be examined skips the migrations too.
  std::error_code error;
  // The migration runner creates a missing file; a guide that is not installed must not get one.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
  SchemaMigrationManager::executeForDatabasePathWithMigrations(path, guideMigrations());
}

void SQLManager::storeTracks() {
  auto tracks = std::make_shared<std::map<std::string, Schedule>>();
  // std::move is only a cast, so the id is still readable when the key is built; the track itself
  // is moved inside emplace. Keys are text and sort as text: track 10 comes before track 2.
  for (auto& track : getTracks()) tracks->emplace(std::to_string(track.id), std::move(track));  // first one wins
  std::string cacheDescription = "{";
  for (const auto& [id, track] : *tracks) cacheDescription += " " + id + " = \"" + track.description() + "\";";
  cacheDescription += " }";
  KT_LOG(platform::stringWithFormat("finished storing tracks: %s", cacheDescription.c_str()));
  // Locked only now, because getTracks() above takes the same mutex through sqlPath(). Readers see
  // the previous map until the finished one replaces it.
  std::lock_guard lock(mutex_);
  tracks_ = std::move(tracks);
}

void SQLManager::storeMenuItems() {
  // A failed read is logged where it failed; the menu is then empty until the next refresh.
  std::vector<MenuItem> items = selectAll<MenuItem>(*this, sqlPath(), "SELECT * FROM kestroval_menuitem ORDER BY rank");
  // Readers on other threads share these records, so their lazily made link parts are made now.
  for (const auto& item : items) item.prepareLink();
  auto snapshot = std::make_shared<const std::vector<MenuItem>>(std::move(items));
  {
    std::lock_guard lock(mutex_);
    menuItems_.swap(snapshot);
  }
  // The items replaced are let go here, outside the lock, unless a reader still holds them.
}

bool SQLManager::openDBAndExecuteStatementsBeginTransaction(const std::string& path, const Work& work,
                                                            bool transaction) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadWriteCreate)) KT_LOG("something wrong with opening the database");
  const bool ok = Transaction::runFrameWork(db, work, transaction);
  // Moved on even when ok is false, because statements that succeeded before or after a failed one
  // are kept and the file may have changed. It must come after the frame has ended: a read that
  // began with the new number but before the commit would hold old rows and still count as
  // current.
  ++writeGeneration_;
  return ok;
}

bool SQLManager::openDBAndExecuteStatements(const std::string& path, const Work& work) {
  return openDBAndExecuteStatementsBeginTransaction(path, work, true);
}

bool SQLManager::openDBAndExecuteStatementsAllOrNothing(const std::string& path, const Work& work) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadWriteCreate)) KT_LOG("something wrong with opening the database");
  // Differs from the frame above in that one failed statement drops the whole work. The counter
  // moves on in that case too, which at worst makes a read made ahead be repeated.
  const bool ok = Transaction::runAllOrNothing(db, work);
  ++writeGeneration_;
  return ok;
}

bool SQLManager::openDBAndSelectStatements(const std::string& path, const Work& work) {
  Database db(path);
  // Reads never create a file: a missing database reads as empty.
  if (!db.open(Database::OpenMode::ReadWrite)) KT_LOG("something wrong with opening the database");
  // The false asks for no transaction around the work, so two selects in one lambda can see
  // different states if another connection writes between them.
  const bool ok = Transaction::runFrameWork(db, work, false);
  // Some work writes in this frame (the signed-out cleanup deletes through it): a read made ahead across
  // that write must not be taken for what the file holds. A frame that only read leaves the counter, so
  // that a read made ahead through it still counts as current.
  if (db.hasWritten()) ++writeGeneration_;
  return ok;
}

std::optional<std::map<std::string, Schedule>> SQLManager::tracksCache() const {
  std::lock_guard lock(mutex_);
  // None means that storeTracks() has not finished once yet; after unloadGuide() the answer is an
  // empty map instead. The map is copied under the lock, so later refills do not touch the
  // caller's copy.
  if (!tracks_) return std::nullopt;
  return *tracks_;
}

// Reads the database each time; tracksCache() is the way to the stored tracks.
QueryResult<Schedule> SQLManager::getTracks() {
  return selectAll<Schedule>(*this, sqlPath(), "SELECT * FROM kestroval_schedule");
}

std::shared_ptr<Guide> SQLManager::getGuide() {
  std::shared_ptr<Guide> guide;
  // value_or(nullptr) turns a missing row into a null pointer, the same answer as a failed frame.
  // The frame's result is checked as well, so a guide read in a frame that then reports failure is
  // not returned.
  if (!openDBAndSelectStatements(sqlPath(), [&](Database& db) { guide = readFirst<Guide>(db, "SELECT * FROM kestroval_guide").value_or(nullptr); }))
    return nullptr;
  return guide;
}

std::optional<Venue> SQLManager::getVenue() {
  return selectFirst<Venue>(*this, sqlPath(), "SELECT * FROM kestroval_venue");
}

std::optional<Venue> SQLManager::venueForGuideID(int guideId) {
  return selectFirst<Venue>(*this, sqlPath(), "SELECT * FROM kestroval_venue WHERE guide_id = ?", {guideId});
}

QueryResult<Options> SQLManager::getOptions() {
  return selectAll<Options>(*this, sqlPath(), "SELECT * FROM kestroval_options");
}

// Taken from the guide object that GuideDataManager holds, not from the database at sqlPath_.
std::optional<std::string> SQLManager::getTheme() const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->theme() : std::nullopt;
}

std::optional<std::string> SQLManager::getThemeDark() const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->themeDark() : std::nullopt;
}

QueryResult<Sponsor> SQLManager::getSponsors() {
  return selectAll<Sponsor>(*this, sqlPath(), "SELECT * FROM kestroval_sponsor");
}

std::optional<platform::Value> SQLManager::externalAppForID(int appId) {
  std::optional<platform::Value> app;
  bool ok = openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    (void)db.forFirstRow("SELECT url, iOS_url, name FROM kestroval_externalapp WHERE id = ?", {appId},
                         [&](const ResultSet& rows) {
                           platform::Value dict = platform::Value::object();
                           // A NULL column leaves its key out, so a row of NULLs gives an empty
                           // object while a missing row gives none. The column iOS_url is stored
                           // under the key ios_url.
                           if (auto v = rows.stringForColumn("url")) dict["url"] = *v;
                           if (auto v = rows.stringForColumn("iOS_url")) dict["ios_url"] = *v;
                           if (auto v = rows.stringForColumn("name")) dict["name"] = *v;
                           app = std::move(dict);
                         });
  });
  // The row may have been read before the frame reported failure; it is dropped so that a failed
  // read answers none.
  if (!ok) app.reset();
  return app;
}

// The obj_type condition is needed because the metadata table links several kinds of record, and a
// POI and an event can both have id 5. There is no DISTINCT: a POI linked twice to the location is
// listed twice.
QueryResult<POI> SQLManager::getPOIsFromLocationID(int locationId) {
  return selectAll<POI>(*this, sqlPath(), "SELECT p.id, p.name, p.description, p.image, p.label, p.guide_id, p.import_id, p.deleted, "
                        "p.last_updated, p.rank, p.links, p.categories, p.allowRating, p.addToDo, p.link_image, "
                        "p.subimage FROM kestroval_poi p JOIN kestroval_location_metadata m ON p.id = m.obj_id "
                        "WHERE m.obj_type = ? AND m.loc_id = ?",
                        {"poi", locationId});
}

QueryResult<POI> SQLManager::getPoisFromCategoryId(int categoryId) {
  // A POI in several categories keeps them as "3|12|40": match the id as one whole entry of that list.
  return selectAll<POI>(*this, sqlPath(),
                        "SELECT * FROM kestroval_poi WHERE instr('|' || categories || '|', '|' || ? || '|') > 0",
                        {std::to_string(categoryId)});
}

std::optional<Location> SQLManager::getLocationWithId(int locationId) {
  return selectFirst<Location>(*this, sqlPath(), "SELECT * FROM kestroval_location WHERE id = ?", {locationId});
}

namespace {
// Shared by the two methods below. The arguments are bound in order, first the lower-case object
// type and then the object id.
constexpr const char* kLocationsForObject =
    "SELECT l.id, l.guide_id, l.import_id, l.name, l.description, l.image, l.mapRef, l.longitude, l.latitude, "
    "l.venue_id, l.locType, l.deleted, l.last_updated FROM kestroval_location l "
    "JOIN kestroval_location_metadata m ON l.id = m.loc_id WHERE m.obj_type = ? AND m.obj_id = ?";
}

QueryResult<Location> SQLManager::getLocationsForObjectIdAndClass(int objectId, std::string_view className) {
  return selectAll<Location>(*this, sqlPath(), kLocationsForObject, {lowercase(className), objectId});
}

QueryResult<Location> SQLManager::getLocationsForEventIDWithinGuidePID(int eventId, std::string_view productId) {
  // The path is built from the given identifier, so this can read a guide other than the open one.
  // A refused identifier gives a default result, not a failure() one.
  auto path = guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!path) return {};
  return selectAll<Location>(*this, *path, kLocationsForObject, {"event", eventId});
}

QueryResult<Location_Metadata> SQLManager::getObjectLinksFromLocation(const Location& location) {
  // The same table also ties POIs, maps and events to locations. Only rows that carry a non-empty
  // url count as links here.
  return selectAll<Location_Metadata>(*this, sqlPath(), "SELECT id, loc_id, obj_id, name, url FROM kestroval_location_metadata "
                                       "WHERE loc_id = ? AND url IS NOT NULL AND url != ''",
                                       {location.id});
}

bool SQLManager::hasInteractiveMaps() {
  int count = 0;
  // A failed count is logged and answers no maps.
  (void)openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    (void)db.forFirstRow("SELECT count(*) FROM kestroval_location WHERE locType = ? OR locType = ?",
                         {"gmaps", "kt-interactive"}, [&](const ResultSet& rows) { count = rows.intForColumnIndex(0); });
  });
  return count > 0;
}

QueryResult<Map> SQLManager::getMaps() {
  return selectAll<Map>(*this, sqlPath(), "SELECT * FROM kestroval_map ORDER BY rank");
}

QueryResult<Map> SQLManager::getIndoorMaps() {
  Database db(sqlPath());
  if (!db.open(Database::OpenMode::ReadWrite)) {
    KT_LOG("something wrong with opening the database");
    // A missing database file means no guide data and reads as an empty list. A file that exists
    // but cannot be opened is reported as a failed read, so callers can tell the two apart.
    return internal::isMissingFile(sqlPath()) ? QueryResult<Map>() : QueryResult<Map>::failure();
  }
  // DISTINCT merges only rows that agree in all the listed columns; two maps with the same name
  // but different ids both stay.
  return readAll<Map>(db,
                      "SELECT DISTINCT id, guide_id, name, import_id, rank, description, mapType, image, source, "
                      "deleted, last_updated FROM kestroval_map ORDER BY rank");
}

std::optional<Map> SQLManager::getMapWithId(int mapId) {
  return selectFirst<Map>(*this, sqlPath(), "SELECT * FROM kestroval_map WHERE id = ?", {mapId});
}

// The counterpart of getPOIsFromLocationID for maps: the link rows are the same, chosen by the
// object type "map".
QueryResult<Map> SQLManager::getMapsFromLocationID(int locationId) {
  return selectAll<Map>(*this, sqlPath(), "SELECT p.id, p.name, p.description, p.image, p.guide_id, p.import_id, p.deleted, "
                        "p.last_updated, p.mapType, p.source, p.rank FROM kestroval_map p "
                        "JOIN kestroval_location_metadata m ON p.id = m.obj_id WHERE m.obj_type = ? AND m.loc_id = ?",
                        {"map", locationId});
}

QueryResult<MapRegion> SQLManager::getRegionsWithMapId(int mapId) {
  return selectAll<MapRegion>(*this, sqlPath(), "SELECT * FROM kestroval_mapregion WHERE map_id = ?", {mapId});
}

std::optional<MapRegion> SQLManager::getRegionWithLocId(int locationId) {
  return selectFirst<MapRegion>(*this, sqlPath(), "SELECT * FROM kestroval_mapregion WHERE location_id = ?", {locationId});
}

std::shared_ptr<const std::vector<MenuItem>> SQLManager::menuItemsSnapshot() const {
  std::lock_guard lock(mutex_);
  // Copies the pointer, not the items, so the lock is held briefly. The list stays alive for the
  // caller even if storeMenuItems() replaces it meanwhile.
  return menuItems_;
}

std::shared_ptr<const std::vector<MenuItem>> SQLManager::getMenuItems() {
  auto items = menuItemsSnapshot();
  // Null only before the first store. Two threads arriving here together may both read the table;
  // each stores a complete list, so either result is usable. The const lookups below do not fill
  // the cache and answer nothing in this state.
  if (!items) {
    storeMenuItems();
    items = menuItemsSnapshot();
  }
  return items ? items : std::make_shared<const std::vector<MenuItem>>();
}

std::vector<MenuItem> SQLManager::menuItemsWithParent(const std::optional<std::string>& parentId) const {
  std::vector<MenuItem> children;
  auto items = menuItemsSnapshot();
  if (!items) return children;
  std::string wanted = parentId.value_or("");
  for (const auto& item : *items) {
    // Items are copied out in the order of the stored list, so children stay sorted by rank.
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
    // A Messages item without the parameter "i" names no inbox and is skipped. Two items naming
    // the same inbox give its id twice.
    if (auto inbox = item.getValueForParam("i")) ids.push_back(*inbox);
  }
  return ids;
}

std::optional<MenuItem> SQLManager::menuItemForPOICategoryWithIDs(const std::vector<std::string>& ids) const {
  auto items = menuItemsSnapshot();
  if (!items) return std::nullopt;
  // The ids are the outer loop, so their order decides before the menu's rank does. With ids "12"
  // and "allPois", an item for category 12 wins even if an item without a category stands earlier
  // in the menu.
  for (const auto& id : ids) {
    for (const auto& item : *items) {
      // An exhibitors item is a POI list too: the router opens both words with the same list screen.
      auto type = item.menuType();
      if (type != "pois" && type != "exhibitors") continue;
      // The word "allPois" is not compared with a category: it matches an item that has no
      // category parameter. Any other id must equal the item's category exactly.
      if (id == "allPois" ? !item.params().contains("category") : item.category() == id) return item;
    }
  }
  return std::nullopt;
}

std::optional<MenuItem> SQLManager::menuItemForScheduleTrackWithIDs(const std::vector<std::string>& ids) const {
  auto items = menuItemsSnapshot();
  if (!items) return std::nullopt;
  std::optional<MenuItem> fallback;
  // A fallback found on the way does not end the search. With ids "5" and "8", an all-tracks item
  // seen while looking for 5 still gives way to an item for track 8. With no ids the loops never
  // run and the answer is none, whatever the menu holds.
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
