#include "data/VenueXML.h"

#include <nlohmann/json.hpp>


namespace kestroval {

namespace {

std::optional<std::string> textFor(const platform::Value& dict, const char* key) {
  if (!dict.is_object()) return std::nullopt;
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

}  // namespace

std::string Address::cityStateString() const {
  return city.value_or("") + ", " + state.value_or("");
}

std::string Address::addressString() const {
  return street.value_or("") + ", " + city.value_or("") + ", " + state.value_or("") + " " + zip.value_or("");
}

VenueXML VenueXML::initWithDict(const platform::Value& venue) {
  VenueXML result;
  result.name = textFor(venue, "name");
  static const platform::Value kNone = platform::Value::object();
  const platform::Value* nested = &kNone;
  if (venue.is_object()) {
    auto it = venue.find("address");
    if (it != venue.end() && it->is_object()) nested = &*it;
  }
  auto part = [&](const char* key) {
    auto direct = textFor(venue, key);
    return direct ? direct : textFor(*nested, key);
  };
  result.address.street = part("street");
  result.address.city = part("city");
  result.address.state = part("state");
  result.address.zip = part("zipcode");
  if (venue.is_object() && venue.contains("_id")) result.venueId = static_cast<int>(platform::integerValue(venue["_id"]));
  return result;
}

}  // namespace kestroval
