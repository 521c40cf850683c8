// The venue of a guide: an XML document read into a dictionary, its root and every "venue" element in it
// read as a venue (name, id and address parts, given directly or in a nested "address").
#include <nlohmann/json.hpp>
#include <string_view>

#include "data/VenueXML.h"
#include "platform/foundation/XMLDictionary.h"

namespace {

void readVenues(const platform::Value& value, int depth) {
  if (depth > 64) return;
  (void)kestroval::VenueXML::initWithDict(value);
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) {
      if (key == "venue" || child.is_object() || child.is_array()) readVenues(child, depth + 1);
    }
  } else if (value.is_array()) {
    for (const auto& child : value) readVenues(child, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto document = platform::dictionaryFromXML(std::string_view(reinterpret_cast<const char*>(data), size));
  if (document) readVenues(*document, 0);
  return 0;
}
