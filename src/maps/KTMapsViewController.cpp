/*
 * Shows a guide's maps through one child at a time: enableOutdoorMaps and enableIndoorMaps each
 * drop the other child before making their own, and activeChild hands out whichever is there.
 * Loading builds the views, picks the child from mapType_ and then follows the route parameters to
 * an event, a POI or a map. An object to place is brought to one annotation record, whose locType
 * may switch the child; an object with several locations first goes through a chooser overlay, and
 * the picked row comes back through genericOverlayRowSelected. The search panel rests at the
 * bottom edge and rises over the map, so the methods that move it also size the map. isSimple_
 * turns the panel, the picker and the menu off.
 */
#include "maps/KTMapsViewController.h"

#include <algorithm>
#include <cmath>

#include "app/KTAppManager.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/Location_Metadata.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "data/StorageArchive.h"
#include "home/search/GuideSearchResultsView.h"
#include "maps/MapAnnotationDictionary.h"
#include "maps/indoor/IndoorMapsViewController.h"
#include "maps/outdoor/OutdoorMapsViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/EventTexts.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

namespace {

std::string lowercased(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

void fade(const std::shared_ptr<platform::View>& view, double alpha) {
  if (!view) return;
  platform::View::animateWithDuration(KTMapsViewController::kFadeDuration, [view, alpha] { view->setAlpha(alpha); });
}

}  // namespace

std::shared_ptr<KTMapsViewController> KTMapsViewController::create() { return initWithMapTypeAndIsSimple(0, false); }

std::shared_ptr<KTMapsViewController> KTMapsViewController::initWithMapTypeAndIsSimple(int mapType, bool isSimple) {
  return std::make_shared<KTMapsViewController>(mapType, isSimple);
}

KTMapsViewController::~KTMapsViewController() {
  // The screen is the picker's data source and delegate, so both are emptied in case the picker is
  // still held by a view when the screen goes.
  if (mapPickerView_) {
    mapPickerView_->setDataSource({});
    mapPickerView_->setDelegate({});
  }
  indoorMap_.reset();
  googMap_.reset();
  mapPickerView_.reset();
}

// Works only while a shared_ptr owns the screen; in the constructor or the destructor
// shared_from_this would throw.
std::shared_ptr<KTMapsViewController> KTMapsViewController::self() {
  return std::static_pointer_cast<KTMapsViewController>(shared_from_this());
}

// Null until viewDidLoad has made a child, and also when mapType_ is neither 0 nor 1. The pointer
// is not an owner and dies with the next switch between maps, so fetch it again after calling an
// enable method.
KTMapProtocol* KTMapsViewController::activeChild() const {
  if (googMap_) return googMap_.get();
  if (indoorMap_) return indoorMap_.get();
  return nullptr;
}

// ---- route parameters and loading

void KTMapsViewController::setupWithParameters(const KTParameters& parameters) {
  // Works on a copy, so the caller's parameters stay as they are. A title in the link wins over
  // "Map", but showTappedMapRegions becomes "true" whatever the link says.
  KTParameters stored = parameters;
  stored["showTappedMapRegions"] = "true";
  if (!stored.count("title")) stored["title"] = "Map";
  ModularViewController::setupWithParameters(stored);
  // outdoor=1 makes viewDidLoad open the outdoor map and outdoor=0 the indoor one. Without the
  // parameter mapType_ keeps the value the screen was made with.
  if (auto outdoor = parameters.find("outdoor"); outdoor != parameters.end()) {
    mapType_ = int(platform::parseLeadingInteger(outdoor->second));
  }
  // The link can only turn the regions on; a false value leaves the flag as it was.
  if (auto regions = parameters.find("showMapRegions"); regions != parameters.end() && platform::parseBoolText(regions->second)) {
    showInteractableRegions_ = true;
  }
}

void KTMapsViewController::loadView() {
  auto root = platform::View::create(platform::Screen::mainScreen().bounds());
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->setBackgroundColor(platform::Color::whiteColor());
  platform::Rect bounds = root->bounds();
  mapView_ = platform::View::create(bounds);
  mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(mapView_);
  maskView_ = platform::View::create(bounds);
  // Half-transparent black that showMenu fades in behind the raised panel. It takes no touches, so
  // they reach the map beneath.
  maskView_->setBackgroundColor(platform::Color::colorWithRGBA(0, 0, 0, 0.5));
  maskView_->setAlpha(0);
  maskView_->setUserInteractionEnabled(false);
  maskView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(maskView_);

  // The search panel: the bar (field, cancel, locate-me and home) over the results.
  double w = bounds.size.width;
  // Starts with just the bar inside the screen and the results hanging below its lower edge. It
  // isn't added to root here: configureSearchMenuSize does that, so a simple map never carries the
  // panel.
  searchView_ = platform::View::create(platform::Rect(0, bounds.size.height - kSearchBarHeight, w, bounds.size.height));
  searchView_->setBackgroundColor(platform::Color::fromRGB255(240, 240, 240));
  searchHolder_ = platform::View::create(platform::Rect(0, 0, w, kSearchBarHeight));
  searchHolder_->setBackgroundColor(platform::Color::fromRGB255(228, 228, 228));
  searchHolder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchView_->addSubview(searchHolder_);
  // The 88 points left over hold the two 44 point map buttons. On a 320 wide screen the container
  // is 232 wide, the field's background runs from 6 to 226 and the text from 16 to 216, which is
  // 10 points inside the background on each side.
  searchTextViewContainer_ = platform::View::create(platform::Rect(0, 0, w - 88, kSearchBarHeight));
  searchTextViewContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchHolder_->addSubview(searchTextViewContainer_);
  auto searchBgd = platform::ImageView::create(platform::Rect(6, 7, w - 100, 30));
  if (auto field = platform::Image::imageNamed("search-field")) searchBgd->setImage(field->stretchableImageWithLeftCapWidthTopCapHeight(14, 14));
  searchBgd->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchTextViewContainer_->addSubview(searchBgd);
  searchTextField_ = platform::TextField::create(platform::Rect(16, 7, w - 120, 30));
  searchTextField_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  searchTextViewContainer_->addSubview(searchTextField_);
  // Shares its strip with the two map buttons: on a 320 wide screen it spans 244 to 316, and they
  // span 232 to 320. The alphas decide which of them is seen, so a change to one must go with a
  // change to the others.
  dismissButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  dismissButton_->setFrame(platform::Rect(w - 76, 0, 72, kSearchBarHeight));
  dismissButton_->setTitleColorForState(platform::Color::fromRGB255(0, 110, 220), platform::ControlState::Normal);
  dismissButton_->setAlpha(0);
  dismissButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  searchHolder_->addSubview(dismissButton_);
  auto locateMeButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  locateMeButton->setImageForState(platform::Image::imageNamed("location"), platform::ControlState::Normal);
  locateMeButton->setAccessibilityLabel("Locate me");
  locateMeView_ = platform::View::create(platform::Rect(w - 88, 0, 44, kSearchBarHeight));
  locateMeButton->setFrame(locateMeView_->bounds());
  locateMeView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  locateMeView_->addSubview(locateMeButton);
  searchHolder_->addSubview(locateMeView_);
  auto homeButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  // The drawer's white house, in the colour glyphs take on light grounds: the bar is light grey.
  homeButton->setImageForState(KTFloatingButton::glyphNamed("home"), platform::ControlState::Normal);
  homeButton->setAccessibilityLabel("Venue");
  homeView_ = platform::View::create(platform::Rect(w - 44, 0, 44, kSearchBarHeight));
  homeButton->setFrame(homeView_->bounds());
  homeView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  homeView_->addSubview(homeButton);
  searchHolder_->addSubview(homeView_);
  guideSearchResultsView_ = GuideSearchResultsView::create(platform::Rect(0, kSearchBarHeight, w, bounds.size.height - kSearchBarHeight));
  guideSearchResultsView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  searchView_->addSubview(guideSearchResultsView_);

  fullscreenButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  fullscreenButton_->setFrame(platform::Rect(w - 54, 54, 44, 44));
  fullscreenButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  fullscreenButton_->setImageForState(KTFloatingButton::glyphNamed("share"), platform::ControlState::Normal);
  fullscreenButton_->setAccessibilityLabel("Full screen");
  // A first setting; on a tablet viewDidLoad decides again, once it can tell whether the screen is
  // modal.
  fullscreenButton_->setHidden(!KTDevice::isPad());
  root->addSubview(fullscreenButton_);

  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // Turns a method into a button action. The screen owns the buttons and the buttons own their
  // actions, so a strong pointer here would keep the screen alive for good. An action that fires
  // after the screen is gone does nothing.
  auto on = [weak](void (KTMapsViewController::*action)()) {
    return [weak, action](platform::Control&) {
      if (auto screen = std::dynamic_pointer_cast<KTMapsViewController>(weak.lock())) (screen.get()->*action)();
    };
  };
  dismissButton_->addTargetActionForControlEvents(on(&KTMapsViewController::cancelSearch), platform::ControlEvents::TouchUpInside);
  locateMeButton->addTargetActionForControlEvents(on(&KTMapsViewController::locateMe), platform::ControlEvents::TouchUpInside);
  homeButton->addTargetActionForControlEvents(on(&KTMapsViewController::locateHome), platform::ControlEvents::TouchUpInside);
  fullscreenButton_->addTargetActionForControlEvents(on(&KTMapsViewController::fullscreen), platform::ControlEvents::TouchUpInside);
  // Runs the search again on each change of the text, not just when typing ends.
  searchTextField_->addTargetActionForControlEvents(on(&KTMapsViewController::performMapSearch), platform::ControlEvents::EditingChanged);
  setView(root);
}

void KTMapsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // Any other value leaves the screen without a child, so later code has to cope with activeChild
  // being null.
  if (mapType_ == 1) {
    enableOutdoorMaps();
  } else if (mapType_ == 0) {
    enableIndoorMaps();
  }
  configureContextMenu();
  // A simple map never reaches configureSearchMenuSize, so searchConfigured_ stays false and the
  // methods that move the panel return at once.
  if (isSimple_) {
    searchView_->setHidden(true);
    maskView_->setHidden(true);
  } else {
    configureSearchMenuSize();
  }
  if (auto child = activeChild()) child->ktmapProtocolConfigureMap(launchParams());
  if (KTDevice::isPad()) {
    auto up = platform::Image::imageNamed("floating_button_bgd_up_stretchable");
    auto down = platform::Image::imageNamed("floating_button_bgd_down_stretchable");
    if (up) fullscreenButton_->setBackgroundImageForState(up->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), platform::ControlState::Normal);
    if (down) fullscreenButton_->setBackgroundImageForState(down->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), platform::ControlState::Highlighted);
    // The button opens this same map modally, so it is left out where the map is already modal.
    fullscreenButton_->setHidden(isSimple_ || KTURLManager::viewControllerIsModal(*this));
  }
  dismissButton_->setBackgroundImageForState(nullptr, platform::ControlState::Normal);
  dismissButton_->setBackgroundImageForState(nullptr, platform::ControlState::Highlighted);
  const auto& parameters = launchParams();
  auto& sql = SQLManager::sharedSQLManager();
  // Keeps an absent parameter apart from one that reads as 0, so a lookup runs only when the link
  // asked for it.
  auto numberOf = [&](const char* key) -> std::optional<int> {
    auto found = parameters.find(key);
    if (found == parameters.end()) return std::nullopt;
    return int(platform::parseLeadingInteger(found->second));
  };
  // An event that isn't found is passed on as an empty object, which shows the outdoor map at
  // home. Once the location chooser is up the method returns, and the parameters further down are
  // not followed.
  if (auto eventId = numberOf("createevent")) {
    std::optional<MapObject> event;
    if (auto found = sql.getEventWithId(*eventId)) event = *found;
    if (event && checkMultipleLocations(*event)) return;
    ktmapCreateAnnotationAndClearMap(event, true);
  }
  if (auto poiId = numberOf("createpoi")) {
    std::optional<MapObject> poi;
    if (auto found = PoiStoreManager::sharedManager().getPoiWithId(*poiId)) poi = *found;
    if (poi && checkMultipleLocations(*poi)) return;
    ktmapCreateAnnotationAndClearMap(poi, true);
  }
  // Checked last, against the child as it now stands: if an event or POI above switched to the
  // outdoor map, there is no indoor child and the id is ignored. A negative index means the child
  // has no such map.
  if (auto mapId = numberOf("id"); mapId && indoorMap_) {
    int index = indoorMap_->getIndexOfMapId(*mapId);
    if (index >= 0) indexDidChangeTo(unsigned(index));
  }
}

void KTMapsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  configureContextMenu();
  adjustSearchPosition();
}

void KTMapsViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  // Done again after viewWillAppear because the view may have been given its final size in
  // between; both calls work from the current bounds.
  adjustSearchPosition();
  configureContextMenu();
  // The outdoor map was placed at the screen's size; in its final place (a tablet's pane) it centres or
  // fits its pins again.
  if (googMap_) googMap_->centerMapAroundAnnotations();
}

void KTMapsViewController::viewWillDisappear(bool animated) {
  if (!isSimple_) hideMenu();
  // The overlay lies over the whole stack, not over this screen: it goes when this screen does.
  if (auto overlay = shownOverlay_.lock()) overlay->hide(false);
  ModularViewController::viewWillDisappear(animated);
}

// ---- children

void KTMapsViewController::enableOutdoorMaps() {
  // mapView_ is made in loadView, so the view has to exist first. If it doesn't, loading it runs
  // viewDidLoad, which may make the other child; the check below then drops that child again.
  loadViewIfNeeded();
  mapType_ = 1;
  if (indoorMap_) {
    indoorMap_->view()->removeFromSuperview();
    indoorMap_.reset();
  }
  if (!googMap_) {
    googMap_ = OutdoorMapsViewController::initMapTypeIsSimple(isSimple_);
    // The child gets its parameters before its view is first asked for.
    googMap_->setupWithParameters(launchParams());
    googMap_->view()->setFrame(mapView_->bounds());
    mapView_->addSubview(googMap_->view());
    // Only the child's view is added to this screen, so the child is told by hand that it will
    // appear. Rotations are passed on by hand too.
    googMap_->viewWillAppear(false);
    // The picker chooses among indoor maps, so it leaves with them.
    removePickerView();
    if (isSimple_) {
      locateMeView_->setHidden(true);
      homeView_->setHidden(true);
    }
  }
  // Runs even if the child was already there. The menu entries and the bar's buttons both depend
  // on which child is set, so these calls belong after the switch.
  configureContextMenu();
  configureSearchMenuButtons();
}

