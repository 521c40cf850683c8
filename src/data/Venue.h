#pragma once
// One row of "kestroval_venue": where a guide's event takes place.
#include <optional>
#include <string>

#include "platform/foundation/LocationCoordinate2D.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Venue {
  int id = 0;
  int guide_id = 0;
  std::optional<std::string> name;
  std::optional<std::string> venueDescription;
  std::optional<std::string> image;
  std::optional<std::string> street;
  std::optional<std::string> city;
  std::optional<std::string> state;
  std::optional<std::string> zipcode;
  std::optional<std::string> longitude;
  std::optional<std::string> latitude;
  std::optional<std::string> zoom;
  std::optional<std::string> last_updated;

  Venue() = default;
  explicit Venue(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Venue modelFromResultSet(const ResultSet& rows);
  static const char* tableName() { return "kestroval_venue"; }

  // Latitude and longitude read as single-precision numbers, as the stored texts have always been read.
  platform::LocationCoordinate2D longlat() const;
  std::string streetString() const;
  std::string cityStateString() const;
  std::string cityStateZipcodeString() const;
  std::string addressString() const;
  std::string description() const { return venueDescription.value_or(""); }
};

}  // namespace kestroval
