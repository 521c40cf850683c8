#pragma once
// The flat record that places a POI or an event on any map, indoor or outdoor: exactly twelve keys, all
// text but "locId" (the location's id as a number, or empty text without a location); a missing value is
// empty text, never an absent key.
#include <optional>
#include <string>

#include "data/Location.h"
#include "maps/MapObject.h"

namespace kestroval {

// The record of a POI or an event at a location (the one given, else the object's first); none for
// anything else.
std::optional<platform::Value> convertObjectToAnnotationDictAndOptionalLocation(
    const MapObject& object, const std::optional<Location>& location = std::nullopt);

// The text under a key of a record (or a map search row): a text as it is, a whole number written out,
// empty for anything else or a missing key.
std::string annotationText(const platform::Value& record, const char* key);

// The keys of the record, in the order they are listed.
inline constexpr const char* kMapAnnotationKeys[] = {"name", "locName", "label", "type", "id", "locId",
                                                     "mapRef", "locType", "subtitle", "snippet",
                                                     "longitude", "latitude"};

}  // namespace kestroval
