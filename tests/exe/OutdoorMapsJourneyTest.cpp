// The outdoor maps as a visitor meets them in the application the executable composes: the showcase
// guide's waterfront places by a link, a pin's callout whose button opens the place's page, the festival
// grounds' KML document, and "my location" before and after a position, on a phone and on a tablet. The
// detail pages are another part's: stand-in screens take their names here.
#include <gtest/gtest.h>

#include "app/KTAppManager.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/ModularViewController.h"
#include "maps/KTMapsViewController.h"
#include "maps/outdoor/OutdoorMapsViewController.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "platform/maps/GroundOverlay.h"
#include "platform/maps/KMLParser.h"
#include "platform/maps/ShapeOverlayView.h"
#include "platform/maps/MapCalloutView.h"
#include "platform/maps/MapView.h"
#include "platform/maps/PositionSource.h"
#include "support/composed/ShownScreen.h"
#include "support/composed/ComposedApplication.h"
#include "support/KeptSnapshot.h"
#include "../home/RowContrast.h"

namespace {

using support::ComposedApplication;

class StandInPlacePage : public kestroval::ModularViewController {};


class OutdoorMapsJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  void openTheGuide() {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    if (!app.isTablet()) {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
    }
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor("Maps")) << app.textsForMessage();
    kestroval::KTScreenRegistry::sharedRegistry().registerScreen("PoiViewController", [] { return std::make_shared<StandInPlacePage>(); });
  }
  std::shared_ptr<kestroval::OutdoorMapsViewController> openOutdoors(const std::string& query) {
    EXPECT_TRUE(app.openLink("kestroval://guide/101/googleMaps/?" + query));
    EXPECT_TRUE(app.waitForScreen("KTMapsViewController")) << app.textsForMessage();
    app.passTime(1);
    auto module = support::shownScreenIn<kestroval::KTMapsViewController>(app.window());
    return module ? module->googMap() : nullptr;
  }
  static std::vector<std::string> titles(const kestroval::OutdoorMapsViewController& map) {
    std::vector<std::string> all;
    for (const auto& pin : map.pins()) all.push_back(pin->title().value_or(""));
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_P(OutdoorMapsJourney, ACategorysPlacesShowAndAPinsCalloutOpensItsPage) {
  openTheGuide();
  auto map = openOutdoors("catcreate=4&title=Outdoors");
  ASSERT_TRUE(map);
  EXPECT_EQ(titles(*map), (std::vector<std::string>{"Food Trucks", "Harbour Lookout", "Info Tent", "Seaplane Tours"}));
  auto engine = map->mapView()->platformMapView();
  ASSERT_TRUE(engine);
  // Every pin is in sight, whatever the screen's size.
  for (const auto& pin : map->pins()) {
    platform::Point at = engine->convertCoordinateToPointToView(pin->coordinate(), engine.get());
    EXPECT_TRUE(engine->bounds().containsPoint(at)) << pin->title().value_or("");
  }
  // A tap on a pin opens its callout.
  std::shared_ptr<kestroval::MapViewAnnotation> tent;
  for (const auto& pin : map->pins()) {
    if (pin->title() == "Info Tent") tent = pin;
  }
  auto pinView = engine->viewForAnnotation(tent);
  ASSERT_TRUE(pinView);
  platform::Point head = pinView->convertPointToView({pinView->bounds().midX(), 8}, nullptr);
  ASSERT_TRUE(app.tapPoint(head.x, head.y));
  ASSERT_TRUE(app.waitFor("Lost and found, first aid") || app.waitFor("Plaza Tent")) << app.textsForMessage();
  auto callout = engine->calloutView();
  ASSERT_TRUE(callout);
  auto button = callout->accessoryView();
  ASSERT_TRUE(button);
  platform::Point middle = button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr);
  ASSERT_TRUE(app.tapPoint(middle.x, middle.y));
  ASSERT_TRUE(app.waitUntil([&] {
    auto nav = kestroval::KTAppManager::sharedManager().getNavigationController();
    return nav && std::dynamic_pointer_cast<StandInPlacePage>(nav->topViewController()) != nullptr;
  })) << app.textsForMessage();
  auto nav = kestroval::KTAppManager::sharedManager().getNavigationController();
  auto page = std::dynamic_pointer_cast<StandInPlacePage>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "Info Tent");
}

