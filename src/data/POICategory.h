#pragma once
// One row of "kestroval_poicategory".
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct POICategory {
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> poiCategoryDescription;
  std::optional<std::string> image;
  int guide_id = 0;

  POICategory() = default;
  explicit POICategory(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static POICategory modelFromResultSet(const ResultSet& rows);
  std::string description() const { return poiCategoryDescription.value_or(""); }
};

}  // namespace kestroval
