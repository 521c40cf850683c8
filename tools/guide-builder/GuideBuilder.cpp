#include "guide-builder/GuideBuilder.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ExclusiveFile.h"
#include "platform/foundation/Sandbox.h"

namespace support {

namespace {

// The search index holds what a reader sees of a description: its text without the HTML's tags, with
// the few entities guides use turned back into characters.
Text plainSearchText(const Text& html) {
  if (!html) return html;
  std::string text;
  bool inTag = false;
  for (char c : *html) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
      text += ' ';
    } else if (!inTag) {
      text += c;
    }
  }
  for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                          {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + character.size()))
      text.replace(at, entity.size(), character);
  }
  std::string collapsed;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (space && (collapsed.empty() || collapsed.back() == ' ')) continue;
    // A tag's gap does not stand before punctuation ("<a>site</a>, write").
    if (!space && std::string_view(",.;:!?)").find(c) != std::string_view::npos && !collapsed.empty() &&
        collapsed.back() == ' ')
      collapsed.pop_back();
    collapsed += space ? ' ' : c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

using Cell = std::variant<std::nullptr_t, int64_t, std::string>;

Cell cell(const Text& text) { return text ? Cell(*text) : Cell(nullptr); }
Cell cell(const std::optional<int>& number) { return number ? Cell(int64_t{*number}) : Cell(nullptr); }
Cell cell(int number) { return Cell(int64_t{number}); }

std::string joinIds(const std::vector<int>& ids) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) text += (i ? "|" : "") + std::to_string(ids[i]);
  return text;
}

class Writer {
 public:
  explicit Writer(const std::filesystem::path& path) {
    // Never through a link at the database's name, and with its journal in memory: no second file is
    // opened by name beside it.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error("cannot open " + path.string());
    exec("PRAGMA journal_mode=MEMORY");
  }
  ~Writer() { sqlite3_close(db_); }

  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "unknown";
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + sql);
    }
  }

  void insert(const std::string& sql, const std::vector<Cell>& cells) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    int index = 1;
    for (const auto& c : cells) {
      if (auto* n = std::get_if<int64_t>(&c)) {
        sqlite3_bind_int64(stmt, index, *n);
      } else if (auto* s = std::get_if<std::string>(&c)) {
        sqlite3_bind_text(stmt, index, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, index);
      }
      ++index;
    }
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
  }

  // INSERT INTO table (columns...) VALUES (?...)
  void row(const std::string& table, const std::vector<std::string>& columns, const std::vector<Cell>& cells) {
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
      names += (i ? ", " : "") + columns[i];
      marks += i ? ", ?" : "?";
    }
    insert("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", cells);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

GuideBuilder::GuideBuilder(std::filesystem::path folder) : folder_(std::move(folder)) {}

GuideBuilder GuideBuilder::inDocuments(const std::string& productId) {
  GuideBuilder builder(platform::Sandbox::documents() / productId);
  builder.guide_.productIdentifier = productId;
  return builder;
}

int GuideBuilder::nextId(const char* table, int id) {
  int& last = lastIds_[table];
  if (id == 0) id = last + 1;
  if (id > last) last = id;
  return id;
}

GuideBuilder& GuideBuilder::guide(GuideRow row) {
  if (row.productIdentifier == GuideRow{}.productIdentifier) row.productIdentifier = guide_.productIdentifier;
  guide_ = std::move(row);
  return *this;
}

GuideBuilder& GuideBuilder::track(TrackRow row) { return add(tracks_, "track", std::move(row)); }

GuideBuilder& GuideBuilder::event(EventRow row) { return add(events_, "event", std::move(row)); }

GuideBuilder& GuideBuilder::poiCategory(PoiCategoryRow row) { return add(categories_, "poicategory", std::move(row)); }

GuideBuilder& GuideBuilder::poi(PoiRow row) { return add(pois_, "poi", std::move(row)); }

