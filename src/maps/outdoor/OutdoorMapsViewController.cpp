/*
 * Puts pins for POIs, events and the venue, and the contents of a KML document, on one map view
 * and opens a page for a tapped pin. Launch parameters are applied by ktmapProtocolConfigureMap,
 * and the pins of objects and of the venue end in one function that adds the pin and centres the
 * map again. The map then asks back for the views of pins and overlays. These steps share the last
 * pin, held weakly, and the KML parser, whose points are subtracted from the annotation count to
 * learn how many pins are the screen's own.
 */
#include "maps/outdoor/OutdoorMapsViewController.h"

#include <algorithm>
#include <cmath>

#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTDevice.h"
#include "data/Guide.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "maps/MapAnnotationDictionary.h"
#include "maps/outdoor/KmlSource.h"
#include "maps/outdoor/OutdoorMapParameters.h"
#include "maps/outdoor/OutsideMapsAddress.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/maps/AnnotationView.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapView.h"
#include "ui/KTFloatingButton.h"
#include "ui/EventTexts.h"
#include "ui/KTUIButton.h"

namespace kestroval {

namespace {

platform::LocationCoordinate2D coordinateOfTexts(const std::optional<std::string>& latitude,
                                                 const std::optional<std::string>& longitude) {
  Location place;
  place.latitude = latitude;
  place.longitude = longitude;
  return place.longlat();
}

}  // namespace

std::shared_ptr<OutdoorMapsViewController> OutdoorMapsViewController::initMapTypeIsSimple(bool isSimple,
                                                                                      std::optional<unsigned> engine) {
  return std::make_shared<OutdoorMapsViewController>(isSimple, engine);
}

OutdoorMapsViewController::OutdoorMapsViewController(bool isSimple, std::optional<unsigned> engine)
    : isSimpleMap_(isSimple), engine_(engine) {
  venue_ = SQLManager::sharedSQLManager().getVenue();
  // Missing text, text that strtof reads as 0, and an infinite or NaN value all lead to the
  // default zoom.
  float zoom = venue_ && venue_->zoom ? std::strtof(venue_->zoom->c_str(), nullptr) : 0.0f;
  defaultZoom_ = (zoom == 0.0f || !std::isfinite(zoom)) ? kDefaultZoom : zoom;
}

OutdoorMapsViewController::~OutdoorMapsViewController() {
  kmlParser_.reset();
  venue_.reset();
  // The map view is null if the view was not loaded. Otherwise another owner may keep it alive
  // after this screen, and it would go on following the user's position if that were not switched
  // off.
  if (mapView_) {
    mapView_->setDelegate({});
    mapView_->setShowsUserLocation(false);
  }
}

std::shared_ptr<OutdoorMapsViewController> OutdoorMapsViewController::self() {
  return std::static_pointer_cast<OutdoorMapsViewController>(shared_from_this());
}

void OutdoorMapsViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  showUserLocation_ = true;
}

void OutdoorMapsViewController::loadView() {
  auto root = platform::View::create(platform::Screen::mainScreen().bounds());
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  platform::Rect bounds = root->bounds();
  mapView_ = KTGenericMapView::create(bounds, engine_);
  mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(mapView_);
  mapAppButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  // The button is 44 wide and starts 54 before the edge, so 10 stay free: at a width of 320 it
  // runs from 266 to 310. The flexible left and top margins keep it in that corner when the root
  // view resizes.
  mapAppButton_->setFrame(platform::Rect(bounds.size.width - 54, bounds.size.height - 54, 44, 44));
  mapAppButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleTopMargin);
  mapAppButton_->setBackgroundImageForState(platform::Image::imageNamed("floating_button_bgd_up_stretchable"), platform::ControlState::Normal);
  mapAppButton_->setImageForState(KTFloatingButton::glyphNamed("share"), platform::ControlState::Normal);
  mapAppButton_->setHidden(true);
  // The screen holds the button and the button holds this action, so a strong reference would
  // close a cycle and the screen would not be freed.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  mapAppButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto screen = std::dynamic_pointer_cast<OutdoorMapsViewController>(weak.lock())) screen->presentActionSheet();
      },
      platform::ControlEvents::TouchUpInside);
  root->addSubview(mapAppButton_);
  setView(root);
}

void OutdoorMapsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  // Has to come before the parameters are applied: the pins they add make the map ask its delegate
  // for views.
  mapView_->setDelegate(std::dynamic_pointer_cast<KTGenericMapViewDelegate>(shared_from_this()));
  setTitle(platform::localizedString("MAP_TITLE"));
  ktmapProtocolConfigureMap(launchParams());
  // Tested only after the parameters are applied, because "simpleflg" may just have changed it.
  if (isSimpleMap_) {
    mapAppButton_->setHidden(true);
    return;
  }
  mapView_->setShowsUserLocation(true);
  // One of these keys, even with an empty value, means that the parameters decide about the pins,
  // and locateHome would clear them. "kmlurl" and "dataSource" are not among them, so a map opened
  // with only a KML document gets the venue's pin as well.
  static const char* kPlacingKeys[] = {"createpoi", "poicreate", "createevent", "eventcreate", "catcreate", "trackcreate"};
  bool places = std::any_of(std::begin(kPlacingKeys), std::end(kPlacingKeys),
                            [&](const char* key) { return launchParams().count(key) > 0; });
  if (!places) locateHome();
}

void OutdoorMapsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // launchedLinkedObject switches the user's position off before it pushes a page; this brings it
  // back on return, unless the map is simple or "locflg" turned it off.
  if (!isSimpleMap_ && showUserLocation_) mapView_->setShowsUserLocation(true);
  centerMapAroundAnnotations();
}

unsigned OutdoorMapsViewController::supportedInterfaceOrientations() const { return platform::InterfaceOrientationMask::All; }

void OutdoorMapsViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                                  double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  centerMapAroundAnnotations();
}

void OutdoorMapsViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  // Centred again after the turn, because the shift of a simple map's pin is measured on the map's
  // current size.
  centerMapAroundAnnotations();
}

// ---- launch parameters

void OutdoorMapsViewController::ktmapProtocolConfigureMap(const KTParameters& parameters) {
  // This is the base class's version on purpose of keeping the flag: this class's own would set
  // showUserLocation_ back to true.
  ModularViewController::setupWithParameters(parameters);
  // On a first call this loads the view, and viewDidLoad calls this method again with
  // launchParams(). The inner call fills appliedParameters_, which the test below then finds.
  loadViewIfNeeded();
  // The host hands over the parameters this screen applied while loading: the same ones again would
  // only add the same events and KML document a second time.
  if (appliedParameters_ && *appliedParameters_ == parameters) return;
  appliedParameters_ = parameters;
  OutdoorMapParameters read = OutdoorMapParameters::fromParameters(parameters);
  auto& sql = SQLManager::sharedSQLManager();
  // The order decides what stays on the map. Categories and tracks each clear it first, so with
  // both given only the tracks' events remain. Events given by id are added to what is there,
  // while the venue or a POI clears once more.
  if (read.categoryIds) {
    std::vector<MapObject> pois;
    for (int id : *read.categoryIds) {
      for (auto& poi : sql.getPoisFromCategoryId(id)) pois.push_back(poi);
    }
    populateMapWithObjectsOnMapViewAndClearMap(pois, *mapView_, true);
  }
  if (read.trackIds) {
    std::vector<MapObject> events;
    for (int id : *read.trackIds) {
      for (auto& event : sql.getEventsWithTrackId(id)) events.push_back(event);
    }
    populateMapWithObjectsOnMapViewAndClearMap(events, *mapView_, true);
  }
  if (read.mapType) mapView_->setMapType(*read.mapType);
  if (read.isSimple) isSimpleMap_ = *read.isSimple;
  if (read.showUserLocation) showUserLocation_ = *read.showUserLocation;
  if (read.eventIds) {
    for (int id : *read.eventIds) {
      if (auto event = sql.getEventWithId(id)) populateMapWithObjectsOnMapViewAndClearMap({*event}, *mapView_, false);
    }
  }
  if (read.showsVenue) {
    locateHome();
  } else if (read.poiId) {
    auto poi = PoiStoreManager::sharedManager().getPoiWithId(*read.poiId);
    std::vector<MapObject> objects;
    // An id without a POI passes an empty list on, which still clears the map.
    if (poi) objects.push_back(*poi);
    populateMapWithObjectsOnMapViewAndClearMap(objects, *mapView_, true);
  }
  const auto origin = RemoteDocumentRule::originOfLaunchParameters(parameters);
  if (read.kmlurl) displayKml(*read.kmlurl, true, origin);
  // With both keys given, this second call raises kmlGeneration_, so a "kmlurl" document still
  // being fetched is dropped when it arrives. With "createpoi" present the map is not fitted to
  // the document and stays on that POI.
  if (read.dataSource) displayKml(*read.dataSource, parameters.count("createpoi") == 0, origin);
}

