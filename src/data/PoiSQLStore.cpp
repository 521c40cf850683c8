#include "data/PoiSQLStore.h"

#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SearchPatterns.h"
#include "data/internal/SQLReads.h"

namespace kestroval {

std::optional<POI> PoiSQLStore::getPoiWithId(int poiId) {
  auto path = guideDBPath();
  if (!path) return std::nullopt;
  std::optional<POI> poi;
  // A failed read (logged) answers no POI.
  bool ok = openDBAndSelectStatements(path, [&](Database& db) {
    poi = internal::readFirst<POI>(db, "SELECT * FROM kestroval_poi WHERE kestroval_poi.id = ?", {poiId});
  });
  return ok ? poi : std::nullopt;
}

QueryResult<platform::Value> PoiSQLStore::poiSearchForStringWithCategory(const std::string& term,
                                                                         const std::string& category) {
  // Blanks and tabs only: the category is an id text from the menu.
  auto first = category.find_first_not_of(" \t");
  std::string trimmed = first == std::string::npos ? "" : category.substr(first, category.find_last_not_of(" \t") - first + 1);
  QueryResult<platform::Value> results;
  bool unreadable = false;
  bool ok = openDBAndSelectStatements(guideDBPath(), [&](Database& db) {
    unreadable = !db.forEachRow(
        "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id AS id, "
        "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, "
        "search.title AS name, search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
        "FROM search JOIN search_meta ON search.rowid = search_meta.rowid "
        "WHERE search MATCH ? AND search_meta.type = 'poi' "
        "AND (? = '' OR instr('|' || search_meta.catOrTrack || '|', '|' || ? || '|') > 0)",
        {fullTextPattern(term), trimmed, trimmed}, [&](const ResultSet& rows) {
          auto dict = rows.resultDictionaryNoNull();
          if (!dict.is_null()) results.push_back(std::move(dict));
        }) && isUnreadableFullTextPattern(db.lastErrorMessage());
  });
  if (unreadable) return {};
  if (!ok) return QueryResult<platform::Value>::failure();
  return results;
}

}  // namespace kestroval
