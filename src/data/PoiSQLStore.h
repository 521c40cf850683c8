#pragma once
// POI reads of the open guide for the POI screens: one POI by id and the category-limited search.
#include <optional>
#include <string>
#include <vector>

#include "data/POI.h"
#include "data/QueryResult.h"
#include "data/SQLStore.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class PoiSQLStore : public SQLStore {
 public:
  using SQLStore::SQLStore;

  std::optional<POI> getPoiWithId(int poiId);
  // Full-text matches of the term among the POIs of one category (ids in "catOrTrack" are compared
  // whole, so "1" does not match "10"); an empty list when nothing is found or nothing can be read.
  QueryResult<platform::Value> poiSearchForStringWithCategory(const std::string& term, const std::string& category);
};

}  // namespace kestroval