// ---- placing

void OutdoorMapsViewController::ktmapProtocolPopulateMapWithObjectsAndClearMap(const std::vector<MapObject>& objects, bool clear) {
  loadViewIfNeeded();
  populateMapWithObjectsOnMapViewAndClearMap(objects, *mapView_, clear);
}

void OutdoorMapsViewController::populateMapWithObjectsOnMapViewAndClearMap(const std::vector<MapObject>& objects,
                                                                          KTGenericMapView& map, bool clear) {
  if (clear) removeAllAnnotationsOnMap(map);
  for (const auto& object : objects) createAnnotationOnMapWithObj(map, object);
}

// Reduces a POI, an event or a Value to title, subtitle, coordinate and the object to open, then
// leaves the adding to one shared function. A Value whose type is neither "poi" nor "event", in
// whatever case it is written, fills in none of them.
void OutdoorMapsViewController::createAnnotationOnMapWithObj(KTGenericMapView& map, const MapObject& object) {
  std::string title;
  std::optional<std::string> subtitle;
  platform::LocationCoordinate2D coordinate;
  std::optional<MapObject> linked;
  if (const auto* poi = std::get_if<POI>(&object)) {
    title = poi->name.value_or("");
    if (auto location = poi->getLocation()) {
      subtitle = location->name;
      coordinate = location->longlat();
    }
    linked = *poi;
  } else if (const auto* event = std::get_if<Event>(&object)) {
    title = event->name.value_or("");
    subtitle = start_end_time_string(*event);
    // An event without locations has no place on the map.
    const auto& locations = event->getLocations();
    if (!locations.empty()) coordinate = locations.front().longlat();
    linked = *event;
  } else if (const auto* dict = std::get_if<platform::Value>(&object)) {
    std::string type = annotationText(*dict, "type");
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (type == "poi" || type == "event") {
      title = annotationText(*dict, "name");
      subtitle = type == "poi" ? annotationText(*dict, "name") : annotationText(*dict, "subtitle");
      coordinate = coordinateOfTexts(annotationText(*dict, "latitude"), annotationText(*dict, "longitude"));
      int id = int(platform::parseLeadingInteger(annotationText(*dict, "id")));
      if (type == "poi") {
        // Id and name are enough, since launchedLinkedObject reads nothing else from the object;
        // the page gets the id as its parameter.
        POI poi;
        poi.id = id;
        poi.name = title;
        linked = poi;
      } else {
        Event event;
        event.id = id;
        event.name = title;
        linked = event;
      }
    }
  }
  createAnnotationOnMapWithTitleAndSubtitleAndCoordinateAndObject(map, title, subtitle, coordinate, linked);
}