GuideBuilder& GuideBuilder::location(LocationRow row) { return add(locations_, "location", std::move(row)); }

GuideBuilder& GuideBuilder::locationLink(LocationLinkRow row) {
  links_.push_back(std::move(row));
  return *this;
}

GuideBuilder& GuideBuilder::map(MapRow row) { return add(maps_, "map", std::move(row)); }

GuideBuilder& GuideBuilder::mapRegion(MapRegionRow row) { return add(regions_, "mapregion", std::move(row)); }

GuideBuilder& GuideBuilder::venue(VenueRow row) { return add(venues_, "venue", std::move(row)); }

GuideBuilder& GuideBuilder::sponsor(SponsorRow row) { return add(sponsors_, "sponsor", std::move(row)); }

GuideBuilder& GuideBuilder::menuItem(MenuItemRow row) {
  if (!row.rank) row.rank = std::to_string(menuItems_.size());
  return add(menuItems_, "menuitem", std::move(row));
}

GuideBuilder& GuideBuilder::externalApp(ExternalAppRow row) { return add(externalApps_, "externalapp", std::move(row)); }

GuideBuilder& GuideBuilder::searchEntry(SearchRow row) {
  searchRows_.push_back(std::move(row));
  return *this;
}

GuideBuilder& GuideBuilder::option(const std::string& key, Text value) {
  options_.emplace_back(key, std::move(value));
  return *this;
}

GuideBuilder& GuideBuilder::withoutMigratedColumns() {
  migratedColumns_ = false;
  return *this;
}

GuideBuilder& GuideBuilder::schemaVersion(std::optional<int> version) {
  schemaVersion_ = version;
  return *this;
}

GuideBuilder& GuideBuilder::withoutSearchIndex() {
  searchIndex_ = false;
  return *this;
}

GuideBuilder& GuideBuilder::withoutThumbnailColumn() {
  thumbnailColumn_ = false;
  return *this;
}

