/*
 * Drives the outdoor map screen from link parameters to what the user sees: pins, callouts,
 * overlays, zoom and the detail pages opened from them. Each test starts from a freshly built
 * guide, opens a screen with parameters, lets the main run loop settle and then reads the screen,
 * its map or the navigation stack. KML documents come either from files written into the guide
 * folder or from a local HTTP server on its own thread. What that server was asked for is shared
 * with the test under a mutex, so refusals can be proved by the requests that did not happen.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/KTAppManager.h"
#include "app/routing/KTURLManager.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "maps/outdoor/KmlSource.h"
#include "maps/outdoor/OutdoorMapsViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLHostAliases.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Touches.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/MapCalloutView.h"
#include "platform/maps/MapView.h"
#include "platform/maps/PositionSource.h"
#include "platform/maps/ShapeOverlayView.h"
#include "support/MainStackRoot.h"
#include "OutdoorFixture.h"

namespace {

using kestroval::OutdoorMapsViewController;

// Holds one point and one ground overlay. The overlay is what tests count on the map, and its box
// is what the fit has to cover.
const char* kSiteKml =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><name>Ferry</name><Point><coordinates>16.3900,48.2000</coordinates></Point></Placemark>"
    "<GroundOverlay><name>Plan</name><Icon><href>plan.png</href></Icon><LatLonBox><north>48.215</north>"
    "<south>48.200</south><east>16.390</east><west>16.360</west></LatLonBox></GroundOverlay></Document></kml>";
// The same point without the overlay, so that a difference in behaviour between the two documents
// comes from the overlay alone.
const char* kPointsKml =
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark><name>Ferry</name>"
    "<Point><coordinates>16.3900,48.2000</coordinates></Point></Placemark></kml>";

class OutdoorMapsScreenTest : public maps_test::OutdoorFixture {
 protected:
  void SetUp() override { buildOutdoorGuide(); }

  // A full outdoor map of the given engine, shown as the main stack's root, with the link's parameters.
  std::shared_ptr<OutdoorMapsViewController> open(kestroval::KTParameters parameters, unsigned engine = 0, bool simple = false) {
    // Engine 0 is the platform map and 1 the vector map; tests read the matching view through
    // platformMapView() or vectorMapView().
    auto screen = OutdoorMapsViewController::initMapTypeIsSimple(simple, engine);
    screen->setupWithParameters(parameters);
    // Kept in the fixture so that tests can inspect the stack after a page is pushed. Each further
    // call replaces it, so it belongs to the screen opened last.
    nav = support::showAsMainStackRoot(window, screen);
    // Some work, such as opening a single pin's callout, waits for the next turn of the loop;
    // without this the checks would run too early.
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }
  // Sorting makes comparisons independent of the order in which pins were placed. Duplicates are
  // kept, so a pin placed twice shows up, and a pin without a title counts as an empty string.
  static std::vector<std::string> titles(const OutdoorMapsViewController& screen) {
    std::vector<std::string> all;
    for (const auto& pin : screen.pins()) all.push_back(pin->title().value_or(""));
    std::sort(all.begin(), all.end());
    return all;
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a screen reads it.
  void writeGuideFile(const std::string& name, const std::string& text) { std::ofstream(maps_test::guideFolder() / name) << text; }

  std::shared_ptr<platform::NavigationController> nav;
};

TEST_F(OutdoorMapsScreenTest, WithoutPlacingParametersTheVenueShowsWithItsAddress) {
  auto screen = open({});
  ASSERT_EQ(titles(*screen), std::vector<std::string>{"Harbour Hall"});
  EXPECT_EQ(screen->pins().front()->subtitle(), "1 Quay, Vienna, W 1010");
  // The venue is not a guide object, so its pin carries none; its callout leads to the general
  // information page instead.
  EXPECT_FALSE(screen->pins().front()->obj());
  // The zoom other tests compare with: a single pin is shown at 17, and locating the user starts
  // from it.
  EXPECT_FLOAT_EQ(screen->defaultZoom(), 17);
  EXPECT_EQ(screen->title(), "Map");
}

TEST_F(OutdoorMapsScreenTest, PoiParametersAndTheirPrecedence) {
  EXPECT_EQ(titles(*open({{"poicreate", "geninfo"}})), std::vector<std::string>{"Harbour Hall"});
  EXPECT_EQ(titles(*open({{"createpoi", "6"}})), std::vector<std::string>{"Main Stage"});
  // With both keys given, the venue wins and POI 6 is not added beside it.
  EXPECT_EQ(titles(*open({{"poicreate", "geninfo"}, {"createpoi", "6"}})), std::vector<std::string>{"Harbour Hall"});
  // An id the guide does not hold only clears; a POI at (0, 0) is not placed.
  EXPECT_TRUE(titles(*open({{"createpoi", "99"}})).empty());
  EXPECT_TRUE(titles(*open({{"createpoi", "7"}})).empty());
}

TEST_F(OutdoorMapsScreenTest, CategoriesTracksAndEventsArePlaced) {
  EXPECT_EQ(titles(*open({{"catcreate", "1,2"}})), (std::vector<std::string>{"Coffee Cart", "Main Stage"}));
  // A track places the events that belong to it, where a category places POIs.
  EXPECT_EQ(titles(*open({{"trackcreate", "3"}})), (std::vector<std::string>{"Closing", "Opening"}));
  // Events are added without clearing what the categories placed.
  EXPECT_EQ(titles(*open({{"catcreate", "2"}, {"createevent", "40"}})), (std::vector<std::string>{"Main Stage", "Opening"}));
  // Ids that are not numbers reach no query.
  EXPECT_TRUE(titles(*open({{"catcreate", "1 OR 1=1"}})).empty());
}

TEST_F(OutdoorMapsScreenTest, AnEventWithoutLocationsIsSkipped) {
  // The event without locations comes first, so skipping it must not end the loop before 40 is
  // placed.
  auto screen = open({{"createevent", "42,40"}});
  EXPECT_EQ(titles(*screen), std::vector<std::string>{"Opening"});
  auto placeless = kestroval::SQLManager::sharedSQLManager().getEventWithId(42);
  ASSERT_TRUE(placeless);
  // Clearing happens even when nothing can be placed: the "Opening" pin goes although the new list
  // yields no pin.
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({*placeless}, true);
  EXPECT_TRUE(screen->pins().empty());
}

TEST_F(OutdoorMapsScreenTest, PinsTakeTheirTextsAndObjects) {
  auto screen = open({{"createpoi", "5"}});
  auto pin = screen->pins().front();
  EXPECT_EQ(pin->subtitle(), "North Gate");
  EXPECT_NEAR(pin->coordinate().latitude, 48.21, 1e-5);
  ASSERT_TRUE(pin->obj());
  // The pin holds a variant of object types. std::get throws if it is not a POI, so this checks
  // the type as well as the id.
  EXPECT_EQ(std::get<kestroval::POI>(*pin->obj()).id, 5);
  // An annotation record of an event reads its "subtitle".
  platform::Value record = {{"type", "Event"}, {"id", "41"}, {"name", "Closing"}, {"subtitle", "Friday"},
                            {"latitude", "48.2050"}, {"longitude", "16.3800"}};
  // Passing true clears the POI's pin first, which is why exactly one pin is left below.
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({record}, true);
  ASSERT_EQ(screen->pins().size(), 1u);
  EXPECT_EQ(screen->pins().front()->subtitle(), "Friday");
  // The record gave its id as the text "41"; the pin's object has it as a number.
  EXPECT_EQ(std::get<kestroval::Event>(*screen->pins().front()->obj()).id, 41);
}

TEST_F(OutdoorMapsScreenTest, TerrainSetsTheMapTypeOnBothEngines) {
  EXPECT_EQ(open({{"terrain", "k"}}, 0)->mapView()->platformMapView()->mapType(), 1);
  // The two engines number their map types differently: "k" is 1 on the platform map and 2 on the
  // vector map, so the value must be translated for each engine.
  EXPECT_EQ(open({{"terrain", "k"}}, 1)->mapView()->vectorMapView()->mapType(), 2);
  // An unknown letter leaves the type at 0, the same value that "m" gives.
  EXPECT_EQ(open({{"terrain", "x"}}, 0)->mapView()->platformMapView()->mapType(), 0);
}

TEST_F(OutdoorMapsScreenTest, OnePinIsCentredAtTheVenueZoomAndItsCalloutOpensTwoPinsAreFitted) {
  auto one = open({{"createpoi", "6"}});
  auto map = one->mapView()->platformMapView();
  // One pin has no extent to fit, so the map centres on it at the default zoom.
  EXPECT_NEAR(map->zoomLevel(), 17, 1e-9);
  EXPECT_NEAR(map->centerCoordinate().latitude, 48.2050, 1e-5);
  ASSERT_TRUE(map->calloutView()) << "the single pin's callout opens on the next turn";
  EXPECT_EQ(map->calloutView()->titleLabel()->text(), "Main Stage");
  // The full map offers the button that hands its places to another maps application; the small
  // form hides it.
  EXPECT_FALSE(one->mapAppButton()->isHidden());

  auto two = open({{"catcreate", "1,2"}});
  auto fitted = two->mapView()->platformMapView();
  auto shown = fitted->visibleMapRect();
  // With several pins the zoom follows from the area they span, so the test asks for containment
  // and not for an exact zoom.
  for (const auto& pin : two->pins()) EXPECT_TRUE(shown.contains(platform::mapPointForCoordinate(pin->coordinate())));
  EXPECT_LT(fitted->zoomLevel(), 17);
  // A callout opens by itself for a single pin; with two there is no obvious one to choose.
  EXPECT_FALSE(fitted->calloutView());
}

// The expected height of the pin differs by device, because the small map keeps its pin in a band
// at the top and not in the middle of the view.
struct BandCase {
  bool tablet;
  double expectedTop;
};

class SimpleFormPin : public OutdoorMapsScreenTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(SimpleFormPin, StandsInTheMiddleOfTheTopBand) {
  // Comes before the screen is created, so that the screen is built and laid out for the right
  // device.
  if (GetParam().tablet) useTablet();
  auto screen = OutdoorMapsViewController::initMapTypeIsSimple(true, 0u);
  screen->loadViewIfNeeded();
  // This screen is not put into a window, so it gets its size by hand. The expected x of 160 is
  // half of the 320 width, while the middle of the height would be 200, far from either expected
  // y.
  screen->view()->setFrame(platform::Rect(0, 0, 320, 400));
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({*kestroval::PoiStoreManager::sharedManager().getPoiWithId(6)}, true);
  auto map = screen->mapView()->platformMapView();
  auto at = map->convertCoordinateToPointToView(screen->pins().front()->coordinate(), map.get());
  EXPECT_NEAR(at.x, 160, 0.5);
  EXPECT_NEAR(at.y, GetParam().expectedTop, 1.0);
  EXPECT_TRUE(screen->mapAppButton()->isHidden());
  EXPECT_FALSE(map->showsUserLocation());
  // Gives a callout the turn it would need to open; without it the next check would pass merely by
  // being early.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(map->calloutView()) << "the small map opens no callout";
  // Without the accessory button a pin on the small map offers no way to a detail page.
  EXPECT_FALSE(map->viewForAnnotation(screen->pins().front())->rightCalloutAccessoryView());
}

// The values are middles of the band: 65 for one 130 points high on the phone, 112.5 for one of
// 225 on the tablet.
INSTANTIATE_TEST_SUITE_P(Devices, SimpleFormPin, ::testing::Values(BandCase{false, 65}, BandCase{true, 112.5}));

TEST_F(OutdoorMapsScreenTest, LocatingTheUserBeforeAnyPositionShowsTheAlertAndTheVenue) {
  // The position source is shared by the process, so the test sets the missing position itself and
  // does not rely on what ran before.
  platform::PositionSource::sharedSource().setPosition(std::nullopt);
  auto screen = open({{"createpoi", "6"}});
  screen->locateMe();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Location Unavailable");
  // The POI's pin is gone: falling back to the venue clears the map first.
  EXPECT_EQ(titles(*screen), std::vector<std::string>{"Harbour Hall"});

  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{48.19, 16.36});
  // The screen hears of the new position through the run loop, so userLocation() is read only
  // after it has run.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_DOUBLE_EQ(screen->userLocation().latitude, 48.19);
  screen->locateMe();
  auto map = screen->mapView()->platformMapView();
  // 17 × 0.85 is 14.45, and the map ends at the whole zoom level 14.
  EXPECT_NEAR(map->zoomLevel(), 14, 1e-9) << "17 × 0.85 gives 14";
  EXPECT_NEAR(map->centerCoordinate().latitude, 48.19, 1e-6);
}

TEST_F(OutdoorMapsScreenTest, TheVenueCalloutOpensTheGuideInformationPage) {
  auto screen = open({});
  auto map = screen->mapView()->platformMapView();
  // The venue is the only pin, so its callout is already open and needs no tap on the pin.
  ASSERT_TRUE(map->calloutView());
  auto button = map->calloutView()->accessoryView();
  ASSERT_TRUE(button);
  platform::Touches::tap(*button);
  platform::RunLoop::main().runUntilIdle();
  auto page = std::dynamic_pointer_cast<maps_test::StandInDetailPage>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->className(), "PoiViewController");
  EXPECT_EQ(page->launchParams().at("title"), "General Info");
  // While the page covers it, the map does not show the user's position.
  EXPECT_FALSE(map->showsUserLocation());
}

TEST_F(OutdoorMapsScreenTest, OpeningAnObjectReplacesTheEarlierDetailPage) {
  auto screen = open({{"catcreate", "1,2"}});
  auto stage = screen->pins();
  // Looks a pin up by title because the order of pins is not part of what is tested. It returns
  // null for an unknown title, and the callers below dereference the result, so the title must be
  // on the map.
  auto find = [&](const char* title) {
    for (const auto& pin : screen->pins()) {
      if (pin->title() == title) return pin;
    }
    return std::shared_ptr<kestroval::MapViewAnnotation>();
  };
  screen->launchedLinkedObject(find("Coffee Cart")->obj());
  platform::RunLoop::main().runUntilIdle();
  // Two controllers: the map as root and the page above it.
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  screen->launchedLinkedObject(find("Main Stage")->obj());
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(nav->viewControllers().size(), 2u) << "the earlier page left the stack";
  auto page = std::dynamic_pointer_cast<maps_test::StandInDetailPage>(nav->topViewController());
  // The count alone would also hold if the second call had done nothing, so the page on top must
  // be the one for Main Stage, POI 6.
  EXPECT_EQ(page->launchParams().at("id"), "6");
  EXPECT_EQ(page->title(), "Main Stage");
}

TEST_F(OutdoorMapsScreenTest, OnTheVectorEngineAnInfoWindowTapOpensTheObject) {
  auto screen = open({{"createevent", "40"}}, 1);
  auto pin = screen->pins().front();
  // Selecting comes first, since the delegate call below passes on the marker that is selected.
  screen->mapView()->selectAnnotationAnimated(pin, true);
  auto vector = screen->mapView()->vectorMapView();
  // Calls the delegate directly, as the vector engine does when its info window is tapped; this
  // path does not go through the platform map's callout button.
  vector->delegate()->mapViewDidTapInfoWindowOfMarker(*vector, vector->selectedMarker());
  platform::RunLoop::main().runUntilIdle();
  auto page = std::dynamic_pointer_cast<maps_test::StandInDetailPage>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->className(), "EventViewController");
  EXPECT_EQ(page->launchParams().at("id"), "40");
}

TEST_F(OutdoorMapsScreenTest, AGuideKmlFileAddsItsPointsAndOverlaysAndFits) {
  writeGuideFile("site.kml", kSiteKml);
  auto screen = open({});
  // As the maps module hands its parameters over once the map is loaded.
  screen->ktmapProtocolConfigureMap({{"kmlurl", "site.kml"}});
  // A parser is kept once a document was read, and an empty problem text means success; the tests
  // that refuse a document check the opposite of both.
  ASSERT_TRUE(screen->kmlParser());
  EXPECT_EQ(screen->lastKmlProblem(), "");
  auto map = screen->mapView()->platformMapView();
  // Only the ground overlay counts here; the document's point becomes an annotation.
  EXPECT_EQ(map->overlays().size(), 1u);
  EXPECT_TRUE(map->viewForOverlay(map->overlays().front()));
  auto box = screen->kmlParser()->overlays().front()->boundingMapRect();
  auto shown = map->visibleMapRect();
  // The visible area must reach at least to both edges of the box. The small tolerance, in map
  // points, absorbs rounding in the fit.
  EXPECT_LE(shown.minX(), box.minX() + 1e-3);
  EXPECT_GE(shown.maxX(), box.maxX() - 1e-3);
}

TEST_F(OutdoorMapsScreenTest, AKmlRouteAndOutlineAreOverlaysDrawnInStyleFittedAndNeverTapped) {
  // A route well east of the venue and an outline well north of it: the fit has to reach both.
  writeGuideFile("walk.kml",
                 "<kml xmlns=\"http://earth.google.com/kml/2.1\"><Document><Style id=\"walk\"><LineStyle><color>ff0000ff</color>"
                 "<width>5</width></LineStyle></Style><Placemark><styleUrl>#walk</styleUrl><LineString><coordinates>"
                 "16.40,48.20 16.45,48.21 16.50,48.20</coordinates></LineString></Placemark><Placemark><Polygon>"
                 "<outerBoundaryIs><LinearRing><coordinates>16.36,48.30 16.38,48.30 16.38,48.31 16.36,48.30</coordinates>"
                 "</LinearRing></outerBoundaryIs></Polygon></Placemark></Document></kml>");
  auto screen = open({});
  screen->ktmapProtocolConfigureMap({{"kmlurl", "walk.kml"}});
  EXPECT_EQ(screen->lastKmlProblem(), "");
  auto map = screen->mapView()->platformMapView();
  // One overlay for the line and one for the polygon.
  ASSERT_EQ(map->overlays().size(), 2u);
  auto shown = map->visibleMapRect();
  for (const auto& overlay : map->overlays()) {
    // A ground overlay is a picture, whereas lines and polygons need a view that draws shapes; the
    // cast is null for any other kind of view.
    auto view = std::dynamic_pointer_cast<platform::ShapeOverlayView>(map->viewForOverlay(overlay));
    ASSERT_TRUE(view) << "a line or polygon is drawn by its own view";
    auto box = overlay->boundingMapRect();
    EXPECT_LE(shown.minX(), box.minX() + 1e-3);
    EXPECT_GE(shown.maxX(), box.maxX() - 1e-3);
    EXPECT_LE(shown.minY(), box.minY() + 1e-3);
    EXPECT_GE(shown.maxY(), box.maxY() - 1e-3);
    // A tap in the middle of the overlay reaches the map, not the overlay.
    auto middle = view->convertPointToView({view->bounds().size.width / 2, view->bounds().size.height / 2}, map.get());
    auto hit = map->hitTest(middle, nullptr);
    EXPECT_NE(hit, view);
  }
  // Overlays keep the order of the document, so the first one is the route.
  auto route = std::dynamic_pointer_cast<platform::ShapeOverlay>(map->overlays().front());
  ASSERT_TRUE(route);
  // KML writes colours as alpha, blue, green, red: ff0000ff is opaque red. Read as alpha, red,
  // green, blue it would come out blue.
  EXPECT_EQ(route->style().lineColor, platform::Color::redColor());
  EXPECT_DOUBLE_EQ(route->style().lineWidth, 5);
}

TEST_F(OutdoorMapsScreenTest, TheSameParametersHandedOverAgainAddNothingTwice) {
  writeGuideFile("site.kml", kSiteKml);
  kestroval::KTParameters parameters{{"createevent", "40,41"}, {"kmlurl", "site.kml"}};
  auto screen = open(parameters);
  // open() has applied these parameters already, so an equal set must be recognised and skipped;
  // otherwise each event and the overlay would appear twice.
  screen->ktmapProtocolConfigureMap(parameters);
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Closing", "Opening"}));
  EXPECT_EQ(screen->mapView()->platformMapView()->overlays().size(), 1u);
  // Other parameters are applied.
  screen->ktmapProtocolConfigureMap({{"createevent", "41"}});
  // The set differs from the last one, so it is applied in full. Events are added without
  // clearing, hence "Closing" from the first set and again from this one.
  EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Closing", "Closing", "Opening"}));
}

TEST_F(OutdoorMapsScreenTest, AKmlWithOverlaysSwitchesTheVectorEngineToThePlatformOne) {
  writeGuideFile("site.kml", kSiteKml);
  writeGuideFile("points.kml", kPointsKml);
  auto points = open({{"dataSource", "points.kml"}}, 1);
  // The generic type uses the same numbers as the engine argument of open(): 1 for vector, 0 for
  // platform.
  EXPECT_EQ(points->mapView()->genericMapType(), 1u) << "points alone stay on the vector engine";
  auto screen = open({{"createpoi", "6"}, {"kmlurl", "site.kml"}}, 1);
  EXPECT_EQ(screen->mapView()->genericMapType(), 0u);
  EXPECT_EQ(titles(*screen), std::vector<std::string>{}) << "pins placed before are lost with the old engine";
  // What remains is the KML's own point, "Ferry". It is an annotation of the map but not one of
  // the screen's pins, which is why titles() is empty. The user's position is an annotation too
  // and is counted only when visible.
  EXPECT_EQ(screen->mapView()->annotations().size(), 1u + (screen->mapView()->platformMapView()->isUserLocationVisible() ? 1 : 0));
}

struct RefusedCase {
  const char* name;
  const char* value;
};

class KmlValuesRefused : public OutdoorMapsScreenTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(KmlValuesRefused, NothingIsReadOrFetched) {
  // A valid document of that name lies in the guide, so a value wrongly reduced to its file name
  // would find it and fail the test.
  writeGuideFile("site.kml", kSiteKml);
  auto screen = open({{"kmlurl", GetParam().value}});
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(screen->kmlParser()) << GetParam().name;
  // A refused value leaves no parser but does leave a reason in the problem text; the row's name
  // tells which case failed.
  EXPECT_NE(screen->lastKmlProblem(), "") << GetParam().name;
  EXPECT_TRUE(screen->mapView()->platformMapView()->overlays().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, KmlValuesRefused,
    ::testing::Values(RefusedCase{"plain http", "http://maps.example.org/site.kml"},
                      RefusedCase{"another host", "https://evil.example.com/site.kml"},
                      RefusedCase{"a look-alike host", "https://evilmaps.example.org.attacker.net/site.kml"},
                      RefusedCase{"a host written as an address", "https://127.0.0.1/site.kml"},
                      RefusedCase{"a host written as one number", "https://2130706433/site.kml"},
                      RefusedCase{"a hex host", "https://0x7f000001/site.kml"},
                      RefusedCase{"an IPv6 host", "https://[::1]/site.kml"},
                      RefusedCase{"a file address", "file:///etc/passwd"},
                      RefusedCase{"another scheme", "ftp://maps.example.org/site.kml"},
                      RefusedCase{"a path out of the guide", "../maps/site.kml"},
                      RefusedCase{"an absolute path", "/etc/passwd"}),
    [](const auto& info) {
      std::string name = info.param.name;
      // Turns "a look-alike host" into "a_look_alike_host", as test names cannot hold spaces or
      // hyphens. Names must still differ after this replacement.
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// A local server stands for the web: "maps.example.org", the guide's allowed domain, and
// "evil.example.com" outside it are both aliased to it. It notes every path asked for before answering.
class RemoteKmlTest : public OutdoorMapsScreenTest {
 protected:
  void SetUp() override {
    // The guide has to exist before a screen can open, so the base set-up runs first.
    OutdoorMapsScreenTest::SetUp();
    auto answer = [](const char* body) {
      // Captures only the pointer, which is fine for the documents passed here: they are string
      // literals and outlive the server.
      return [body](const httplib::Request&, httplib::Response& response) { response.set_content(body, "application/xml"); };
    };
    auto redirect = [](std::string location) {
      return [location](const httplib::Request&, httplib::Response& response) {
        response.status = 302;
        response.set_header("Location", location);
      };
    };
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      // The handler runs on the server's threads while the test may be reading the list.
      std::lock_guard lock(askedMutex);
      asked.push_back(request.path);
      // Unhandled lets the request go on to the routes below; this handler only takes notes.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/site.kml", answer(kSiteKml));
    server.Get("/stolen.kml", answer(kSiteKml));
    server.Get("/moved.kml", redirect("http://maps.example.org/site.kml"));
    server.Get("/away.kml", redirect("http://evil.example.com/stolen.kml"));
    server.Get("/to-file.kml", redirect("file:///stolen.kml"));
    // Redirects to itself with a relative address, so the chain ends only when the client stops
    // following it.
    server.Get("/loop.kml", redirect("/loop.kml"));
    server.Get("/huge.kml", [](const httplib::Request&, httplib::Response& response) {
      // Ten bytes more than the cap, made of spaces: the size alone is enough to refuse it.
      response.set_content(std::string(kestroval::KmlSource::kMaxBytes + 10, ' '), "application/xml");
    });
    // Binding comes before the thread starts, so that the port is known for the aliases below.
    // Listening blocks until the server is stopped and therefore needs a thread of its own.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Aliasing sends both names to the local port, so a request to the disallowed host would be
    // answered and noted if it were ever made.
    for (const char* host : {"maps.example.org", "evil.example.com"}) platform::setURLHostAlias(host, "127.0.0.1", port);
  }
  void TearDown() override {
    for (const char* host : {"maps.example.org", "evil.example.com"}) platform::removeURLHostAlias(host);
    // Stopping makes the listening call return, and only then can join() finish. The thread must
    // be joined before the fixture is destroyed, since destroying a joinable std::thread ends the
    // program.
    server.stop();
    thread.join();
  }
  // The map as a tap on the guide's own menu opens it (the router's mark), or as a link from outside.
  std::shared_ptr<OutdoorMapsViewController> openRemote(const std::string& url, bool fromGuideMenu = true) {
    kestroval::KTParameters parameters{{"kmlurl", url}};
    // The mark is present only for the guide's own menu; leaving it out is what makes the address
    // count as coming from outside.
    if (fromGuideMenu) parameters[kestroval::KTURLManager::kOpenedFromGuideMenuParameter] = "true";
    auto screen = open(parameters);
    // Runs the loop until the fetch has ended either way. A value refused at once never reads
    // "loading", so the wait ends immediately; after a timeout the text is still "loading" and the
    // caller's check sees it.
    platform::RunLoop::main().runUntil([&] { return screen->lastKmlProblem() != "loading"; }, 15);
    return screen;
  }
  std::vector<std::string> askedPaths() {
    // Returns a copy made under the lock, so the caller can compare it while the server goes on
    // adding.
    std::lock_guard lock(askedMutex);
    return asked;
  }
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex askedMutex;
  // Guarded by askedMutex, in order of arrival. It grows for the whole test unless the test clears
  // it.
  std::vector<std::string> asked;
};

TEST_F(RemoteKmlTest, AnAllowedDocumentArrivesLaterAndIsShown) {
  auto screen = open({});
  // Called directly and not through openRemote(), which would wait for the end and hide the state
  // in between.
  screen->displayKml("http://maps.example.org/site.kml", true, kestroval::RemoteDocumentRule::Origin::GuideMenu);
  EXPECT_EQ(screen->lastKmlProblem(), "loading") << "the main thread did not wait";
  EXPECT_FALSE(screen->kmlParser());
  // The result is delivered on the main run loop, so it cannot show before the loop runs again.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->lastKmlProblem() != "loading"; }, 15));
  EXPECT_EQ(screen->lastKmlProblem(), "");
  EXPECT_EQ(screen->mapView()->platformMapView()->overlays().size(), 1u);
}

TEST_F(RemoteKmlTest, ARedirectInsideTheAllowedDomainsIsFollowed) {
  auto screen = openRemote("http://maps.example.org/moved.kml");
  EXPECT_EQ(screen->lastKmlProblem(), "");
  // The order shows the hop itself was followed, and that each address was asked for once.
  EXPECT_EQ(askedPaths(), (std::vector<std::string>{"/moved.kml", "/site.kml"}));
  EXPECT_EQ(screen->mapView()->platformMapView()->overlays().size(), 1u);
}

// A hop the rule refuses ends the fetch before it is asked for; too many hops end it too.
TEST_F(RemoteKmlTest, ARedirectTheRuleRefusesIsNeverAskedFor) {
  struct Case {
    const char* path;
    const char* problem;
    size_t asked;
  };
  // The last number is how many requests may reach the server: one when the first redirect is
  // refused, and for the loop the first request plus each redirect followed, kMaxRedirects + 1.
  for (const auto& c : {Case{"/away.kml", "redirect refused", 1}, Case{"/to-file.kml", "redirect refused", 1},
                        Case{"/loop.kml", "too many redirects", kestroval::KmlSource::kMaxRedirects + 1}}) {
    SCOPED_TRACE(c.path);
    {
      std::lock_guard lock(askedMutex);
      // All cases share one server, so the notes of the case before must go or the counts would
      // add up.
      asked.clear();
    }
    auto screen = openRemote(std::string("http://maps.example.org") + c.path);
    EXPECT_NE(screen->lastKmlProblem().find(c.problem), std::string::npos) << screen->lastKmlProblem();
    // Builds that many copies of the path. For the loop every request has the same path; for the
    // others a single entry proves that the redirect's target was not requested.
    EXPECT_EQ(askedPaths(), std::vector<std::string>(c.asked, c.path));
    EXPECT_FALSE(screen->kmlParser());
  }
}

TEST_F(RemoteKmlTest, ADocumentOverTheSizeCapIsNotRead) {
  auto screen = openRemote("http://maps.example.org/huge.kml");
  EXPECT_NE(screen->lastKmlProblem(), "");
  EXPECT_FALSE(screen->kmlParser());
}

// A guide that names no allowed domains takes its own menu's document from any host, the bare local
// address included; a link from outside then fetches nothing at all.
TEST_F(RemoteKmlTest, AGuideWithoutAllowedDomainsFetchesItsMenusDocumentFromAnyHost) {
  builder.option("allowedDomains", std::nullopt);
  // The guide is opened again so that it is read without the option removed above.
  openGuide();
  const std::string bare = "http://127.0.0.1:" + std::to_string(port) + "/site.kml";
  auto screen = openRemote(bare);
  EXPECT_EQ(screen->lastKmlProblem(), "");
  EXPECT_EQ(screen->mapView()->platformMapView()->overlays().size(), 1u);

  {
    std::lock_guard lock(askedMutex);
    asked.clear();
  }
  // Both addresses are refused to a link from outside: the bare one, which the menu could just
  // use, and an https one on a domain that is allowed only when the guide lists it.
  for (const std::string& url : {bare, std::string("https://maps.example.org/site.kml")}) {
    SCOPED_TRACE(url);
    auto refused = openRemote(url, false);
    EXPECT_NE(refused->lastKmlProblem(), "");
    EXPECT_FALSE(refused->kmlParser());
  }
  // The list was cleared after the menu's fetch, so an entry here could come only from the refused
  // links.
  EXPECT_TRUE(askedPaths().empty());
}

// A document named by a link from outside comes only over https from the allowed domains: the plain
// address the guide's own menu may use is refused before anything is asked for.
TEST_F(RemoteKmlTest, ALinkFromOutsideIsHeldToHttps) {
  // The same address succeeds when the guide's menu opens it; here only the missing mark differs.
  auto screen = openRemote("http://maps.example.org/site.kml", false);
  EXPECT_NE(screen->lastKmlProblem(), "");
  EXPECT_FALSE(screen->kmlParser());
  EXPECT_TRUE(askedPaths().empty());
}

// "Open in Maps" hands the map's places to what the desktop has: its maps application through a geo
// address when one takes them (the application can open "geo:"), else the public web map, which shows one
// place as a marker and several as the box holding them all with a marker at the selected one. The
// application records what it opened instead of opening it.
TEST_F(OutdoorMapsScreenTest, OpenInMapsHandsThePlacesToTheDesktopsMapsOrTheWebMap) {
  struct Case {
    const char* name;
    kestroval::KTParameters parameters;
    bool desktopMaps;
    std::string address;
  };
  // Main Stage is at 48.2050, 16.3800; Coffee Cart, placed before it, at 48.2100, 16.3700.
  const Case cases[] = {
      {"one place, a maps application", {{"createpoi", "6"}}, true, "geo:48.20500,16.38000"},
      {"one place, the web", {{"createpoi", "6"}}, false,
       "https://www.openstreetmap.org/?mlat=48.20500&mlon=16.38000#map=17/48.20500/16.38000"},
      // The middle of the two, and the distance from it to either in metres as the uncertainty.
      {"two places, a maps application", {{"catcreate", "1,2"}}, true, "geo:48.20750,16.37500;u=464"},
      // The box of the two widened by a tenth of its size (at least 0.001 degrees) on each side.
      {"two places, the web", {{"catcreate", "1,2"}}, false,
       "https://www.openstreetmap.org/?minlon=16.36900&minlat=48.20400&maxlon=16.38100&maxlat=48.21100"
       "&mlat=48.20500&mlon=16.38000"},
  };
  auto& application = platform::Application::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The application object is shared, so schemes and opened addresses from the previous case are
    // wiped first; otherwise a web case would still find "geo" registered.
    application.resetForTesting();
    if (c.desktopMaps) application.registerOpenableScheme("geo");
    auto screen = open(c.parameters);
    // Despite its name the method picks the target itself: the geo address if the scheme can be
    // opened, otherwise the web map.
    screen->openInGoogle();
    ASSERT_EQ(application.openedURLs().size(), 1u);
    // For the box of two places, longitude spans 0.01, so a tenth, 0.001, widens it to 16.369 and
    // 16.381. Latitude spans 0.005, whose tenth is below the minimum, so 0.001 is used and gives
    // 48.204 and 48.211.
    EXPECT_EQ(application.openedURLs().front(), c.address);
  }
  // Leaves the shared application as later tests expect to find it, with no scheme registered by
  // this one.
  application.resetForTesting();
}

}  // namespace