void OutdoorMapsViewController::createAnnotationOnMapWithTitleAndSubtitleAndCoordinateAndObject(
    KTGenericMapView& map, const std::string& title, const std::optional<std::string>& subtitle,
    platform::LocationCoordinate2D coordinate, std::optional<MapObject> object) {
  // The pair 0, 0 stands for "no place". Returning here also leaves lastAnnotation_ and the
  // visible region as they were.
  if (coordinate.latitude == 0 && coordinate.longitude == 0) return;
  auto annotation = std::make_shared<MapViewAnnotation>(title, coordinate);
  annotation->setSubtitle(subtitle);
  annotation->setObj(std::move(object));
  // Held weakly, so the map view's hold on the pin counts: once the pin is removed there and
  // nobody else keeps it, lock() gives null and it can no longer be selected or opened outside.
  lastAnnotation_ = annotation;
  map.addAnnotation(annotation);
  centerMapAroundAnnotations();
}

void OutdoorMapsViewController::removeAllAnnotationsOnMap(KTGenericMapView& map) {
  std::vector<std::shared_ptr<platform::Annotation>> pinsToRemove;
  for (const auto& annotation : map.annotations()) {
    // Only the screen's own pin type is taken; annotations of other types stay on the map.
    if (std::dynamic_pointer_cast<MapViewAnnotation>(annotation)) pinsToRemove.push_back(annotation);
  }
  map.removeAnnotations(pinsToRemove);
}

std::vector<std::shared_ptr<MapViewAnnotation>> OutdoorMapsViewController::pins() const {
  std::vector<std::shared_ptr<MapViewAnnotation>> found;
  if (!mapView_) return found;
  for (const auto& annotation : mapView_->annotations()) {
    if (auto pin = std::dynamic_pointer_cast<MapViewAnnotation>(annotation)) found.push_back(pin);
  }
  return found;
}

int OutdoorMapsViewController::countAnnotationsOnMap(const KTGenericMapView& map) const {
  int count = 0;
  // KML points are counted too, which is why the callers subtract the parser's points before they
  // compare with 1.
  for (const auto& annotation : map.annotations()) count += map.isUserLocationAnnotation(*annotation) ? 0 : 1;
  return count;
}

// ---- centring and fitting

void OutdoorMapsViewController::centerMapAroundAnnotations() {
  if (!mapView_) return;
  int n = countAnnotationsOnMap(*mapView_);
  int k = kmlParser_ ? int(kmlParser_->points().size()) : 0;
  // One pin beside 12 KML points gives 13 - 12 = 1, and that pin is centred at the default zoom; a
  // second pin gives 2, and all pins are fitted instead. Without a pin the loop below does nothing
  // and the region stays.
  if (n - k > 1) {
    zoomToFitAllMapAnnotationsAndIncludeKml(*mapView_, false);
    return;
  }
  unsigned zoom = unsigned(std::max(0.0f, defaultZoom_));
  for (const auto& pin : pins()) {
    // Needed on a simple map too, before the shift is measured: the conversions below read
    // latitudes off the map as it stands, so it must already be at the final zoom and near the
    // pin.
    mapView_->setCenterCoordinateZoomLevelAnimated(pin->coordinate(), zoom, false);
    if (!isSimpleMap_) continue;
    // The small map shows only a top band of itself above the page's content: the pin goes to the
    // middle of that band.
    double band = KTDevice::isPad() ? kTabletBandHeight : kPhoneBandHeight;
    platform::Size size = mapView_->bounds().size;
    auto middle = mapView_->convertPointToCoordinateFromView({size.width / 2, size.height / 2}, mapView_.get());
    auto top = mapView_->convertPointToCoordinateFromView({size.width / 2, band / 2}, mapView_.get());
    // Say the view is 600 high and the band 200: the middle lies at y 300 and the band's middle at
    // y 100. If those show latitudes 50.00 and 50.02, the shift is 0.02, and centring the map 0.02
    // further south lifts the pin from y 300 to y 100.
    float shift = float(top.latitude - middle.latitude);
    platform::LocationCoordinate2D centre = pin->coordinate();
    centre.latitude -= shift;
    mapView_->setCenterCoordinateZoomLevelAnimated(centre, zoom, false);
  }
}

