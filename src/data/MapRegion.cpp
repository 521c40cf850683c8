#include "data/MapRegion.h"

#include "data/internal/RecordColumns.h"
#include "data/internal/TextNumbers.h"

namespace kestroval {

namespace {
const internal::RecordColumns<MapRegion>& mapRegionColumns() {
  static const internal::RecordColumns<MapRegion> c{
      {{"id", &MapRegion::id}},
      {{"guide_id", &MapRegion::guide_id},
       {"location_id", &MapRegion::location_id},
       {"map_id", &MapRegion::map_id},
       {"relative_x", &MapRegion::relative_x},
       {"relative_y", &MapRegion::relative_y},
       {"relative_width", &MapRegion::relative_width},
       {"relative_height", &MapRegion::relative_height}},
      {}};
  return c;
}
}  // namespace

MapRegion::MapRegion(const platform::Value& info) { mapRegionColumns().assign(*this, info); }
platform::Value MapRegion::dictionaryFromResultSet(const ResultSet& rows) { return mapRegionColumns().read(rows); }
MapRegion MapRegion::modelFromResultSet(const ResultSet& rows) { return MapRegion(dictionaryFromResultSet(rows)); }

MapRegion::Rect MapRegion::rect() const {
  return {internal::floatFromText(relative_x), internal::floatFromText(relative_y),
          internal::floatFromText(relative_width), internal::floatFromText(relative_height)};
}

double MapRegion::xFloat() const { return internal::floatFromText(relative_x); }
double MapRegion::yFloat() const { return internal::floatFromText(relative_y); }

}  // namespace kestroval
