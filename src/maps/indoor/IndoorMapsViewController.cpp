/*
 * Loads the list of indoor maps and shows one at a time in a single map view, which is also this
 * controller's own view. Map changes go through changeMapToIndex, which clears the old map, shows
 * the new one with its regions and tells the host. Pins take a longer path: an object's location
 * leads to a region, the region to a map, and that map is shown before the pin is placed. List
 * positions serve as map indexes throughout, while ids are looked up with getIndexOfMapId.
 */
#include "maps/indoor/IndoorMapsViewController.h"

#include "data/SQLManager.h"
#include "maps/indoor/MapScrollView.h"
#include "platform/kit/Application.h"

namespace kestroval {

std::shared_ptr<IndoorMapsViewController> IndoorMapsViewController::createWithFrameAndMapType(const platform::Rect& frame,
                                                                                            bool isSimpleMap) {
  auto screen = std::make_shared<IndoorMapsViewController>(frame, isSimpleMap);
  // Loading the view runs viewDidLoad, so the first map is shown before this returns. No host is
  // set by then; one given to setMapDelegates hears only of later changes.
  screen->loadViewIfNeeded();
  screen->view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  return screen;
}

IndoorMapsViewController::IndoorMapsViewController(const platform::Rect& frame, bool isSimpleMap)
    : isSimpleMap_(isSimpleMap), currentMapScrollView_(MapScrollView::create(frame)) {
  currentMapScrollView_->setIsSimpleMap(isSimpleMap);
}

// The map view is shared and can outlive this controller, so its delegate is cleared here.
IndoorMapsViewController::~IndoorMapsViewController() { currentMapScrollView_->setDelegate({}); }

void IndoorMapsViewController::loadView() { setView(currentMapScrollView_); }

void IndoorMapsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // The list must be filled before the first map change, since mapAtIndex finds nothing in an
  // empty one.
  mapArray_ = SQLManager::sharedSQLManager().getIndoorMaps();
  if (isSimpleMap_) currentMapScrollView_->setUserInteractionEnabled(false);
  changeMapToIndex(0);
}

void IndoorMapsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // Without a superview frameForPagingScrollView gives a zero rectangle, hence the test. The frame
  // comes before the zoom scales because those depend on the current bounds.
  if (currentMapScrollView_->superview()) currentMapScrollView_->setFrame(frameForPagingScrollView());
  currentMapScrollView_->setMaxMinZoomScalesForCurrentBounds();
}

void IndoorMapsViewController::setMapDelegates(const std::shared_ptr<ChangeMapProtocol>& changeMap,
                                               const std::shared_ptr<IndoorMapIndex>& index) {
  currentMapScrollView_->setDelegateChangeMap(changeMap);
  delegate_ = index;
}

// An index past the end leaves the map cleared and shows nothing new, but the host is still told
// that index, so callers should pass a position within the list.
void IndoorMapsViewController::changeMapToIndex(size_t index) {
  clearMap();
  if (auto map = mapAtIndex(index)) {
    currentMapScrollView_->showMapAndEnableInteraction(*map, !isSimpleMap_);
    currentMapScrollView_->addMapRegions();
    // Applies the remembered setting to the new map's regions, which is why they have to be added
    // first.
    currentMapScrollView_->showMapRegions(isShowMapRegion_);
  }
  // Puts the map view back if another view has taken its place.
  if (view() != currentMapScrollView_) setView(currentMapScrollView_);
  if (auto host = delegate()) host->setMapIndex(int(index));
}

// Gives the position of the first map with this id, or -1. Test for -1 before converting the
// result to size_t, where it would turn into a huge index.
int IndoorMapsViewController::getIndexOfMapId(int mapId) const {
  for (size_t i = 0; i < mapArray_.size(); ++i) {
    if (mapArray_[i].id == mapId) return int(i);
  }
  return -1;
}

// Returns a copy, so the result stays valid if the list changes.
std::optional<Map> IndoorMapsViewController::mapAtIndex(size_t index) const {
  if (index >= mapArray_.size()) return std::nullopt;
  return mapArray_[index];
}

