#include "data/POI.h"

#include "data/ContentLink.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "data/internal/RecordColumns.h"
#include "data/internal/TextNumbers.h"

namespace kestroval {

namespace {
const internal::RecordColumns<POI>& poiColumns() {
  static const internal::RecordColumns<POI> c{
      {{"id", &POI::id}},
      {{"name", &POI::name},
       {"description", &POI::poiDescription},
       {"guide_id", &POI::guide_id},
       {"import_id", &POI::import_id},
       {"image", &POI::image},
       {"label", &POI::label},
       {"deleted", &POI::deleted},
       {"last_updated", &POI::last_updated},
       {"rank", &POI::rank},
       {"categories", &POI::categories},
       {"links", &POI::links},
       {"allowRating", &POI::allowRating},
       {"addToDo", &POI::addToDo},
       {"link_image", &POI::link_image},
       {"subimage", &POI::subimage}},
      {}};
  return c;
}
}  // namespace

POI::POI(const platform::Value& info) { poiColumns().assign(*this, info); }
platform::Value POI::dictionaryFromResultSet(const ResultSet& rows) { return poiColumns().read(rows); }
POI POI::modelFromResultSet(const ResultSet& rows) { return POI(dictionaryFromResultSet(rows)); }

bool POI::enabledTodo() const { return internal::integerFromText(addToDo) != 0; }
bool POI::enabledRating() const { return internal::integerFromText(allowRating) != 0; }

std::string POI::KTURL() const { return contentLink("poi", id); }

std::shared_ptr<KTServiceRequest> POI::getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const {
  auto& ratings = NeighbourServices::shared().getRatingsForPoiIdAndResponseDelegate;
  return ratings ? ratings(id, std::move(delegate)) : nullptr;
}

std::vector<std::shared_ptr<KTTodo>> POI::KTTodos() const { return SQLManager::sharedSQLManager().getTodosFromPOI(*this); }

const std::vector<Location>& POI::locations() const {
  if (locations_.empty()) locations_ = SQLManager::sharedSQLManager().getLocationsForObjectIdAndClass(id, className);
  return locations_;
}

std::optional<Location> POI::getLocation() const {
  if (!firstLocation_) {
    const auto& all = locations();
    if (!all.empty()) firstLocation_ = all.front();
  }
  return firstLocation_;
}

std::optional<std::string> POI::mapRef() const {
  auto location = getLocation();
  return location ? location->mapRef : std::nullopt;
}

bool POI::hasMap() const {
  for (const auto& location : locations_) {
    if (location.hasMap()) return true;
  }
  return false;
}

}  // namespace kestroval