void KTMapsViewController::enableIndoorMaps() {
  loadViewIfNeeded();
  mapType_ = 0;
  if (googMap_) {
    googMap_->view()->removeFromSuperview();
    googMap_.reset();
  }
  if (!indoorMap_) {
    indoorMap_ = IndoorMapsViewController::createWithFrameAndMapType(view()->frame(), isSimple_);
    indoorMap_->view()->setFrame(view()->frame());
    const auto& parameters = launchParams();
    // Present whenever the screen was set up with parameters. Without them the child keeps its own
    // default.
    if (auto tapped = parameters.find("showTappedMapRegions"); tapped != parameters.end()) {
      indoorMap_->setIsShowTappedMapRegions(platform::parseBoolText(tapped->second));
    }
    // The visitor's choice of showing the regions, kept per guide, or the link's.
    if (auto key = regionSwitchKey(); key && !isSimple_) {
      // The stored choice overrides the link: with showMapRegions=true in the link and false in
      // storage, the regions stay off.
      if (auto stored = StorageArchive::getObjectForKey(*key)) showInteractableRegions_ = platform::boolValue(*stored);
    }
    // A new child is only ever told to turn the regions on; otherwise it keeps its default.
    if (showInteractableRegions_ && !isSimple_) indoorMap_->setIsShowMapRegion(true);
    indoorMap_->setMapDelegates(self(), self());
    mapView_->addSubview(indoorMap_->view());
    if (!isSimple_) addPickerView();
    layoutIndoorChild();
  }
  configureContextMenu();
  configureSearchMenuButtons();
}

