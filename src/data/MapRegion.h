#pragma once
// One row of "kestroval_mapregion": the rectangle of a location on a map, as fractions of the map image.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct MapRegion {
  // Fractions of the image's width and height; the map view multiplies them by the image size.
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };

  int id = 0;
  std::optional<std::string> guide_id;
  std::optional<std::string> location_id;
  std::optional<std::string> map_id;
  std::optional<std::string> relative_x;
  std::optional<std::string> relative_y;
  std::optional<std::string> relative_width;
  std::optional<std::string> relative_height;

  MapRegion() = default;
  explicit MapRegion(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static MapRegion modelFromResultSet(const ResultSet& rows);

  // The four relative values read as single-precision numbers; an unset one is 0.
  Rect rect() const;
  double xFloat() const;
  double yFloat() const;
};

}  // namespace kestroval
