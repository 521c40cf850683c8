#pragma once
// The outdoor map's launch parameters read into what they ask for, in the order they are applied. Id
// lists ("1,2,3") keep only whole decimal numbers, so nothing but numbers reaches a query; "eventcreate"
// hides "createevent" and "poicreate" hides "createpoi" when both are given.
#include <optional>
#include <string>
#include <vector>

#include "app/routing/KTURL.h"

namespace kestroval {

struct OutdoorMapParameters {
  std::optional<std::vector<int>> categoryIds;  // "catcreate"
  std::optional<std::vector<int>> trackIds;     // "trackcreate"
  std::optional<int> mapType;                   // "terrain": "m" 0, "k" 1, "h" 2
  std::optional<bool> isSimple;                 // "simpleflg"
  std::optional<bool> showUserLocation;         // "locflg"
  std::optional<std::vector<int>> eventIds;     // "eventcreate", else "createevent"
  bool showsVenue = false;                      // "poicreate"/"createpoi" "geninfo"
  std::optional<int> poiId;                     // "poicreate", else "createpoi"
  std::optional<std::string> kmlurl;
  std::optional<std::string> dataSource;

  static OutdoorMapParameters fromParameters(const KTParameters& parameters);
  // "12, 7,x,-3,99999999999" gives 12 and 7.
  static std::vector<int> idList(const std::string& text);
  // A whole decimal number that fits an int, else none.
  static std::optional<int> wholeNumber(const std::string& text);
};

}  // namespace kestroval