// A simple map takes the child's own paging frame. Otherwise a strip of one bar height stays free
// at the top, where the picker lies, and a second one at the bottom while the search bar shows.
// With a view 480 high and a bar of 44, the map runs from 44 to 480 without results and from 44 to
// 436 with them, which is just where the collapsed panel begins.
void KTMapsViewController::layoutIndoorChild() {
  if (!indoorMap_) return;
  if (isSimple_) {
    indoorMap_->view()->setFrame(indoorMap_->frameForPagingScrollView());
    return;
  }
  platform::Rect container = mapView_->frame();
  double bar = std::floor(kSearchBarHeight);
  double height = view()->bounds().size.height - (searchHasResults() ? 2 * bar : bar);
  indoorMap_->view()->setFrame(platform::Rect(container.origin.x, bar, container.size.width, height));
}

// ---- placing objects

std::optional<MapObject> KTMapsViewController::convertAnnotationDictToPOIEvent(const platform::Value& dict) {
  if (!dict.is_object()) return std::nullopt;
  // The type is compared without regard to case. A type other than these two, or an id that isn't
  // found, gives no object.
  std::string type = lowercased(annotationText(dict, "type"));
  int id = int(platform::parseLeadingInteger(annotationText(dict, "id")));
  if (type == "poi") {
    if (auto poi = PoiStoreManager::sharedManager().getPoiWithId(id)) return MapObject(*poi);
  } else if (type == "event") {
    if (auto event = SQLManager::sharedSQLManager().getEventWithId(id)) return MapObject(*event);
  }
  return std::nullopt;
}

// Brings the object to a dictionary, switches to the child its locType names and hands it over.
// clear is passed on for the child to apply.
void KTMapsViewController::ktmapCreateAnnotationAndClearMap(const std::optional<MapObject>& object, bool clear) {
  loadViewIfNeeded();
  // With nothing to place the visitor still gets a map: the outdoor one, at home.
  if (!object) {
    enableOutdoorMaps();
    googMap_->locateHome();
    return;
  }
  platform::Value record;
  // A dictionary, such as a search result or a chooser row, is used as it is; other kinds are
  // converted. If the conversion yields nothing, the map is left untouched.
  if (const auto* dict = std::get_if<platform::Value>(&*object)) {
    record = *dict;
  } else if (auto made = convertObjectToAnnotationDictAndOptionalLocation(*object)) {
    record = *made;
  } else {
    return;
  }
  std::string locType = annotationText(record, "locType");
  // The switch must come before activeChild is read below, or the record would go to the wrong
  // map. With another locType the current child takes it.
  if (locType == "gmaps") {
    enableOutdoorMaps();
  } else if (locType == "kt-interactive") {
    enableIndoorMaps();
  }
  if (auto child = activeChild()) child->ktmapProtocolPopulateMapWithObjectsAndClearMap({record}, clear);
}

// Each row is a complete annotation record with id, type, locType and coordinates, so the row
// picked can be placed without another lookup. The rows have neither mapref nor kturl, which is
// how genericOverlayRowSelected knows to place them. Objects other than a POI or an event give no
// rows.
std::vector<platform::Value> KTMapsViewController::locationChooserRows(const MapObject& object) {
  std::vector<platform::Value> rows;
  const std::vector<Location>* locations = nullptr;
  std::string name, id, type;
  if (const auto* poi = std::get_if<POI>(&object)) {
    locations = &poi->getLocations();
    name = poi->name.value_or("");
    id = std::to_string(poi->id);
    type = "poi";
  } else if (const auto* event = std::get_if<Event>(&object)) {
    locations = &event->getLocations();
    name = event->name.value_or("");
    id = std::to_string(event->id);
    type = "event";
  }
  if (!locations) return rows;
  auto& sql = SQLManager::sharedSQLManager();
  for (const auto& location : *locations) {
    platform::Value row = platform::Value::object();
    row["title"] = location.name.value_or("");
    row["locName"] = location.name.value_or("");
    // The map's name as subtitle helps to tell apart locations of the same name on different maps.
    // A location without a region on a known map gets no subtitle.
    if (auto region = sql.getRegionWithLocId(location.id); region && region->map_id) {
      if (auto map = sql.getMapWithId(int(platform::parseLeadingInteger(*region->map_id)))) row["subtitle"] = map->name.value_or("");
    }
    row["name"] = name;
    row["id"] = id;
    row["locId"] = location.id;
    row["locType"] = location.locType.value_or("");
    row["longitude"] = location.longitude.value_or("");
    row["latitude"] = location.latitude.value_or("");
    row["type"] = type;
    rows.push_back(row);
  }
  return rows;
}

