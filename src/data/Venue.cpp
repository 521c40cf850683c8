#include "data/Venue.h"

#include "data/internal/RecordColumns.h"
#include "data/internal/TextNumbers.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Venue>& venueColumns() {
  static const internal::RecordColumns<Venue> c{
      {{"id", &Venue::id}, {"guide_id", &Venue::guide_id}},
      {{"name", &Venue::name},
       {"description", &Venue::venueDescription},
       {"image", &Venue::image},
       {"street", &Venue::street},
       {"city", &Venue::city},
       {"state", &Venue::state},
       {"zipcode", &Venue::zipcode},
       {"longitude", &Venue::longitude},
       {"latitude", &Venue::latitude},
       {"zoom", &Venue::zoom},
       {"last_updated", &Venue::last_updated}},
      {}};
  return c;
}

std::string textOrEmpty(const std::optional<std::string>& v) { return v.value_or(""); }
}  // namespace

Venue::Venue(const platform::Value& info) { venueColumns().assign(*this, info); }
platform::Value Venue::dictionaryFromResultSet(const ResultSet& rows) { return venueColumns().read(rows); }
Venue Venue::modelFromResultSet(const ResultSet& rows) { return Venue(dictionaryFromResultSet(rows)); }

platform::LocationCoordinate2D Venue::longlat() const {
  return {internal::floatFromText(latitude), internal::floatFromText(longitude)};
}

std::string Venue::streetString() const { return textOrEmpty(street); }
std::string Venue::cityStateString() const { return textOrEmpty(city) + ", " + textOrEmpty(state); }
std::string Venue::cityStateZipcodeString() const { return textOrEmpty(city) + ", " + textOrEmpty(state) + " " + textOrEmpty(zipcode); }
std::string Venue::addressString() const {
  return textOrEmpty(street) + ", " + textOrEmpty(city) + ", " + textOrEmpty(state) + " " + textOrEmpty(zipcode);
}

}  // namespace kestroval
