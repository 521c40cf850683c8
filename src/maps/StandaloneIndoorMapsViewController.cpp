/*
 * Runs the indoor maps screen as its own host, driven by the parameters of a link and by taps on
 * the map. A link can pin an object and then switch to a map. For a place with several objects,
 * overlayRowsForLocation turns them into rows, showMultipleItemsOverlay lists these, and
 * genericOverlayRowSelected acts on the chosen one by the keys its row carries. Those keys are the
 * contract between the two ends, so change them together.
 */
#include "maps/StandaloneIndoorMapsViewController.h"

#include "app/KTAppManager.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "data/Location_Metadata.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "maps/MapAnnotationDictionary.h"
#include "maps/indoor/MapScrollView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "ui/EventTexts.h"

namespace kestroval {

// The screen becomes its own delegate, which takes a shared pointer to it, so this cannot be done
// in the constructor.
std::shared_ptr<StandaloneIndoorMapsViewController> StandaloneIndoorMapsViewController::create() {
  auto screen = std::make_shared<StandaloneIndoorMapsViewController>(platform::Screen::mainScreen().bounds());
  // The host is in place before the first map shows, so it hears map 0 too.
  screen->setMapDelegates(screen, screen);
  screen->setIsShowTappedMapRegions(true);
  screen->loadViewIfNeeded();
  screen->view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  return screen;
}

void StandaloneIndoorMapsViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto number = [&](const char* key) -> std::optional<int> {
    auto found = parameters.find(key);
    if (found == parameters.end()) return std::nullopt;
    return int(platform::parseLeadingInteger(found->second));
  };
  std::optional<MapObject> object;
  // An event id takes precedence: when one is given, a POI id is not looked at, even if the event
  // is not found.
  if (auto eventId = number("createevent")) {
    if (auto event = SQLManager::sharedSQLManager().getEventWithId(*eventId)) object = *event;
  } else if (auto poiId = number("createpoi")) {
    if (auto poi = PoiStoreManager::sharedManager().getPoiWithId(*poiId)) object = *poi;
  }
  if (object) {
    if (auto record = convertObjectToAnnotationDictAndOptionalLocation(*object)) {
      // Only places on an indoor map are pinned here.
      if (platform::stringForKey(*record, "locType") == "kt-interactive") ktmapProtocolPopulateMapWithObjectsAndClearMap({*record}, true);
    }
  }
  // Done after the pin, so a link that carries both an object and a map id ends with a switch to
  // the map it names.
  if (auto mapId = number("id")) changeMapToId(*mapId);
}

void StandaloneIndoorMapsViewController::changeMapToId(int mapId) {
  int index = getIndexOfMapId(mapId);
  // A negative index means the id is not among this screen's maps; the current map then stays.
  if (index >= 0) changeMapToIndex(size_t(index));
}

std::vector<platform::Value> StandaloneIndoorMapsViewController::overlayRowsForLocation(const Location& location) {
  std::vector<platform::Value> rows;
  for (const auto& object : location.getLinkedObjects()) {
    platform::Value row = platform::Value::object();
    if (const auto* poi = std::get_if<POI>(&object)) {
      // The tapped place is passed in, so the record describes it and not the object's first
      // location. The subtitle, which the record fills with the place's name, is replaced below by
      // the label.
      row = convertObjectToAnnotationDictAndOptionalLocation(*poi, location).value_or(platform::Value::object());
      row["id"] = std::to_string(poi->id);
      row["title"] = poi->name.value_or("");
      row["subtitle"] = poi->label.value_or("");
      row["kturl"] = poi->KTURL();
    } else if (const auto* event = std::get_if<Event>(&object)) {
      row = convertObjectToAnnotationDictAndOptionalLocation(*event, location).value_or(platform::Value::object());
      row["id"] = std::to_string(event->id);
      row["title"] = event->name.value_or("");
      row["subtitle"] = time_date_string(*event);
      row["kturl"] = event->KTURL();
    } else if (const auto* map = std::get_if<Map>(&object)) {
      row["id"] = std::to_string(map->id);
      row["title"] = map->name.value_or("");
      row["kturl"] = map->KTURL();
      // Only map rows get this key. The records of POIs and events have "mapRef" with a capital R,
      // which is a different key and does not make their rows switch maps.
      row["mapref"] = std::to_string(map->id);
    } else if (const auto* link = std::get_if<Location_Metadata>(&object)) {
      row["title"] = link->name.value_or("");
      if (link->url) row["kturl"] = *link->url;
    }
    rows.push_back(row);
  }
  return rows;
}

void StandaloneIndoorMapsViewController::showMultipleItemsOverlay(const Location& location) {
  std::string description = platform::stringWithObjectFormat(platform::localizedString("MAP_MULTIPLE_ITEMS_DESC"),
                                                             {location.name.value_or("")});
  // A modal screen uses its own navigation controller, since an overlay on the application's would
  // belong to the screens behind it. Otherwise the application's is used, with the screen's own as
  // a fallback; with neither, no overlay appears.
  auto nav = ModularViewController::isModal(*this) ? navigationController() : KTAppManager::sharedManager().navigationController();
  if (!nav) nav = navigationController();
  if (!nav) return;
  auto host = nav->view();
  platform::Rect frame = host->frame();
  auto overlay = KTDevice::isPad()
                     ? GenericOverlay::createWithFrameOverlayWidthAndDescription(frame, kTabletOverlayWidth, description)
                     : GenericOverlay::createWithFrameAndDescription(frame, description);
  for (const auto& row : overlayRowsForLocation(location)) overlay->addItem(row);
  overlay->setTransitionEnter(OverlayView::kTop);
  overlay->setTransitionExit(OverlayView::kTop);
  overlay->setAnimationDuration(kOverlayDuration);
  overlay->setDelegate(std::dynamic_pointer_cast<OverlayProtocol>(shared_from_this()));
  host->addSubview(overlay);
  overlay->show();
}

void StandaloneIndoorMapsViewController::genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) {
  // Tested before "kturl" because a map row has both, and choosing it should switch the map here
  // instead of opening a link.
  if (platform::hasNonNull(item, "mapref")) {
    changeMapToId(int(platform::integerForKey(item, "mapref")));
  } else if (platform::hasNonNull(item, "kturl")) {
    if (auto link = KTURL::URLWithString(platform::stringForKey(item, "kturl"))) {
      KTURLManager::sharedManager().launchUrlAnimated(link, true);
    }
  } else {
    // A row with neither key is handed to the map as a record to pin, replacing the pins already
    // there.
    ktmapProtocolPopulateMapWithObjectsAndClearMap({item}, true);
  }
  overlay.hide();
}

}  // namespace kestroval