void OutdoorMapsViewController::zoomToFitAllMapAnnotationsAndIncludeKml(KTGenericMapView& map, bool includeKml) {
  (void)includeKml;  // KML points are never part of the fit
  if (map.annotations().empty()) return;
  // The null rectangle adds nothing to a union, so the fit spans just the pins. An ordinary
  // rectangle of zeros would pull the map's corner into it.
  platform::MapRect fit = platform::MapRect::null();
  for (const auto& annotation : map.annotations()) {
    auto pin = std::dynamic_pointer_cast<MapViewAnnotation>(annotation);
    if (!pin) continue;
    auto at = pin->coordinate();
    if (at.latitude == 0 || at.longitude == 0) continue;
    fit = platform::mapRectUnion(fit, platform::mapRectForPoint(platform::mapPointForCoordinate(at)));
  }
  // No pin with both coordinates: nothing to fit.
  if (fit.isNull()) return;
  map.setRegion(platform::coordinateRegionForMapRect(fit));
}

// Unlike the fit above, this one takes in every annotation the map lists, KML points included, and
// the bounds of the overlays. It does not test for an empty fit; showKmlDocument calls it only
// when the document has points or overlays.
void OutdoorMapsViewController::kmlFitZoom() {
  if (!mapView_) return;
  platform::MapRect fit = platform::MapRect::null();
  if (kmlParser_) {
    for (const auto& overlay : kmlParser_->overlays()) fit = platform::mapRectUnion(fit, overlay->boundingMapRect());
  }
  for (const auto& annotation : mapView_->annotations()) {
    fit = platform::mapRectUnion(fit, platform::mapRectForPoint(platform::mapPointForCoordinate(annotation->coordinate())));
  }
  mapView_->setVisibleMapRect(fit);
}

// ---- KML

void OutdoorMapsViewController::displayKml(const std::string& text, bool fitAfterwards, RemoteDocumentRule::Origin origin) {
  loadViewIfNeeded();
  // Each call takes a new number, even one that is then refused. If call 1 is still fetching when
  // call 2 starts, its completion compares 1 with 2 and drops the document, so a late answer
  // cannot replace a newer choice.
  unsigned generation = ++kmlGeneration_;
  auto& sql = SQLManager::sharedSQLManager();
  // The guide's folder is the one that holds guide.db. Without that file the folder is empty and a
  // file name is refused below, while a web address can still be fetched.
  auto anyFile = sql.pathForResource("guide.db");
  std::filesystem::path folder = anyFile ? std::filesystem::path(*anyFile).parent_path() : std::filesystem::path();
  const auto rule = RemoteDocumentRule::ofOpenGuide(origin);
  KmlAddress address = KmlSource::classify(text, folder, rule);
  lastKmlProblem_ = address.reason;
  if (address.kind == KmlAddress::Kind::Refused || (address.kind == KmlAddress::Kind::File && folder.empty())) {
    if (lastKmlProblem_.empty()) lastKmlProblem_ = "no guide folder";
    return;
  }
  if (address.kind == KmlAddress::Kind::File) {
    showKmlDocument(platform::KMLParser::createWithFile(address.file), fitAfterwards);
    return;
  }
  // Serves as the state while the request runs; the completion replaces it with the fetcher's
  // reason, and a document that parses clears it.
  lastKmlProblem_ = "loading";
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  KmlSource::fetch(address.url, rule, [weak, generation, fitAfterwards](std::optional<std::string> body, std::string reason) {
    auto screen = std::dynamic_pointer_cast<OutdoorMapsViewController>(weak.lock());
    if (!screen || generation != screen->kmlGeneration_) return;
    screen->lastKmlProblem_ = reason;
    if (!body) return;
    // A document from the network names no files: its overlays' pictures are not looked up.
    screen->showKmlDocument(platform::KMLParser::createWithData(std::move(*body)), fitAfterwards);
  });
}