std::optional<Map> IndoorMapsViewController::getMapForRef(int mapId) const {
  int index = getIndexOfMapId(mapId);
  return index < 0 ? std::nullopt : mapAtIndex(size_t(index));
}

// An object is skipped without notice if it is not a dictionary or if its region or map is not
// found. The map change acts on this controller's own map view, so mapView should be that same
// view, as it is in the populate call.
void IndoorMapsViewController::createAnnotationOnMapWithObj(MapScrollView& mapView, const MapObject& object) {
  const auto* dict = std::get_if<platform::Value>(&object);
  if (!dict || !dict->is_object()) return;
  auto region = SQLManager::sharedSQLManager().getRegionWithLocId(int(platform::integerForKey(*dict, "locId")));
  if (!region) return;
  auto map = getMapForRef(int(platform::parseLeadingInteger(region->map_id.value_or(""))));
  if (!map) return;
  // Objects marked this way get no indoor pin, and leaving here keeps the current map on screen.
  if (platform::stringForKey(*dict, "mapRef") == "gmaps") return;
  // The map was found just above, so the index cannot be -1. The change clears the map view and
  // therefore has to come before the pin is created.
  changeMapToIndex(size_t(getIndexOfMapId(map->id)));
  auto r = region->rect();
  // The pin goes to the region's centre: x 0.4 and width 0.2 give 0.5, in the fractions of the
  // picture that annotations use.
  mapView.createAnnotationWithObjAndCoord(object, {region->xFloat() + 0.5 * r.width, region->yFloat() + 0.5 * r.height});
}

void IndoorMapsViewController::clearMap() { currentMapScrollView_->clearMap(); }

bool IndoorMapsViewController::hasMapRegions() const { return currentMapScrollView_->hasMapRegions(); }

bool IndoorMapsViewController::isShowingMapRegions() const { return currentMapScrollView_->isShowingRegions(); }

// Affects the map now shown only; the next map change goes back to isShowMapRegion_.
void IndoorMapsViewController::showMapRegions(bool show) { currentMapScrollView_->showMapRegions(show); }

// Unlike showMapRegions, this also remembers the choice, so maps shown later follow it.
void IndoorMapsViewController::setIsShowMapRegion(bool show) {
  isShowMapRegion_ = show;
  currentMapScrollView_->setIsShowRegions(show);
  showMapRegions(show);
}

void IndoorMapsViewController::setIsShowTappedMapRegions(bool show) {
  currentMapScrollView_->setIsShowTappedMapRegions(show);
}

platform::Rect IndoorMapsViewController::frameForPagingScrollView() const {
  // The container's whole area, at its own origin: the map fills what holds it.
  auto parent = currentMapScrollView_->superview();
  return parent ? platform::Rect(platform::Point{0, 0}, parent->frame().size) : platform::Rect::zero();
}

void IndoorMapsViewController::ktmapProtocolConfigureMap(const KTParameters& parameters) { setupWithParameters(parameters); }

void IndoorMapsViewController::ktmapProtocolPopulateMapWithObjectsAndClearMap(const std::vector<MapObject>& objects,
                                                                              bool clear) {
  if (clear) clearMap();
  // Each object that can be placed switches to its own map, so the last of them decides which map
  // stays on screen.
  for (const auto& object : objects) createAnnotationOnMapWithObj(*currentMapScrollView_, object);
}

std::vector<std::string> IndoorMapsViewController::ktmapProtocolGetMaps() {
  std::vector<std::string> names;
  // A map without a name still adds an empty entry, so positions in the result match the indexes
  // changeMapToIndex takes.
  for (const auto& map : mapArray_) names.push_back(map.name.value_or(""));
  return names;
}

unsigned IndoorMapsViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::All;
}

void IndoorMapsViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                                 double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (currentMapScrollView_->superview()) view()->setFrame(frameForPagingScrollView());
  // Pins are placed for the new frame here, and again in didRotateFromInterfaceOrientation once
  // the turn has ended and before the zoom is fitted.
  currentMapScrollView_->updateAnnotationPositions();
}

void IndoorMapsViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  currentMapScrollView_->updateAnnotationPositions();
  currentMapScrollView_->zoomRectToFit();
}

}  // namespace kestroval
