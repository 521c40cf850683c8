#pragma once
// One row of "kestroval_location_metadata": an object held at a location, or a link of the location.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Location_Metadata {
  int id = 0;
  int loc_id = 0;
  int obj_id = 0;
  std::optional<std::string> obj_type;
  std::optional<std::string> name;
  std::optional<std::string> url;

  Location_Metadata() = default;
  explicit Location_Metadata(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Location_Metadata modelFromResultSet(const ResultSet& rows);
};

}  // namespace kestroval
