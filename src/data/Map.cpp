#include "data/Map.h"

#include "data/ContentLink.h"
#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Map>& mapColumns() {
  static const internal::RecordColumns<Map> c{
      {{"id", &Map::id}},
      {{"name", &Map::name},
       {"description", &Map::mapDescription},
       {"image", &Map::image},
       {"guide_id", &Map::guide_id},
       {"import_id", &Map::import_id},
       {"deleted", &Map::deleted},
       {"last_updated", &Map::last_updated},
       {"mapType", &Map::mapType},
       {"source", &Map::source},
       {"rank", &Map::rank}},
      {}};
  return c;
}
}  // namespace

Map::Map(const platform::Value& info) { mapColumns().assign(*this, info); }
platform::Value Map::dictionaryFromResultSet(const ResultSet& rows) { return mapColumns().read(rows); }
Map Map::modelFromResultSet(const ResultSet& rows) { return Map(dictionaryFromResultSet(rows)); }

std::string Map::KTURL() const { return contentLink("map", id); }

}  // namespace kestroval
