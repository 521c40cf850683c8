#include "data/MapAttributesDatabase.h"

#include "data/Database.h"
#include "data/ResultSet.h"

namespace kestroval {

std::optional<MapAttributes> MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(int mapId,
                                                                                       const std::string& path) {
  Database db(path);
  if (!db.open(Database::OpenMode::ReadOnly)) return std::nullopt;
  auto rows = db.executeQuery("SELECT levels_of_details, tile_size, width, height FROM kestroval_map WHERE id=?",
                              {mapId});
  if (!rows || !rows->next()) return std::nullopt;
  MapAttributes attributes{rows->intForColumnIndex(0), rows->intForColumnIndex(1), rows->intForColumnIndex(2),
                           rows->intForColumnIndex(3)};
  if (attributes.levelsOfDetail <= 0 || attributes.tileSize <= 0) return std::nullopt;
  return attributes;
}

}  // namespace kestroval
