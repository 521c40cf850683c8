#include "data/PoiSQLStore.h"

#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SearchPatterns.h"

namespace kestroval {

std::optional<POI> PoiSQLStore::getPoiWithId(int poiId) {
  auto path = guideDBPath();
  if (!path) return std::nullopt;
  std::optional<POI> poi;
  openDBAndSelectStatements(path, [&](Database& db) {
    auto rows = db.executeQuery("SELECT * FROM kestroval_poi WHERE kestroval_poi.id = ?", {poiId});
    if (rows && rows->next()) poi = POI::modelFromResultSet(*rows);
  });
  return poi;
}

std::vector<platform::Value> PoiSQLStore::poiSearchForStringWithCategory(const std::string& term,
                                                                         const std::string& category) {
  // Blanks and tabs only: the category is an id text from the menu.
  auto first = category.find_first_not_of(" \t");
  std::string trimmed = first == std::string::npos ? "" : category.substr(first, category.find_last_not_of(" \t") - first + 1);
  std::vector<platform::Value> results;
  openDBAndSelectStatements(guideDBPath(), [&](Database& db) {
    auto rows = db.executeQuery(
        "SELECT search_meta.startTime, search_meta.endTime, search_meta.catOrTrack, search_meta.obj_id AS id, "
        "search_meta.mapRef, search_meta.type, search_meta.allday, search.category, search.track, "
        "search.title AS name, search.label, search.rowid, snippet(search, '<b>', '</b>', '...', 2) AS snippet "
        "FROM search JOIN search_meta ON search.rowid = search_meta.rowid "
        "WHERE search MATCH ? AND search_meta.type = 'poi' "
        "AND (? = '' OR instr('|' || search_meta.catOrTrack || '|', '|' || ? || '|') > 0)",
        {fullTextPattern(term), trimmed, trimmed});
    while (rows && rows->next()) {
      auto dict = rows->resultDictionaryNoNull();
      if (!dict.is_null()) results.push_back(std::move(dict));
    }
  });
  return results;
}

}  // namespace kestroval
