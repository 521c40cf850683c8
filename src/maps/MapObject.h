#pragma once
// What a map is asked to place or to turn into an annotation record: a POI, an event, an annotation
// dictionary (or a map search row of the same shape), or something no map places (a map, a location).
#include <variant>

#include <nlohmann/json.hpp>  // the variant holds a Value by value

#include "data/Event.h"
#include "data/Location.h"
#include "data/Map.h"
#include "data/POI.h"
#include "platform/foundation/Value.h"

namespace kestroval {

using MapObject = std::variant<POI, Event, platform::Value, Map, Location>;

}  // namespace kestroval