// True means the chooser is up and the caller must not place the object itself; false means the
// caller carries on. A POI with three locations gets a chooser of three rows, while one with a
// single location, or with none, gives false.
bool KTMapsViewController::checkMultipleLocations(const MapObject& object) {
  std::optional<MapObject> record = object;
  // A dictionary describes one place only, so the full record is looked up to learn its other
  // locations.
  if (const auto* dict = std::get_if<platform::Value>(&object)) record = convertAnnotationDictToPOIEvent(*dict);
  if (!record || !(std::holds_alternative<POI>(*record) || std::holds_alternative<Event>(*record))) return false;
  auto rows = locationChooserRows(*record);
  if (rows.size() < 2) return false;
  std::string name = std::holds_alternative<POI>(*record) ? std::get<POI>(*record).name.value_or("")
                                                          : std::get<Event>(*record).name.value_or("");
  auto nav = KTAppManager::sharedManager().navigationController();
  // The overlay goes on the app's navigation view, so it covers the bar as well as this screen;
  // without one, this screen's view has to do.
  auto host = nav ? nav->view() : view();
  std::string description = platform::stringWithObjectFormat(platform::localizedString("MULTIPLE_LOCATIONS_ASSOCIATED"), {name});
  platform::Rect frame = host->frame();
  auto overlay = KTDevice::isPad() ? GenericOverlay::createWithFrameOverlayWidthAndDescription(frame, kTabletOverlayWidth, description)
                                   : GenericOverlay::createWithFrameAndDescription(frame, description);
  for (const auto& row : rows) overlay->addItem(row);
  presentOverlay(overlay, host);
  return true;
}

// Transitions and delegate are set before show, so the overlay enters as configured and its first
// selection already has a receiver.
void KTMapsViewController::presentOverlay(const std::shared_ptr<GenericOverlay>& overlay, const std::shared_ptr<platform::View>& host) {
  overlay->setTransitionEnter(OverlayView::kTop);
  overlay->setTransitionExit(OverlayView::kTop);
  overlay->setAnimationDuration(kOverlayDuration);
  overlay->setDelegate(std::dynamic_pointer_cast<OverlayProtocol>(shared_from_this()));
  host->addSubview(overlay);
  overlay->show();
  // Held weakly, because the host's view tree owns the overlay. viewWillDisappear uses this
  // pointer to take it down with the screen.
  shownOverlay_ = overlay;
}

// The keys a row carries decide what picking it does: mapref changes the indoor map and kturl
// opens a link. A POI or event whose annotation record can't be made is still listed, with the
// fields set here.
std::vector<platform::Value> KTMapsViewController::overlayRowsForLocation(const Location& location) {
  std::vector<platform::Value> rows;
  for (const auto& object : location.getLinkedObjects()) {
    platform::Value row = platform::Value::object();
    if (const auto* poi = std::get_if<POI>(&object)) {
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
      row["mapref"] = std::to_string(map->id);
    } else if (const auto* link = std::get_if<Location_Metadata>(&object)) {
      row["title"] = link->name.value_or("");
      if (link->url) row["kturl"] = *link->url;
    }
    rows.push_back(row);
  }
  return rows;
}

void KTMapsViewController::showMultipleItemsOverlay(const Location& location) {
  std::string description = platform::stringWithObjectFormat(platform::localizedString("MAP_MULTIPLE_ITEMS_DESC"), {location.name.value_or("")});
  // A modal screen has a navigation controller of its own lying over the app's, so an overlay put
  // on the app's would be hidden beneath it. Outside a modal the app's is used, with this screen's
  // own as a fallback.
  auto nav = ModularViewController::isModal(*this) ? navigationController() : KTAppManager::sharedManager().navigationController();
  if (!nav) nav = navigationController();
  auto host = nav ? nav->view() : view();
  platform::Rect frame = host->frame();
  if (platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation())) {
    std::swap(frame.size.width, frame.size.height);
  }
  auto overlay = KTDevice::isPad() ? GenericOverlay::createWithFrameOverlayWidthAndDescription(frame, kTabletOverlayWidth, description)
                                   : GenericOverlay::createWithFrameAndDescription(frame, description);
  for (const auto& row : overlayRowsForLocation(location)) overlay->addItem(row);
  presentOverlay(overlay, host);
}

void KTMapsViewController::genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) {
  // mapref is tested first because map rows carry a kturl as well, and they should change the map
  // in place instead of opening a link.
  if (platform::hasNonNull(item, "mapref")) {
    changeMapToId(int(platform::parseLeadingInteger(annotationText(item, "mapref"))));
  } else if (platform::hasNonNull(item, "kturl")) {
    // A link that can't be parsed is passed over; the overlay still closes.
    if (auto link = KTURL::URLWithString(annotationText(item, "kturl"))) KTURLManager::sharedManager().launchUrlAnimated(link, true);
  } else {
    ktmapCreateAnnotationAndClearMap(MapObject(item), true);
  }
  overlay.hide();
}

// Does nothing while the outdoor map shows or when the child doesn't know the id.
void KTMapsViewController::changeMapToId(int mapId) {
  if (!indoorMap_) return;
  int index = indoorMap_->getIndexOfMapId(mapId);
  if (index >= 0) indoorMap_->changeMapToIndex(size_t(index));
}

// ---- picker

std::vector<std::string> KTMapsViewController::getMapObjects() {
  auto child = activeChild();
  return child ? child->ktmapProtocolGetMaps() : std::vector<std::string>{};
}

int KTMapsViewController::numberOfRowsInCollapsedPickerView(CollapsedPickerView&) { return int(getMapObjects().size()); }

// The list is fetched anew for each title, so an index from an earlier count may lie past the end.
// With three maps, index 3 gives an empty title.
std::string KTMapsViewController::collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) {
  auto maps = getMapObjects();
  return index >= 0 && index < int(maps.size()) ? maps[size_t(index)] : std::string();
}

// The way from picker to map. The menu is rebuilt because hasMapRegions may answer differently for
// the new map.
void KTMapsViewController::indexDidChangeTo(unsigned index) {
  if (indoorMap_) indoorMap_->changeMapToIndex(index);
  configureContextMenu();
}

