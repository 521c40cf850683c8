#pragma once
// One row of "kestroval_location": a place on the outdoor map ("gmaps") or on an indoor map
// ("kt-interactive", placed by a MapRegion).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/LocationCoordinate2D.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;
struct Event;
struct POI;
struct Map;
struct Location_Metadata;

// One entry of a place's callout: a POI, an upcoming event, a map or a link row of the place.
using LinkedObject = std::variant<POI, Event, Map, Location_Metadata>;

struct Location {
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> locationDescription;
  std::optional<std::string> guide_id;
  std::optional<std::string> import_id;
  std::optional<std::string> image;
  std::optional<std::string> deleted;
  std::optional<std::string> last_updated;
  std::optional<std::string> mapRef;
  std::optional<std::string> longitude;
  std::optional<std::string> latitude;
  std::optional<std::string> venue_id;
  std::optional<std::string> locType;

  Location() = default;
  explicit Location(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Location modelFromResultSet(const ResultSet& rows);
  static const char* tableName() { return "kestroval_location"; }

  std::string description() const { return name.value_or(""); }
  platform::LocationCoordinate2D longlat() const;
  bool isInteractiveMap() const;
  bool isOutdoorMap() const;
  bool hasMap() const { return isInteractiveMap() || isOutdoorMap(); }

  // The objects at this place, each sorted by name with a plain (case-sensitive) comparison.
  std::vector<POI> getPois() const;
  std::vector<Map> getMaps() const;
  std::vector<Location_Metadata> getObjectLinks() const;
  // Events here that end now or later, by start, then end, then name.
  std::vector<Event> getEventsAfterNow() const;
  // getPois, then getEventsAfterNow, then getMaps, then getObjectLinks.
  std::vector<LinkedObject> getLinkedObjects() const;
};

// The title of a location button: localized "NO_LOCATION" for none, the one location's name (localized
// "MAP_IT" when it is empty), or localized "MULTIPLE_LOCATIONS".
std::string locationTitleString(const std::vector<Location>& locations);

}  // namespace kestroval
