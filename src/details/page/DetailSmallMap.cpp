/*
 * Decides from a page's first location whether it gets a small map and of which kind, and lays
 * that map's view behind the page's content.
 */
#include "details/page/DetailSmallMap.h"

#include <cstdlib>

#include "maps/KTMapsViewController.h"
#include "platform/kit/View.h"

namespace kestroval {

namespace {

// The leading number of a text, 0 when there is none (as a coordinate column reads).
double leadingNumber(const std::optional<std::string>& text) {
  if (!text) return 0;
  return std::strtod(text->c_str(), nullptr);
}

}  // namespace

bool DetailSmallMap::hasInteractiveLocation(const std::vector<Location>& locations) {
  return mapTypeForLocations(locations).has_value();
}

std::optional<int> DetailSmallMap::mapTypeForLocations(const std::vector<Location>& locations) {
  if (locations.empty()) return std::nullopt;
  const auto& first = locations.front();
  if (first.locType == "kt-interactive") return kIndoor;
  // A coordinate of 0 counts as missing, and so does text that does not start with a number:
  // "47.37" with "8.54" gives an outdoor map, "47.37" without a longitude gives none.
  if (first.locType == "gmaps" && leadingNumber(first.latitude) != 0 && leadingNumber(first.longitude) != 0) return kOutdoor;
  return std::nullopt;
}

std::shared_ptr<KTMapsViewController> DetailSmallMap::embed(const std::vector<Location>& locations, platform::View& root, const std::shared_ptr<platform::View>& below) {
  auto type = mapTypeForLocations(locations);
  if (!type) return nullptr;
  auto map = KTMapsViewController::initWithMapTypeAndIsSimple(*type, true);
  auto view = map->view();
  view->setFrame(platform::Rect(0, 0, root.bounds().size.width, root.bounds().size.height));
  view->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // The view passed as below sets the map's place only if it is a direct child of root; otherwise
  // the map goes to the very back.
  if (below && below->superview().get() == &root)
    root.insertSubviewBelowSubview(view, below);
  else
    root.insertSubviewAtIndex(view, 0);
  return map;
}

}  // namespace kestroval