// The way from map to picker. The delegate is switched off for this move, so that the picker
// doesn't answer with indexDidChangeTo and change the map again; an index that is already set is
// skipped.
void KTMapsViewController::setMapIndex(int index) {
  if (mapPickerView_ && mapPickerView_->index() != index) mapPickerView_->setIndexAnimatedDisableDelegate(index, true, true);
}

void KTMapsViewController::addPickerView() {
  if (mapPickerView_) return;
  auto me = self();
  mapPickerView_ = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(me, me);
  platform::Rect frame = mapPickerView_->frame();
  mapPickerView_->setFrame(platform::Rect(0, frame.origin.y, view()->bounds().size.width, frame.size.height));
  mapPickerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // On first load the panel isn't in the view yet, so the picker is simply added and the panel
  // comes to lie over it later. When the visitor switches back to the indoor maps the panel is
  // there, and the picker must go beneath it or it would cover the raised search.
  if (searchView_ && searchView_->superview()) {
    view()->insertSubviewBelowSubview(mapPickerView_, searchView_);
  } else {
    view()->addSubview(mapPickerView_);
  }
}

// The reset also lets addPickerView make a new picker when the indoor maps return.
void KTMapsViewController::removePickerView() {
  if (!mapPickerView_) return;
  mapPickerView_->setDataSource({});
  mapPickerView_->setDelegate({});
  mapPickerView_->removeFromSuperview();
  mapPickerView_.reset();
}

// ---- search panel

bool KTMapsViewController::searchHasResults() const {
  return guideSearchResultsView_ && !guideSearchResultsView_->searchResults().empty();
}

// The panel's resting place, with its bar on the view's lower edge and the rest below. With a bar
// of 44 the y is 436 in a view 480 high, and 276 after a rotation makes it 320 high. The height is
// kept, and the width follows the view.
platform::Rect KTMapsViewController::collapsedSearchFrame() {
  platform::Rect frame = searchView_->frame();
  platform::Size size = view()->bounds().size;
  return platform::Rect(frame.origin.x, size.height - searchHolder_->frame().size.height, size.width, frame.size.height);
}

void KTMapsViewController::configureSearchMenuSize() {
  // From here on showMenu, hideMenu and adjustSearchPosition act; before this they return at once.
  searchConfigured_ = true;
  searchView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight |
                                   platform::Autoresizing::FlexibleTopMargin);
  // Added on top of what is there, so the panel lies over the picker that enableIndoorMaps added
  // before it.
  if (!searchView_->superview()) view()->addSubview(searchView_);
  searchView_->setFrame(collapsedSearchFrame());
  dismissButton_->setTitleForState(platform::localizedString("CANCEL"), platform::ControlState::Normal);
  searchTextField_->setPlaceholder(platform::localizedString("SEARCH_MAP"));
  searchTextField_->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
  guideSearchResultsView_->setupWithGuide(guide());
  guideSearchResultsView_->setDelegate(std::dynamic_pointer_cast<GuideSearchResultsDelegate>(shared_from_this()));
  // With a minimum of 0 the empty text given at the end counts as a search too, so there can be
  // results before the visitor types. adjustSearchPosition depends on that, as it hides the panel
  // when there are none. The guide, the delegate and the source type are set before that first
  // search.
  guideSearchResultsView_->setMinimumSearchLength(0);
  guideSearchResultsView_->setFirstResponder(searchTextField_);
  guideSearchResultsView_->setDataSourceType(1);
  // The results lie on a light page: its "No results" is written in the page's text colour, at the size
  // the other empty lists say they are empty.
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto feedback = guideSearchResultsView_->feedbackLabel();
  if (auto colour = theme ? theme->text_main() : std::nullopt; colour && feedback) feedback->setTextColor(*colour);
  if (feedback) feedback->setFont(platform::Font::fontWithName("HelveticaNeue", kEmptyResultsFontSize));
  guideSearchResultsView_->updateSearchText("");
}

void KTMapsViewController::performMapSearch() {
  if (guideSearchResultsView_) guideSearchResultsView_->updateSearchText(searchTextField_->text());
}

// The text is changed by code, not by typing, so the search is run by hand to bring the results in
// line before the panel goes down.
void KTMapsViewController::cancelSearch() {
  searchTextField_->setText("");
  performMapSearch();
  hideMenu();
}

bool KTMapsViewController::textFieldShouldBeginEditing(platform::TextField&) {
  showMenu();
  return true;
}

// Raises the panel to the top of the view. Cancel fades in as the two map buttons fade out,
// because they share one strip of the bar.
void KTMapsViewController::showMenu() {
  if (isSimple_ || !searchConfigured_) return;
  fade(dismissButton_, 1);
  fade(maskView_, 1);
  fade(homeView_, 0);
  fade(locateMeView_, 0);
  auto panel = searchView_;
  auto me = self();
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kRaiseDuration, 0, platform::AnimationOptions::LayoutSubviews | platform::AnimationOptions::AllowUserInteraction,
      [panel] {
        // Only the position changes during the animation; the height follows in the completion.
        platform::Rect frame = panel->frame();
        panel->setFrame(platform::Rect(frame.origin.x, 0, frame.size.width, frame.size.height));
      },
      [me, panel](bool) {
        auto window = me->view()->window();
        double windowHeight = window ? window->bounds().size.height : me->view()->bounds().size.height;
        double statusBar = platform::Application::sharedApplication().statusBarFrame().size.height;
        platform::Rect frame = panel->frame();
        // Raised, the panel fills the window below the status bar: a window 480 high with a status
        // bar of 20 gives 460. It is then brought to the front, over the picker and the map.
        panel->setFrame(platform::Rect(frame.origin.x, frame.origin.y, frame.size.width, windowHeight - statusBar));
        me->view()->bringSubviewToFront(panel);
      });
  // Comes after the fades because it looks at the dismiss button's alpha to find where the field
  // may end.
  configureSearchField();
}