void OutdoorMapsViewController::showKmlDocument(const std::shared_ptr<platform::KMLParser>& parser, bool fitAfterwards) {
  // Stored before the overlays are added, because the map then asks mapViewViewForOverlay, which
  // finds their views through kmlParser_.
  kmlParser_ = parser;
  if (!parser->parseKML()) {
    lastKmlProblem_ = parser->error().value_or("unreadable document");
    return;
  }
  lastKmlProblem_.clear();
  if (!parser->overlays().empty()) {
    // Engine 0 is chosen before the overlays and points are added: a switch of engine starts with
    // an empty map, and they would be lost.
    mapView_->setGenericMapType(0);
    mapView_->setDelegate(std::dynamic_pointer_cast<KTGenericMapViewDelegate>(shared_from_this()));
    mapView_->addOverlays(parser->overlayList());
  }
  mapView_->addAnnotations(parser->annotations());
  if (fitAfterwards && (!parser->points().empty() || !parser->overlays().empty())) kmlFitZoom();
}

// ---- map events

std::shared_ptr<platform::OverlayView> OutdoorMapsViewController::mapViewViewForOverlay(KTGenericMapView&,
                                                                                      const std::shared_ptr<platform::Overlay>& overlay) {
  return kmlParser_ ? kmlParser_->viewForOverlay(overlay) : nullptr;
}

std::shared_ptr<platform::AnnotationView> OutdoorMapsViewController::mapViewViewForAnnotation(
    KTGenericMapView& map, const std::shared_ptr<platform::Annotation>& annotation) {
  auto pin = std::dynamic_pointer_cast<MapViewAnnotation>(annotation);
  if (!pin) return nullptr;
  int n = countAnnotationsOnMap(map);
  int k = kmlParser_ ? int(kmlParser_->points().size()) : 0;
  // A lone pin on a full map opens its callout by itself. The count is taken again inside the
  // block: the first of three pins added together is counted as 1 here and queues the block, which
  // then finds 3 and selects nothing.
  if (n - k <= 1 && !isSimpleMap_) {
    // After the pin's view exists: the next turn of the main run loop.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::dispatchMain([weak] {
      auto screen = std::dynamic_pointer_cast<OutdoorMapsViewController>(weak.lock());
      if (!screen || !screen->mapView_) return;
      // Pins added in the same turn are one batch: a batch of several opens no callout.
      int pinsNow = screen->countAnnotationsOnMap(*screen->mapView_);
      int kmlPoints = screen->kmlParser_ ? int(screen->kmlParser_->points().size()) : 0;
      if (pinsNow - kmlPoints <= 1) screen->selectLastAnnotation();
    });
  }
  auto reused = map.dequeueReusableAnnotationViewWithIdentifier(kAnnotationReuseIdentifier);
  std::shared_ptr<platform::PinAnnotationView> view = std::dynamic_pointer_cast<platform::PinAnnotationView>(reused);
  if (view) {
    view->setAnnotation(annotation);
  } else {
    view = platform::PinAnnotationView::create(annotation, kAnnotationReuseIdentifier);
    view->setPinColor(0);
    view->setCanShowCallout(true);
  }
  // The count includes KML points, so 3 pins beside 8 points make 11 and appear without the drop.
  view->setAnimatesDrop(n < 10);
  // A reused view still carries the button of its former pin, whose action would open that pin's
  // object. It is cleared here for both kinds of map, and only a full map gets a new one.
  view->setRightCalloutAccessoryView(nullptr);
  if (!isSimpleMap_) {
    auto button = KTUIButton::create(platform::Rect(0, 0, kCalloutButtonSize, kCalloutButtonSize));
    auto picture = platform::Image::imageNamed("gmaps-disclosure.png");
    button->setImageForState(picture, platform::ControlState::Normal);
    button->setObj(pin->obj());
    // The button can live as long as the reusable view, so strong references would keep the screen
    // and a removed pin alive with it.
    std::weak_ptr<platform::ViewController> weak = weak_from_this();
    std::weak_ptr<MapViewAnnotation> weakPin = pin;
    button->addTargetActionForControlEvents(
        [weak, weakPin](platform::Control&) {
          auto screen = std::dynamic_pointer_cast<OutdoorMapsViewController>(weak.lock());
          auto tapped = weakPin.lock();
          if (screen && tapped) screen->launchedLinkedObject(tapped->obj());
        },
        platform::ControlEvents::TouchUpInside);
    view->setRightCalloutAccessoryView(button);
  }
  return view;
}

