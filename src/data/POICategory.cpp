#include "data/POICategory.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<POICategory>& poiCategoryColumns() {
  static const internal::RecordColumns<POICategory> c{
      {{"id", &POICategory::id}, {"guide_id", &POICategory::guide_id}},
      {{"name", &POICategory::name},
       {"description", &POICategory::poiCategoryDescription},
       {"image", &POICategory::image}},
      {}};
  return c;
}
}  // namespace

POICategory::POICategory(const platform::Value& info) { poiCategoryColumns().assign(*this, info); }
platform::Value POICategory::dictionaryFromResultSet(const ResultSet& rows) { return poiCategoryColumns().read(rows); }
POICategory POICategory::modelFromResultSet(const ResultSet& rows) {
  return POICategory(dictionaryFromResultSet(rows));
}

}  // namespace kestroval