void KTMapsViewController::hideMenu() {
  if (isSimple_ || !searchConfigured_) return;
  searchTextField_->resignFirstResponder();
  fade(maskView_, 0);
  // The indoor map doesn't use the two map buttons, so Cancel just goes and they stay faded out.
  // On the outdoor map they fade back in as Cancel fades out.
  if (indoorMap_) {
    dismissButton_->setAlpha(0);
  } else {
    fade(dismissButton_, 0);
    fade(homeView_, 1);
    fade(locateMeView_, 1);
  }
  KTAppManager::sharedManager().showNavigationBar();
  platform::Rect container = mapView_->frame();
  // The map ends where the panel's bar begins, so the bar doesn't cover its lower edge.
  mapView_->setFrame(platform::Rect(container.origin.x, container.origin.y, container.size.width,
                                    view()->bounds().size.height - searchHolder_->frame().size.height));
  auto panel = searchView_;
  // Worked out before the animation; the block needs just this frame and the panel, not the
  // screen.
  platform::Rect collapsed = collapsedSearchFrame();
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kLowerDuration, 0, platform::AnimationOptions::LayoutSubviews, [panel, collapsed] { panel->setFrame(collapsed); }, nullptr);
  // Set outright, because configureSearchField would take a Cancel button at full alpha as still
  // shown and end the field in front of it.
  dismissButton_->setAlpha(0);
  configureSearchField();
}

// Fits panel and map to the current results and bounds. Without results there is nothing to
// search, so the lowered bar is hidden.
void KTMapsViewController::adjustSearchPosition() {
  if (isSimple_ || !searchConfigured_) return;
  if (!searchHasResults()) {
    searchView_->setHidden(true);
    return;
  }
  searchView_->setHidden(false);
  // y is above 0 only while the panel is lowered. A raised one, at y 0, must not be pulled down
  // under a visitor who is typing.
  if (searchView_->frame().origin.y > 0) searchView_->setFrame(collapsedSearchFrame());
  platform::Rect container = mapView_->frame();
  mapView_->setFrame(platform::Rect(container.origin.x, container.origin.y, container.size.width,
                                    view()->bounds().size.height - searchHolder_->frame().size.height));
  // The outdoor map fills mapView_ and follows its new height, while the indoor one has its own
  // rule in layoutIndoorChild.
  if (googMap_) googMap_->view()->setFrame(mapView_->bounds());
  layoutIndoorChild();
}

// Stretches the field up to whatever stands to its right. On a 320 wide screen it ends at 244 with
// Cancel shown, at 232 with the outdoor map's buttons and at 320 on the indoor map, where neither
// is shown. The width is never allowed below 0.
void KTMapsViewController::configureSearchField() {
  double end;
  if (dismissButton_->alpha() >= 1) {
    end = dismissButton_->frame().origin.x;
  } else if (googMap_) {
    end = locateMeView_->frame().origin.x;
  } else {
    end = view()->bounds().size.width;
  }
  platform::Rect frame = searchTextViewContainer_->frame();
  searchTextViewContainer_->setFrame(platform::Rect(frame.origin.x, frame.origin.y, std::max(0.0, end - frame.origin.x), frame.size.height));
}

// Puts the bar in its resting state for the current child, with the two map buttons shown for the
// outdoor map alone. The alphas are set before the field is measured, since Cancel's alpha decides
// its width.
void KTMapsViewController::configureSearchMenuButtons() {
  dismissButton_->setAlpha(0);
  double controls = googMap_ ? 1 : 0;
  locateMeView_->setAlpha(controls);
  homeView_->setAlpha(controls);
  configureSearchField();
}

bool KTMapsViewController::didSelectRowFromGuideSearchResultsViewInfo(GuideSearchResultsView&, const platform::Value& info) {
  // The panel goes down first, so that the chooser or the placed object isn't covered by it.
  hideMenu();
  // The row is a dictionary for one place; checkMultipleLocations looks up the full record and
  // asks the visitor if there are several.
  if (checkMultipleLocations(MapObject(info))) return true;
  ktmapCreateAnnotationAndClearMap(MapObject(info), true);
  return true;
}

void KTMapsViewController::guideSearchResultsViewDidUpdate(GuideSearchResultsView&) {
  // Skipped while the panel is raised: a text that finds nothing would otherwise make
  // adjustSearchPosition hide the panel, and the field with it, in the middle of typing.
  if (searchView_->frame().origin.y > 0) adjustSearchPosition();
}

// ---- buttons

void KTMapsViewController::locateMe() {
  if (auto child = activeChild()) child->ktmapProtocolLocateMe();
}

void KTMapsViewController::locateHome() {
  // Home is on the outdoor map, so an indoor child is replaced first and activeChild then returns
  // the outdoor one.
  enableOutdoorMaps();
  if (auto child = activeChild()) child->ktmapProtocolLocateHome();
}

