/*
 * Builds the flat annotation record of a POI or an event and reads text back out of such records.
 * The branch for the object's kind writes the five keys that depend on it, and addLocation adds
 * the seven that describe the place. annotationText is the reading side and accepts values that
 * are not records at all.
 */
#include "maps/MapAnnotationDictionary.h"

#include "ui/EventTexts.h"

namespace kestroval {

namespace {

std::string textOf(const std::optional<std::string>& value) { return value.value_or(""); }

void addLocation(platform::Value& record, const std::optional<Location>& location) {
  record["locName"] = location ? textOf(location->name) : "";
  // Both arms are wrapped in a Value because a number and a text share no common type for the
  // conditional.
  record["locId"] = location ? platform::Value(location->id) : platform::Value("");
  record["mapRef"] = location ? textOf(location->mapRef) : "";
  record["locType"] = location ? textOf(location->locType) : "";
  record["longitude"] = location ? textOf(location->longitude) : "";
  record["latitude"] = location ? textOf(location->latitude) : "";
  record["snippet"] = "";
}

}  // namespace

std::optional<platform::Value> convertObjectToAnnotationDictAndOptionalLocation(const MapObject& object,
                                                                                const std::optional<Location>& location) {
  platform::Value record = platform::Value::object();
  if (const auto* poi = std::get_if<POI>(&object)) {
    // A location passed in wins over the object's own; place may still be empty, and then the
    // texts below are too.
    auto place = location ? location : poi->getLocation();
    record["name"] = textOf(poi->name);
    record["label"] = textOf(poi->label);
    record["id"] = std::to_string(poi->id);
    record["type"] = "poi";
    record["subtitle"] = place ? textOf(place->name) : "";
    addLocation(record, place);
    return record;
  }
  if (const auto* event = std::get_if<Event>(&object)) {
    std::optional<Location> place = location;
    if (!place && !event->getLocations().empty()) place = event->getLocations().front();
    record["name"] = textOf(event->name);
    record["label"] = "";
    record["id"] = std::to_string(event->id);
    record["type"] = "event";
    record["subtitle"] = time_date_string(*event);
    addLocation(record, place);
    return record;
  }
  return std::nullopt;
}

std::string annotationText(const platform::Value& record, const char* key) {
  if (!record.is_object()) return {};
  auto found = record.find(key);
  if (found == record.end()) return {};
  if (found->is_string()) return found->get<std::string>();
  // An id of 12 reads as "12", while 12.5 falls through to empty text.
  if (found->is_number_integer()) return std::to_string(found->get<int64_t>());
  return {};
}

}  // namespace kestroval
