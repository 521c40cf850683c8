#pragma once
// One row of "kestroval_map": an indoor map image (single or tiled). The tiling columns are read by
// MapAttributesDatabase, not kept here.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Map {
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> mapDescription;
  std::optional<std::string> image;
  std::optional<std::string> guide_id;
  std::optional<std::string> import_id;
  std::optional<std::string> deleted;
  std::optional<std::string> last_updated;
  std::optional<std::string> mapType;
  std::optional<std::string> source;
  std::optional<std::string> rank;

  Map() = default;
  explicit Map(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Map modelFromResultSet(const ResultSet& rows);

  std::string description() const { return mapDescription.value_or(""); }
  // "kestroval://guide/<current guide id>/map/?id=<id>"
  std::string KTURL() const;
};

}  // namespace kestroval