// Carries the current kind of map along: with guide 7 and the outdoor child the link names guide 7
// and ends in outdoor=1, which setupWithParameters of the new screen reads back into mapType_.
// Without a guide there is no link.
std::optional<std::string> KTMapsViewController::fullscreenLink() const {
  auto guide = this->guide();
  if (!guide) return std::nullopt;
  return platform::stringWithFormat("kestroval://guide/%i/maps/?&title=Maps&outdoor=%i", guide->guideId(), googMap_ ? 1 : 0);
}

void KTMapsViewController::fullscreen() {
  auto link = fullscreenLink();
  if (!link) return;
  if (auto url = KTURL::URLWithString(*link)) {
    KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(url, true, KTAppManager::sharedManager().navigationController(),
                                                                               true, nullptr);
  }
}

// ---- context menu and the region switch

std::optional<std::string> KTMapsViewController::regionSwitchKey() const {
  // A guide with the identifier "abc" gets the key "abc_showInteractiveRegion". Without an
  // identifier there is no key, and the choice lasts only as long as this screen.
  auto guide = this->guide();
  if (!guide || !guide->productIdentifier) return std::nullopt;
  return platform::stringWithObjectFormat("%@_showInteractiveRegion", {*guide->productIdentifier});
}

// Flips the flag, tells the child and stores the choice. The menu is rebuilt last, because its
// entry reads show or hide from the child's new state.
void KTMapsViewController::showMapRegions() {
  if (!indoorMap_) return;
  showInteractableRegions_ = !showInteractableRegions_;
  indoorMap_->setIsShowMapRegion(showInteractableRegions_);
  if (auto key = regionSwitchKey()) StorageArchive::setObjectWithKey(platform::Value(showInteractableRegions_), *key);
  configureContextMenu();
}

// Builds the whole menu anew from the current child, so it has to be called after every change of
// child, map or region state. A simple map leaves the drawer to others.
void KTMapsViewController::configureContextMenu() {
  if (isSimple_) return;
  auto drawer = KTScreenShell::drawer();
  if (!drawer) return;
  std::vector<std::shared_ptr<KTObjectLink>> entries;
  std::weak_ptr<void> target = weak_from_this();
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  auto icon = platform::Image::imageNamed("location");
  // The drawer outlives this screen, so its entries hold the screen weakly; choosing one after the
  // screen is gone does nothing.
  auto call = [weak](void (KTMapsViewController::*action)()) {
    return [weak, action](KTObjectLink&) {
      if (auto screen = std::dynamic_pointer_cast<KTMapsViewController>(weak.lock())) (screen.get()->*action)();
    };
  };
  // From the indoor maps one can always go outdoors, but the way back is offered only if the guide
  // has maps. The region entry depends on the child having regions.
  if (indoorMap_) {
    entries.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("SWITCH_OUTDOOR_MAP"), std::nullopt, std::nullopt, icon, target, call(&KTMapsViewController::enableOutdoorMaps)));
    if (indoorMap_->hasMapRegions()) {
      std::string title = platform::localizedString(indoorMap_->isShowingMapRegions() ? "HIDE_MAP_REGIONS" : "SHOW_MAP_REGIONS");
      entries.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
          title, std::nullopt, std::nullopt, icon, target, call(&KTMapsViewController::showMapRegions)));
    }
  } else if (googMap_ && !SQLManager::sharedSQLManager().getMaps().empty()) {
    entries.push_back(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
        platform::localizedString("SWITCH_INTERACTIVE_MAP"), std::nullopt, std::nullopt, icon, target, call(&KTMapsViewController::enableIndoorMaps)));
  }
  // With no entries the old menu must be cleared, or it would keep actions that no longer fit the
  // map.
  if (entries.empty()) {
    drawer->clearMenu();
  } else {
    drawer->addShareMenuItemMenuTitleMenuItems(nullptr, title(), entries);
  }
  drawer->refreshMenu();
}

// ---- rotation

void KTMapsViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  // The child's view is shown without the child being told of rotations by anyone else here, so
  // this and the next two methods pass each stage on.
  if (googMap_) {
    googMap_->willRotateToInterfaceOrientationDuration(orientation, duration);
  } else if (indoorMap_) {
    indoorMap_->willRotateToInterfaceOrientationDuration(orientation, duration);
  }
}

void KTMapsViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                             double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (googMap_) {
    googMap_->willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
    return;
  }
  if (!indoorMap_) return;
  indoorMap_->willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  // Starts from the frame the child has just given itself. With a view 320 high, a bar of 44,
  // results and a picker, the height becomes 276 and then 232 from y 44, so the map ends at 276,
  // where the collapsed panel starts. This matches what layoutIndoorChild gives.
  platform::Rect frame = indoorMap_->view()->frame();
  if (searchHasResults()) frame.size.height = view()->bounds().size.height - kSearchBarHeight;
  if (mapPickerView_) {
    frame.origin.y = kSearchBarHeight;
    frame.size.height -= kSearchBarHeight;
  }
  indoorMap_->view()->setFrame(frame);
}

void KTMapsViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  if (googMap_) {
    googMap_->didRotateFromInterfaceOrientation(fromOrientation);
  } else if (indoorMap_) {
    indoorMap_->didRotateFromInterfaceOrientation(fromOrientation);
  }
  // A lowered panel is put back on the new lower edge and kept in front. A raised one, at y 0,
  // stays where it is.
  if (searchConfigured_ && searchView_->frame().origin.y > 0) {
    searchView_->setFrame(collapsedSearchFrame());
    view()->bringSubviewToFront(searchView_);
  }
}

}  // namespace kestroval