void OutdoorMapsViewController::mapViewDidSelectAnnotation(KTGenericMapView& map, const std::shared_ptr<platform::Annotation>& annotation) {
  if (!isSimpleMap_) mapAppButton_->setHidden(false);
  // An annotation of another type shows the button as well but leaves lastAnnotation_ alone, so
  // openInGoogle still starts from the last pin of the screen's own.
  auto pin = std::dynamic_pointer_cast<MapViewAnnotation>(annotation);
  if (pin) lastAnnotation_ = pin;
  // On the vector engine this is a tap on the info window: it opens the object as the callout's button does.
  if (map.genericMapType() == 1 && pin) launchedLinkedObject(pin->obj());
}

void OutdoorMapsViewController::mapViewDidDeselectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>&) {
  mapAppButton_->setHidden(true);
}

void OutdoorMapsViewController::mapViewDidUpdateUserLocation(KTGenericMapView&, platform::LocationCoordinate2D coordinate) {
  userLocation_ = coordinate;
}

void OutdoorMapsViewController::selectLastAnnotation() {
  auto last = lastAnnotation_.lock();
  if (mapView_ && last) mapView_->selectAnnotationAnimated(last, true);
}

// ---- opening objects

void OutdoorMapsViewController::launchedLinkedObject(const std::optional<MapObject>& object) {
  // Everything that can be missing is tested before the navigation stack is touched: a page that
  // cannot be made, one that takes no parameters, or no navigation controller ends the call with
  // the stack unchanged.
  auto& registry = KTScreenRegistry::sharedRegistry();
  std::shared_ptr<platform::ViewController> page;
  KTParameters parameters;
  std::string title;
  const POI* poi = object ? std::get_if<POI>(&*object) : nullptr;
  const Event* event = object ? std::get_if<Event>(&*object) : nullptr;
  if (poi) {
    page = registry.makeScreen("PoiViewController");
    parameters = {{"id", std::to_string(poi->id)}};
    title = poi->name.value_or("");
  } else if (event) {
    page = registry.makeScreen("EventViewController");
    parameters = {{"id", std::to_string(event->id)}};
    title = event->name.value_or("");
  } else {
    // The venue's pin: the guide's information page.
    page = registry.makeScreen("PoiViewController");
    parameters = {{"title", "General Info"}};
  }
  auto modular = std::dynamic_pointer_cast<ModularViewController>(page);
  if (!modular) return;
  modular->setupWithParameters(parameters);
  if (!title.empty()) modular->setTitle(title);
  auto nav = KTAppManager::sharedManager().getNavigationController();
  if (!nav) return;
  // Only one detail page stays in the stack: the first one, counted from the root, makes way.
  auto stack = nav->viewControllers();
  // A stack of menu, POI page and map becomes menu and map, and the new page is pushed on top. The
  // loop must end after the erase, which makes its iterator invalid.
  for (auto it = stack.begin(); it != stack.end(); ++it) {
    auto name = registry.classNameOf(**it);
    if (name && (*name == "PoiViewController" || *name == "EventViewController")) {
      stack.erase(it);
      nav->setViewControllers(stack, false);
      break;
    }
  }
  mapView_->setShowsUserLocation(false);
  nav->pushViewControllerAnimated(page, true);
  if (KTDevice::isPad() && !nav->viewControllers().empty()) {
    auto root = nav->viewControllers().front();
    root->navigationItem()->setHidesBackButton(true);
    root->navigationItem()->setLeftBarButtonItem(nullptr);
    root->navigationItem()->setBackBarButtonItem(nullptr);
  }
}