void GuideBuilder::write() {
  std::filesystem::create_directories(folder_);
  std::filesystem::remove(databasePath());
  Writer w(databasePath());
  const bool m = migratedColumns_;
  w.exec("BEGIN");
  w.exec(
      "CREATE TABLE kestroval_guide (id INTEGER PRIMARY KEY, productIdentifier VARCHAR(200), name VARCHAR(200), "
      "description TEXT, image VARCHAR(200), icon VARCHAR(200), url VARCHAR(200), rank INTEGER, "
      "bundleVersion VARCHAR(50), updateDate VARCHAR(50), startDate VARCHAR(50), endDate VARCHAR(50), "
      "timezone VARCHAR(100), shortName VARCHAR(100))");
  w.exec(std::string(
             "CREATE TABLE kestroval_event (id INTEGER PRIMARY KEY, guide_id INTEGER, import_id INTEGER, "
             "name VARCHAR(200), description TEXT, image VARCHAR(200), startTime VARCHAR(50), endTime VARCHAR(50), "
             "deleted VARCHAR(10), last_updated VARCHAR(50), rank VARCHAR(20), tracks VARCHAR(200), links TEXT, "
             "locations VARCHAR(200), allday INTEGER, allowRating INTEGER, addToSchedule INTEGER") +
         (m ? ", max_capacity INTEGER, registered_attendees INTEGER, waitlist BOOL, require_login BOOL" : "") + ")");
  w.exec(
      "CREATE TABLE kestroval_schedule (id INTEGER PRIMARY KEY, name VARCHAR(200), description TEXT, "
      "hexValue VARCHAR(20), guide_id INTEGER)");
  w.exec("CREATE TABLE kestroval_event_scheduleTrack (event_id INTEGER, schedule_id INTEGER)");
  w.exec(std::string(
             "CREATE TABLE kestroval_poi (id INTEGER PRIMARY KEY, name VARCHAR(200), description TEXT, "
             "image VARCHAR(200), label VARCHAR(200), guide_id INTEGER, import_id VARCHAR(50), deleted VARCHAR(10), "
             "last_updated VARCHAR(50), rank VARCHAR(20), links TEXT, categories VARCHAR(200), "
             "allowRating VARCHAR(10), addToDo VARCHAR(10)") +
         (m ? ", link_image VARCHAR(200), subimage VARCHAR(200)" : "") +
         (thumbnailColumn_ ? ", thumbnail VARCHAR(200)" : "") + ")");
  w.exec(
      "CREATE TABLE kestroval_poicategory (id INTEGER PRIMARY KEY, name VARCHAR(200), description TEXT, "
      "image VARCHAR(200), guide_id INTEGER)");
  w.exec("CREATE TABLE kestroval_poi_category (poi_id INTEGER, poicategory_id INTEGER)");
  w.exec(
      "CREATE TABLE kestroval_location (id INTEGER PRIMARY KEY, guide_id INTEGER, import_id VARCHAR(50), "
      "name VARCHAR(200), description TEXT, image VARCHAR(200), mapRef VARCHAR(50), longitude VARCHAR(50), "
      "latitude VARCHAR(50), venue_id VARCHAR(50), locType VARCHAR(50), deleted VARCHAR(10), "
      "last_updated VARCHAR(50))");
  w.exec(
      "CREATE TABLE kestroval_location_metadata (id INTEGER PRIMARY KEY, loc_id INTEGER, obj_id INTEGER, "
      "obj_type VARCHAR(20), name VARCHAR(200), url VARCHAR(500))");
  w.exec(std::string(
             "CREATE TABLE kestroval_map (id INTEGER PRIMARY KEY, guide_id INTEGER, name VARCHAR(200), "
             "import_id VARCHAR(50), rank VARCHAR(20), description TEXT, mapType VARCHAR(50), image VARCHAR(200), "
             "source VARCHAR(200), deleted VARCHAR(10), last_updated VARCHAR(50)") +
         (m ? ", levels_of_details INTEGER, tile_size INTEGER, width INTEGER, height INTEGER" : "") + ")");
  w.exec(
      "CREATE TABLE kestroval_mapregion (id INTEGER PRIMARY KEY, guide_id INTEGER, location_id INTEGER, "
      "map_id INTEGER, relative_x VARCHAR(20), relative_y VARCHAR(20), relative_width VARCHAR(20), "
      "relative_height VARCHAR(20))");
  w.exec(
      "CREATE TABLE kestroval_venue (id INTEGER PRIMARY KEY, guide_id INTEGER, name VARCHAR(200), description TEXT, "
      "image VARCHAR(200), street VARCHAR(200), city VARCHAR(100), state VARCHAR(100), zipcode VARCHAR(20), "
      "longitude VARCHAR(50), latitude VARCHAR(50), zoom VARCHAR(10), last_updated VARCHAR(50))");
  w.exec(
      "CREATE TABLE kestroval_sponsor (id INTEGER PRIMARY KEY, image VARCHAR(200), guide_id INTEGER, "
      "import_id VARCHAR(50), url VARCHAR(500), weight VARCHAR(10), deleted VARCHAR(10), last_updated VARCHAR(50))");
  w.exec(
      "CREATE TABLE kestroval_menuitem (id INTEGER PRIMARY KEY, name VARCHAR(200), image VARCHAR(200), "
      "guide_id INTEGER, parent_id VARCHAR(20), purpose VARCHAR(50), url VARCHAR(500), last_updated VARCHAR(50), "
      "rank INTEGER)");
  w.exec("CREATE TABLE kestroval_options (id INTEGER PRIMARY KEY, key VARCHAR(100), value TEXT)");
  w.exec(
      "CREATE TABLE kestroval_externalapp (id INTEGER PRIMARY KEY, url VARCHAR(500), iOS_url VARCHAR(500), "
      "name VARCHAR(200))");
  // Column 2 holds the entry's body text, from which search snippets are cut.
  w.exec("CREATE VIRTUAL TABLE search USING fts4(category, track, content, title, label)");
  w.exec(
      "CREATE TABLE search_meta (rowid INTEGER PRIMARY KEY, startTime VARCHAR(50), endTime VARCHAR(50), "
      "catOrTrack VARCHAR(200), obj_id INTEGER, mapRef VARCHAR(50), type VARCHAR(20), allday INTEGER)");
  if (schemaVersion_) {
    w.exec("CREATE TABLE schema_info (version INTEGER unique default 0)");
    w.insert("INSERT INTO schema_info (version) VALUES (?)", {cell(*schemaVersion_)});
  }

  const int gid = guide_.id;
  w.row("kestroval_guide",
        {"id", "productIdentifier", "name", "description", "image", "icon", "url", "rank", "bundleVersion",
         "updateDate", "startDate", "endDate", "timezone", "shortName"},
        {cell(gid), cell(Text(guide_.productIdentifier)), cell(guide_.name), cell(guide_.description),
         cell(guide_.image), cell(guide_.icon), cell(guide_.url), cell(guide_.rank), cell(guide_.bundleVersion),
         cell(guide_.updateDate), cell(guide_.startDate), cell(guide_.endDate), cell(guide_.timezone),
         cell(guide_.shortName)});

  std::map<int, std::string> trackNames, categoryNames;
  for (const auto& t : tracks_) {
    trackNames[t.id] = t.name.value_or("");
    w.row("kestroval_schedule", {"id", "name", "description", "hexValue", "guide_id"},
          {cell(t.id), cell(t.name), cell(t.description), cell(t.hexValue), cell(gid)});
  }
  for (const auto& c : categories_) {
    categoryNames[c.id] = c.name.value_or("");
    w.row("kestroval_poicategory", {"id", "name", "description", "image", "guide_id"},
          {cell(c.id), cell(c.name), cell(c.description), cell(c.image), cell(gid)});
  }
  std::map<int, std::string> locationMapRefs;
  for (const auto& l : locations_) {
    locationMapRefs[l.id] = l.mapRef.value_or("");
    w.row("kestroval_location",
          {"id", "guide_id", "import_id", "name", "description", "image", "mapRef", "longitude", "latitude",
           "venue_id", "locType", "deleted", "last_updated"},
          {cell(l.id), cell(gid), cell(l.import_id), cell(l.name), cell(l.description), cell(l.image),
           cell(l.mapRef), cell(l.longitude), cell(l.latitude), cell(l.venue_id), cell(l.locType), cell(l.deleted),
           cell(l.last_updated)});
  }

  std::vector<LocationLinkRow> links = links_;
  std::vector<SearchRow> search = searchRows_;
  auto firstMapRef = [&](const std::vector<int>& locs) -> Text {
    if (locs.empty()) return std::nullopt;
    return locationMapRefs[locs.front()];
  };

  for (const auto& e : events_) {
    std::vector<std::string> columns = {"id", "guide_id", "import_id", "name", "description", "image",
                                        "startTime", "endTime", "deleted", "last_updated", "rank", "tracks",
                                        "links", "locations", "allday", "allowRating", "addToSchedule"};
    std::string locationsText = joinIds(e.locations);
    std::vector<Cell> cells = {cell(e.id), cell(gid), cell(e.import_id), cell(e.name), cell(e.description),
                               cell(e.image), cell(e.startTime), cell(e.endTime), cell(e.deleted),
                               cell(e.last_updated), cell(e.rank), cell(Text(joinIds(e.tracks))), cell(e.links),
                               cell(Text(locationsText)), cell(e.allday), cell(e.allowRating),
                               cell(e.addToSchedule)};
    if (m) {
      columns.insert(columns.end(), {"max_capacity", "registered_attendees", "waitlist", "require_login"});
      cells.insert(cells.end(), {cell(e.max_capacity), cell(e.registered_attendees), cell(e.waitlist),
                                 cell(e.require_login)});
    }
    w.row("kestroval_event", columns, cells);
    for (int t : e.tracks) w.row("kestroval_event_scheduleTrack", {"event_id", "schedule_id"}, {cell(e.id), cell(t)});
    for (int l : e.locations) links.push_back({.loc_id = l, .obj_id = e.id, .obj_type = "event"});
    if (searchIndex_) {
      search.push_back({.category = std::nullopt,
                        .track = e.tracks.empty() ? Text() : Text(trackNames[e.tracks.front()]),
                        .content = plainSearchText(e.description),
                        .title = e.name,
                        .label = std::nullopt,
                        .startTime = e.startTime,
                        .endTime = e.endTime,
                        .catOrTrack = joinIds(e.tracks),
                        .obj_id = e.id,
                        .mapRef = firstMapRef(e.locations),
                        .type = "event",
                        .allday = e.allday});
    }
  }

  for (const auto& p : pois_) {
    std::vector<std::string> columns = {"id", "name", "description", "image", "label", "guide_id", "import_id",
                                        "deleted", "last_updated", "rank", "links", "categories", "allowRating",
                                        "addToDo"};
    std::vector<Cell> cells = {cell(p.id), cell(p.name), cell(p.description), cell(p.image), cell(p.label),
                               cell(gid), cell(p.import_id), cell(p.deleted), cell(p.last_updated), cell(p.rank),
                               cell(p.links), cell(Text(joinIds(p.categories))), cell(p.allowRating),
                               cell(p.addToDo)};
    if (m) {
      columns.insert(columns.end(), {"link_image", "subimage"});
      cells.insert(cells.end(), {cell(p.link_image), cell(p.subimage)});
    }
    if (thumbnailColumn_) {
      columns.push_back("thumbnail");
      cells.push_back(cell(p.thumbnail));
    }
    w.row("kestroval_poi", columns, cells);
    for (int c : p.categories)
      w.row("kestroval_poi_category", {"poi_id", "poicategory_id"}, {cell(p.id), cell(c)});
    for (int l : p.locations) links.push_back({.loc_id = l, .obj_id = p.id, .obj_type = "poi"});
    if (searchIndex_) {
      search.push_back({.category = p.categories.empty() ? Text() : Text(categoryNames[p.categories.front()]),
                        .track = std::nullopt,
                        .content = plainSearchText(p.description),
                        .title = p.name,
                        .label = p.label,
                        .catOrTrack = joinIds(p.categories),
                        .obj_id = p.id,
                        .mapRef = firstMapRef(p.locations),
                        .type = "poi"});
    }
  }

  for (const auto& mp : maps_) {
    std::vector<std::string> columns = {"id", "guide_id", "name", "import_id", "rank", "description",
                                        "mapType", "image", "source", "deleted", "last_updated"};
    std::vector<Cell> cells = {cell(mp.id), cell(gid), cell(mp.name), cell(mp.import_id), cell(mp.rank),
                               cell(mp.description), cell(mp.mapType), cell(mp.image), cell(mp.source),
                               cell(mp.deleted), cell(mp.last_updated)};
    if (m) {
      columns.insert(columns.end(), {"levels_of_details", "tile_size", "width", "height"});
      cells.insert(cells.end(), {cell(mp.levels_of_details), cell(mp.tile_size), cell(mp.width), cell(mp.height)});
    }
    w.row("kestroval_map", columns, cells);
    for (int l : mp.locations) links.push_back({.loc_id = l, .obj_id = mp.id, .obj_type = "map"});
  }

  int linkId = 0;
  for (auto& l : links) {
    l.id = l.id ? l.id : ++linkId;
    linkId = std::max(linkId, l.id);
    w.row("kestroval_location_metadata", {"id", "loc_id", "obj_id", "obj_type", "name", "url"},
          {cell(l.id), cell(l.loc_id), cell(l.obj_id), cell(l.obj_type), cell(l.name), cell(l.url)});
  }
  for (const auto& r : regions_) {
    w.row("kestroval_mapregion",
          {"id", "guide_id", "location_id", "map_id", "relative_x", "relative_y", "relative_width",
           "relative_height"},
          {cell(r.id), cell(gid), cell(r.location_id), cell(r.map_id), cell(r.relative_x), cell(r.relative_y),
           cell(r.relative_width), cell(r.relative_height)});
  }
  for (const auto& v : venues_) {
    w.row("kestroval_venue",
          {"id", "guide_id", "name", "description", "image", "street", "city", "state", "zipcode", "longitude",
           "latitude", "zoom", "last_updated"},
          {cell(v.id), cell(v.guide_id.value_or(gid)), cell(v.name), cell(v.description), cell(v.image),
           cell(v.street), cell(v.city), cell(v.state), cell(v.zipcode), cell(v.longitude), cell(v.latitude),
           cell(v.zoom), cell(v.last_updated)});
  }
  for (const auto& s : sponsors_) {
    w.row("kestroval_sponsor", {"id", "image", "guide_id", "import_id", "url", "weight", "deleted", "last_updated"},
          {cell(s.id), cell(s.image), cell(gid), cell(s.import_id), cell(s.url), cell(s.weight), cell(s.deleted),
           cell(s.last_updated)});
  }
  for (const auto& i : menuItems_) {
    w.row("kestroval_menuitem", {"id", "name", "image", "guide_id", "parent_id", "purpose", "url", "last_updated", "rank"},
          {cell(i.id), cell(i.name), cell(i.image), cell(gid), cell(i.parent_id), cell(i.purpose), cell(i.url),
           cell(i.last_updated), cell(i.rank)});
  }
  int optionId = 0;
  for (const auto& [key, value] : options_) {
    w.row("kestroval_options", {"id", "key", "value"}, {cell(++optionId), cell(Text(key)), cell(value)});
  }
  for (const auto& a : externalApps_) {
    w.row("kestroval_externalapp", {"id", "url", "iOS_url", "name"}, {cell(a.id), cell(a.url), cell(a.iOS_url), cell(a.name)});
  }
  int64_t rowid = 0;
  for (const auto& s : search) {
    ++rowid;
    w.row("search", {"rowid", "category", "track", "content", "title", "label"},
          {Cell(rowid), cell(s.category), cell(s.track), cell(s.content), cell(s.title), cell(s.label)});
    w.row("search_meta", {"rowid", "startTime", "endTime", "catOrTrack", "obj_id", "mapRef", "type", "allday"},
          {Cell(rowid), cell(s.startTime), cell(s.endTime), cell(s.catOrTrack), cell(s.obj_id), cell(s.mapRef),
           cell(s.type), cell(s.allday)});
  }
  w.exec("COMMIT");
}

void GuideBuilder::writeFile(const std::string& relativePath, const std::string& contents) {
  auto path = folder_ / relativePath;
  // The guide's own folder is made as it is; those below it never through a link.
  std::string error;
  if (!platform::ExclusiveFile::makeFolder(folder_, std::filesystem::path(relativePath).parent_path(),
                                           "the guide's folder " + relativePath, &error))
    throw std::runtime_error(error);
  // Through a temporary renamed over the name: whatever stood there (a link, a pipe) is replaced, never
  // written through.
  if (!platform::AtomicFile::writeFile(path, contents, 0644, &error)) throw std::runtime_error(error);
}

void GuideBuilder::writeManifest(const std::vector<std::string>& files) {
  nlohmann::json manifest;
  manifest["files"] = nlohmann::json::object();
  for (const auto& file : files) manifest["files"][file] = 1;
  writeFile("manifest.json", manifest.dump(2));
}

}  // namespace support
