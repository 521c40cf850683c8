#pragma once
// The small live map a detail page shows in place of a picture: the maps module in its simple form,
// indoor for a first location on an indoor map, outdoor for a first location with a position. Only the
// first location decides.
#include <memory>
#include <optional>
#include <vector>

#include "data/Location.h"

namespace platform {
class View;
}  // namespace platform

namespace kestroval {

class KTMapsViewController;

struct DetailSmallMap {
  static constexpr int kIndoor = 0;
  static constexpr int kOutdoor = 1;

  // Yes when the first location is "kt-interactive", or "gmaps" with a latitude and a longitude whose
  // numeric values are both non-zero.
  static bool hasInteractiveLocation(const std::vector<Location>& locations);
  // The map type for the first location; none when it has no interactive location.
  static std::optional<int> mapTypeForLocations(const std::vector<Location>& locations);
  // Makes the simple maps module for the locations, its view the root's full size at the origin, placed
  // directly below `below` (the page forwards its appearance and rotation to it, as it is not a child
  // screen); none when the locations have no interactive first location.
  static std::shared_ptr<KTMapsViewController> embed(const std::vector<Location>& locations, platform::View& root, const std::shared_ptr<platform::View>& below);
};

}  // namespace kestroval
