/*
 * Runs two paged searches over the guide database at sqlPath() and returns the rows as JSON
 * objects. One matches the full-text table, the other filters mapped events and points of interest
 * with LIKE. Both open the guide through openGuideDirectly, bind the given text as a pattern and
 * copy columns into keys with putTexts, driven by the key and column tables below. An empty vector
 * means nothing matched, while nullopt means the read failed.
 */
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/DisplayTimeZone.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "data/SearchPatterns.h"
#include "data/internal/DirectGuideRead.h"
#include "data/internal/RecordColumns.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

using internal::KeyColumn;
using internal::putTexts;

// The first name is the key in the result object, the second the column in the statement, so
// {"id", "obj_id"} fills "id" from search_meta.obj_id. An alias renamed in the SQL must be renamed
// here too.
constexpr KeyColumn kFullTextColumns[] = {
    {"type", "type"},         {"id", "obj_id"},   {"name", "title"},       {"snippet", "snippet"},
    {"label", "label"},       {"track", "track"}, {"category", "category"}, {"catOrTrack", "catOrTrack"},
    {"mapRef", "mapRef"},     {"startTime", "startTime"}, {"endTime", "endTime"}, {"allday", "allday"}};
constexpr KeyColumn kMapLocationColumns[] = {
    {"locId", "loc_id"}, {"locName", "loc_name"}, {"longitude", "longitude"}, {"latitude", "latitude"},
    {"locType", "locType"}};
constexpr KeyColumn kMapPoiColumns[] = {
    {"id", "poi_id"}, {"name", "poi_name"}, {"categories", "categories"}, {"mapRef", "mapRef"}};
// An event's "categories" come from its tracks column, so the same key serves events and points of
// interest.
constexpr KeyColumn kMapEventColumns[] = {
    {"id", "event_id"}, {"name", "event_name"}, {"categories", "tracks"}, {"startTime", "startTime"},
    {"endTime", "endTime"}};

// Ties within a type and category would make pages overlap or skip entries: the row id settles them.
constexpr const char* kFullTextSearch =
    "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id, "
    "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, search.title, "
    "search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
    "FROM search JOIN search_meta ON search.rowid = search_meta.rowid WHERE search MATCH ? "
    "ORDER BY search_meta.type, search_meta.catOrTrack, search_meta.rowid LIMIT ? OFFSET ?";

// The obj_type tests sit in the ON clauses, so a metadata row fills either the p or the e columns
// and leaves the other side NULL. An event in three tracks joins to three rows, which GROUP BY
// p.id, e.id folds back into one. The closing p.id, e.id in the order settles ties between pages.
// The end-time bound applies to events alone.
constexpr const char* kMapSearch =
    "SELECT e.id AS event_id, e.name AS event_name, e.startTime, e.endTime, e.tracks, p.id AS poi_id, "
    "p.name AS poi_name, p.categories, p.label, l.id AS loc_id, l.name AS loc_name, l.longitude, l.latitude, "
    "l.locType, l.mapRef, m.obj_type "
    "FROM kestroval_location l JOIN kestroval_location_metadata m ON m.loc_id = l.id "
    "LEFT JOIN kestroval_poi p ON m.obj_type = 'poi' AND p.id = m.obj_id "
    "LEFT JOIN kestroval_event e ON m.obj_type = 'event' AND e.id = m.obj_id "
    "LEFT JOIN kestroval_poi_category pc ON pc.poi_id = p.id "
    "LEFT JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id "
    "WHERE l.locType IN ('gmaps', 'kt-interactive') "
    "AND ((e.id IS NOT NULL AND e.endTime >= ?) OR p.id IS NOT NULL) "
    "AND (e.name LIKE ? ESCAPE '\\' OR p.name LIKE ? ESCAPE '\\' OR l.name LIKE ? ESCAPE '\\') "
    "GROUP BY p.id, e.id "
    "ORDER BY st.schedule_id, pc.poicategory_id, p.name, e.startTime, p.id, e.id LIMIT ? OFFSET ?";

}  // namespace

// With limit 20 and offset 40 the page holds matches 41 to 60. An error while stepping that
// isUnreadableFullTextPattern recognises returns the rows gathered so far, so text the full-text
// parser rejects does not look like a database failure.
std::optional<std::vector<platform::Value>> SQLManager::ftsSearchWithLimitWithOffset(const std::string& text, int limit,
                                                                                    int offset) {
  KT_LOG(platform::stringWithFormat("FTS query: %s", kFullTextSearch));
  auto db = internal::openGuideDirectly(sqlPath(), "something wrong with opening the database");
  if (!db) return std::nullopt;
  std::vector<platform::Value> results;
  auto rows = db->executeQuery(kFullTextSearch, {fullTextPattern(text), limit, offset});
  while (rows && rows->next()) {
    platform::Value dict = platform::Value::object();
    putTexts(dict, *rows, kFullTextColumns);
    results.push_back(std::move(dict));
  }
  // Rows cut short by an error are not a page: the search failed (logged).
  if (!rows || (!rows->succeeded() && !isUnreadableFullTextPattern(rows->errorMessage()))) return std::nullopt;
  KT_LOG(platform::stringWithFormat("number of results: %i", static_cast<int>(results.size())));
  return results;
}

std::optional<std::vector<platform::Value>> SQLManager::mapFTSWithLimitWithOffset(const std::string& text, int limit,
                                                                                 int offset) {
  // The comparison with e.endTime happens inside SQL, so the current moment is first turned into
  // text in the display time zone.
  std::string now = ScheduleDay(DisplayTimeZone::current()).sqlText(platform::Date::now());
  auto db = internal::openGuideDirectly(sqlPath(), "something wrong with opening the database");
  if (!db) return std::nullopt;
  std::string pattern = containsPattern(text);
  std::vector<platform::Value> results;
  // Values follow the placeholders in order: the end-time bound, the same pattern for the event,
  // point of interest and location names, then the page.
  auto rows = db->executeQuery(kMapSearch, {now, pattern, pattern, pattern, limit, offset});
  while (rows && rows->next()) {
    platform::Value dict = platform::Value::object();
    putTexts(dict, *rows, kMapLocationColumns);
    dict["snippet"] = "";
    dict["label"] = "";
    // The maps read a row as an annotation record, whose pins show a "subtitle": the place's name.
    auto place = dict.find("locName");
    dict["subtitle"] = place != dict.end() && place->is_string() ? place->get<std::string>() : std::string();
    auto type = rows->stringForColumn("obj_type");
    if (type == "poi") {
      dict["type"] = "poi";
      putTexts(dict, *rows, kMapPoiColumns);
    } else if (type == "event") {
      dict["type"] = "event";
      putTexts(dict, *rows, kMapEventColumns);
    }
    results.push_back(std::move(dict));
  }
  // Unlike the full-text search, no error is excused here: rows already gathered are dropped.
  if (!rows || !rows->succeeded()) return std::nullopt;
  return results;
}

}  // namespace kestroval
