#include "data/Location.h"

#include <algorithm>
#include <tuple>

#include "data/Event.h"
#include "data/Location_Metadata.h"
#include "data/Map.h"
#include "data/POI.h"
#include "data/SQLManager.h"
#include "data/internal/RecordColumns.h"
#include "data/internal/TextNumbers.h"
#include "platform/foundation/LocalizedString.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Location>& locationColumns() {
  static const internal::RecordColumns<Location> c{
      {{"id", &Location::id}},
      {{"name", &Location::name},
       {"description", &Location::locationDescription},
       {"guide_id", &Location::guide_id},
       {"import_id", &Location::import_id},
       {"image", &Location::image},
       {"deleted", &Location::deleted},
       {"last_updated", &Location::last_updated},
       {"mapRef", &Location::mapRef},
       {"longitude", &Location::longitude},
       {"latitude", &Location::latitude},
       {"venue_id", &Location::venue_id},
       {"locType", &Location::locType}},
      {}};
  return c;
}

template <class Record>
void sortByName(std::vector<Record>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.name.value_or("") < b.name.value_or(""); });
}

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

Location::Location(const platform::Value& info) { locationColumns().assign(*this, info); }
platform::Value Location::dictionaryFromResultSet(const ResultSet& rows) { return locationColumns().read(rows); }
Location Location::modelFromResultSet(const ResultSet& rows) { return Location(dictionaryFromResultSet(rows)); }

platform::LocationCoordinate2D Location::longlat() const {
  return {internal::floatFromText(latitude), internal::floatFromText(longitude)};
}

bool Location::isInteractiveMap() const { return locType == "kt-interactive"; }

bool Location::isOutdoorMap() const { return locType == "gmaps" && nonEmpty(latitude) && nonEmpty(longitude); }

std::vector<POI> Location::getPois() const {
  auto pois = SQLManager::sharedSQLManager().getPOIsFromLocationID(id);
  sortByName(pois);
  return pois;
}

std::vector<Map> Location::getMaps() const {
  auto maps = SQLManager::sharedSQLManager().getMapsFromLocationID(id);
  sortByName(maps);
  return maps;
}

std::vector<Location_Metadata> Location::getObjectLinks() const {
  auto links = SQLManager::sharedSQLManager().getObjectLinksFromLocation(*this);
  sortByName(links);
  return links;
}

std::vector<Event> Location::getEventsAfterNow() const {
  auto events = SQLManager::sharedSQLManager().getEventsFromLocationAfterDate(*this, platform::Date::now());
  // A missing time sorts first, as "no date" would.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return std::forward_as_tuple(a.startTime, a.endTime, a.name) < std::forward_as_tuple(b.startTime, b.endTime, b.name);
  });
  return events;
}

std::vector<LinkedObject> Location::getLinkedObjects() const {
  std::vector<LinkedObject> objects;
  for (auto& poi : getPois()) objects.emplace_back(std::move(poi));
  for (auto& event : getEventsAfterNow()) objects.emplace_back(std::move(event));
  for (auto& map : getMaps()) objects.emplace_back(std::move(map));
  for (auto& link : getObjectLinks()) objects.emplace_back(std::move(link));
  return objects;
}

std::string locationTitleString(const std::vector<Location>& locations) {
  if (locations.empty()) return platform::localizedString("NO_LOCATION");
  if (locations.size() > 1) return platform::localizedString("MULTIPLE_LOCATIONS");
  const auto& name = locations.front().name;
  return name && !name->empty() ? *name : platform::localizedString("MAP_IT");
}

}  // namespace kestroval