// ---- venue and own position

void OutdoorMapsViewController::locateHome() {
  loadViewIfNeeded();
  // Clearing comes before the venue test, so a guide without a venue ends with no pins of the
  // screen's own. The venue's pin carries no object, and that is what makes a tap on it open the
  // general information.
  removeAllAnnotationsOnMap(*mapView_);
  if (!venue_) return;
  createAnnotationOnMapWithTitleAndSubtitleAndCoordinateAndObject(*mapView_, venue_->name.value_or(""), venue_->addressString(),
                                                                  venue_->longlat(), std::nullopt);
}

void OutdoorMapsViewController::locateMe() {
  loadViewIfNeeded();
  // The pair 0, 0 is taken as "no position reported yet", since mapViewDidUpdateUserLocation
  // stores what the map reports. The venue is then shown in its place.
  if (userLocation_.latitude == 0 && userLocation_.longitude == 0) {
    auto alert = platform::AlertView::create(platform::localizedString("LOC_SERV_DISABLED"),
                                             platform::localizedString("LOC_SERV_INSTRUCTION"), {},
                                             platform::localizedString("OKAY"));
    alert->show();
    locateHome();
    return;
  }
  mapView_->setShowsUserLocation(true);
  // Looks from a little further out than the pins do, cut to a whole level: a default zoom of 15
  // gives 12.75 and so 12.
  mapView_->setCenterCoordinateZoomLevelAnimated(userLocation_, unsigned(defaultZoom_ * 0.85f), true);
}

// ---- outside maps

void OutdoorMapsViewController::presentActionSheet() {
  auto nav = KTAppManager::sharedManager().navigationController();
  auto toolbar = nav ? nav->toolbar() : nullptr;
  if (!toolbar) return;
  auto sheet = platform::ActionSheet::create("", std::dynamic_pointer_cast<platform::ActionSheetDelegate>(shared_from_this()),
                                             platform::localizedString("CANCEL"), "",
                                             {platform::localizedString("OPEN_IN_OUTDOOR_MAPS")});
  sheet->showFromToolbar(toolbar);
}

void OutdoorMapsViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  // Asks the sheet for the index rather than assuming a number, as the cancel button has an index
  // of its own.
  if (index == sheet.firstOtherButtonIndex()) openInGoogle();
}

void OutdoorMapsViewController::openInGoogle() {
  auto last = lastAnnotation_.lock();
  platform::LocationCoordinate2D at = last ? last->coordinate() : platform::LocationCoordinate2D{};
  auto& application = platform::Application::sharedApplication();
  if (KTAppInfo::shouldLaunchGoogleMaps()) {
    std::string coordinates = platform::percentEncodeForAddress(platform::stringWithFormat("%f,%f", at.latitude, at.longitude));
    std::string title = platform::percentEncodeUnreserved(last && last->title() ? *last->title() : std::string());
    // The pin's title becomes the search text and its coordinate the map's centre. If nothing can
    // open this address, the same single place goes through OutsideMapsAddress instead.
    std::string app = "comgooglemaps://?q=" + title + "&center=" + coordinates;
    application.openURL(application.canOpenURL(app) ? app : OutsideMapsAddress::forPlaces({at}));
    return;
  }
  // Every pin on the map together, the selected one first: on a desktop, its maps application when it has
  // one, else the public web map.
  std::vector<platform::LocationCoordinate2D> places;
  if (last) places.push_back(at);
  for (const auto& pin : pins()) {
    // Pins are compared as objects, not by place, so two pins at one spot both go in. With pins A,
    // B and C and B selected, the order is B, A, C; with no last pin, the map's own order stays.
    if (pin != last) places.push_back(pin->coordinate());
  }
  application.openURL(OutsideMapsAddress::forPlaces(std::move(places)));
}

}  // namespace kestroval
