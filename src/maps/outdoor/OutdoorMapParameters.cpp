/*
 * Reads the launch parameters' texts into typed fields and leaves a list unset when its key is
 * absent, so a missing list differs from one without a usable number. Every number passes the same
 * strict reader, and a list is cut at its commas first. Nothing is applied here; the caller acts
 * on the result.
 */
#include "maps/outdoor/OutdoorMapParameters.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/foundation/Value.h"

namespace kestroval {

namespace {
std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

const std::string* find(const KTParameters& parameters, const char* key) {
  auto found = parameters.find(key);
  return found == parameters.end() ? nullptr : &found->second;
}
}  // namespace

std::optional<int> OutdoorMapParameters::wholeNumber(const std::string& text) {
  std::string digits = trim(text);
  // Ten digits at most reach the conversion, so it cannot overflow a long long; 2147483648 has ten
  // and is dropped by the range check instead. A sign is no digit, so "-3" gives none.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  long long value = std::stoll(digits);
  if (value > INT_MAX) return std::nullopt;
  return int(value);
}

std::vector<int> OutdoorMapParameters::idList(const std::string& text) {
  std::vector<int> ids;
  size_t start = 0;
  // The bound includes the size itself because a trailing comma, as in "1,", leaves start there;
  // substr accepts that position and gives an empty part, which is skipped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (auto id = wholeNumber(part)) ids.push_back(*id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

OutdoorMapParameters OutdoorMapParameters::fromParameters(const KTParameters& parameters) {
  OutdoorMapParameters read;
  if (auto text = find(parameters, "catcreate")) read.categoryIds = idList(*text);
  if (auto text = find(parameters, "trackcreate")) read.trackIds = idList(*text);
  if (auto text = find(parameters, "terrain")) {
    // Text other than these three letters leaves the type unset, and the map keeps the one it has.
    if (*text == "m") read.mapType = 0;
    if (*text == "k") read.mapType = 1;
    if (*text == "h") read.mapType = 2;
  }
  if (auto text = find(parameters, "simpleflg")) read.isSimple = platform::parseBoolText(*text);
  if (auto text = find(parameters, "locflg")) read.showUserLocation = platform::parseBoolText(*text);
  const std::string* events = find(parameters, "eventcreate");
  if (!events) events = find(parameters, "createevent");
  if (events) read.eventIds = idList(*events);
  const std::string* poi = find(parameters, "poicreate");
  if (!poi) poi = find(parameters, "createpoi");
  if (poi) {
    if (*poi == "geninfo") {
      read.showsVenue = true;
    } else {
      // A value that is not a number names no POI: the map is only cleared.
      read.poiId = wholeNumber(*poi).value_or(0);
    }
  }
  if (auto text = find(parameters, "kmlurl")) read.kmlurl = *text;
  if (auto text = find(parameters, "dataSource")) read.dataSource = *text;
  return read;
}

}  // namespace kestroval