TEST_P(OutdoorMapsJourney, TheFestivalGroundsDocumentLaysItsPlanAndPointsOnTheMap) {
  openTheGuide();
  auto map = openOutdoors("dataSource=festival-grounds.kml&title=Grounds");
  ASSERT_TRUE(map);
  ASSERT_TRUE(map->kmlParser());
  EXPECT_EQ(map->kmlParser()->points().size(), 3u);
  auto engine = map->mapView()->platformMapView();
  // The venue's outline, the route from the ferry, and the plan, in the document's order.
  ASSERT_EQ(engine->overlays().size(), 3u);
  auto outline = std::dynamic_pointer_cast<platform::ShapeOverlay>(engine->overlays()[0]);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->kind(), platform::ShapeOverlay::Kind::Polygon);
  EXPECT_EQ(outline->rings().size(), 2u) << "the courtyard is a hole";
  auto route = std::dynamic_pointer_cast<platform::ShapeOverlay>(engine->overlays()[1]);
  ASSERT_TRUE(route);
  EXPECT_EQ(route->kind(), platform::ShapeOverlay::Kind::Line);
  EXPECT_DOUBLE_EQ(route->style().lineWidth, 5) << "the style map's normal style";
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::dynamic_pointer_cast<platform::ShapeOverlayView>(engine->viewForOverlay(engine->overlays()[i])));
  auto plan = engine->viewForOverlay(engine->overlays()[2]);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::GroundOverlayView>(plan)->image()) << "the plan's picture from the guide";
  // The fitted view holds the route's start at the ferry and the outline's north-east corner.
  auto shown = engine->visibleMapRect();
  EXPECT_TRUE(shown.contains(platform::mapPointForCoordinate({49.0860, -123.0815})));
  EXPECT_TRUE(shown.contains(platform::mapPointForCoordinate({49.0909, -123.0800})));
}

TEST_P(OutdoorMapsJourney, MyLocationNeedsAPosition) {
  openTheGuide();
  platform::PositionSource::sharedSource().setPosition(std::nullopt);
  auto map = openOutdoors("title=Waterfront");
  ASSERT_TRUE(map);
  map->locateMe();
  EXPECT_TRUE(app.waitFor("Location Unavailable")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Okay")) << app.textsForMessage();
  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{49.0870, -123.0800});
  app.passTime(1);
  map->locateMe();
  auto engine = map->mapView()->platformMapView();
  EXPECT_NEAR(engine->centerCoordinate().latitude, 49.0870, 1e-6);
  EXPECT_TRUE(engine->isUserLocationVisible());
}

// The bar's locate-me and venue buttons read on the bar's light grey: the strongest pixel of each glyph
// stands apart from the bar's ground as a control's picture must (3 to 1).
TEST_P(OutdoorMapsJourney, TheBarsLocateAndVenueButtonsStandOutOnTheBar) {
  openTheGuide();
  auto map = openOutdoors("title=Waterfront");
  ASSERT_TRUE(map);
  auto module = support::shownScreenIn<kestroval::KTMapsViewController>(app.window());
  ASSERT_TRUE(module);
  // The guide's update check says so in a dark toast over the bar for a while: the bar alone is looked at.
  app.passTime(6);
  auto shot = app.capture();
  ASSERT_TRUE(shot);
  const double s = shot->scale();
  auto pixel = [&](double x, double y) { return shot->colorAtPixel(int(x * s), int(y * s)); };
  for (const auto& control : {module->locateMeView(), module->homeView()}) {
    ASSERT_TRUE(control);
    // Inside the control, clear of the bar's edges; the ground is read at its left side's middle.
    const platform::Rect frame = control->convertRectToView(control->bounds(), nullptr).insetBy(2, 4);
    const platform::Color ground = pixel(frame.minX(), frame.midY());
    double strongest = 1;
    for (double y = frame.minY(); y < frame.maxY(); y += 0.5)
      for (double x = frame.minX(); x < frame.maxX(); x += 0.5) strongest = std::max(strongest, hometest::contrastRatio(ground, pixel(x, y)));
    EXPECT_GE(strongest, 3.0) << (control == module->homeView() ? "the venue button" : "the locate-me button");
  }
  support::keepSnapshot(*shot, std::string("outdoor-bar-") + (app.isTablet() ? "tablet" : "phone") + ".png");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, OutdoorMapsJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
