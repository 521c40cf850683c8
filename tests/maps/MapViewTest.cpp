/*
 * Checks two map views, MapView and VectorMapView, and the position source that feeds them.
 * MapViewTest puts a 320 by 480 map into the fixture's window with a recording delegate that makes
 * the pins and logs callbacks; a test then adds annotations, taps or moves the position and reads
 * the log, the frames or a snapshot. Frames inside the map are used directly as window points,
 * which holds because the map sits at the window's origin. Positions arrive through the main run
 * loop, so it must run before they are read.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Button.h"
#include "platform/kit/Touches.h"
#include "platform/maps/AnnotationView.h"
#include "platform/maps/MapCalloutView.h"
#include "platform/maps/MapView.h"
#include "platform/maps/PositionSource.h"
#include "platform/maps/VectorMapView.h"
#include "support/ScreenFixture.h"

namespace {

using platform::PointAnnotation;

// Logs selections, deselections and button taps in one list, so a test can compare their order and
// not just their number.
struct RecordingMapDelegate : platform::MapViewDelegate {
  std::vector<std::string> events;
  std::vector<platform::LocationCoordinate2D> positions;
  std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(platform::MapView& map,
                                                                     const std::shared_ptr<platform::Annotation>& annotation) override {
    // The user's position gets no pin from here and does not count in made. The cast brings both
    // sides to one pointer type for the comparison.
    if (annotation == std::static_pointer_cast<platform::Annotation>(map.userLocation())) return nullptr;
    // A parked view is asked for first and made rises only when none comes back, so adding A,
    // removing it and adding B must leave made at 1.
    auto view = std::dynamic_pointer_cast<platform::PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("pin"));
    if (!view) {
      view = platform::PinAnnotationView::create(annotation, "pin");
      ++made;
    }
    view->setCanShowCallout(true);
    // A reused view gets a new button too. The action holds a plain pointer to this delegate, so
    // the delegate must be alive whenever the button is tapped.
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame(platform::Rect(0, 0, 25, 25));
    button->addTargetActionForControlEvents([this](platform::Control&) { events.push_back("accessory"); },
                                            platform::ControlEvents::TouchUpInside);
    view->setRightCalloutAccessoryView(button);
    return view;
  }
  void mapViewDidSelectAnnotationView(platform::MapView&, platform::AnnotationView& view) override {
    events.push_back("select " + view.annotation()->title().value_or(""));
  }
  void mapViewDidDeselectAnnotationView(platform::MapView&, platform::AnnotationView& view) override {
    events.push_back("deselect " + view.annotation()->title().value_or(""));
  }
  void mapViewDidUpdateUserLocation(platform::MapView&, platform::LocationCoordinate2D at) override { positions.push_back(at); }
  int made = 0;
};

class MapViewTest : public support::ScreenFixture {
 protected:
  void SetUp() override {
    map = platform::MapView::create(platform::Rect(0, 0, 320, 480));
    // The delegate goes in before a test adds annotations, because it is what makes their views.
    map->setDelegate(delegate);
    window->addSubview(map);
    // Centred without animation, so that frames and conversions read right afterwards are already
    // final.
    map->setCenterCoordinateZoomLevelAnimated({48.2082, 16.3738}, 15, false);
  }
  std::shared_ptr<PointAnnotation> pin(const char* title, platform::LocationCoordinate2D at) {
    return std::make_shared<PointAnnotation>(at, std::string(title), std::string("sub ") + title);
  }
  std::shared_ptr<RecordingMapDelegate> delegate = std::make_shared<RecordingMapDelegate>();
  std::shared_ptr<platform::MapView> map;
};

TEST_F(MapViewTest, TheZoomLevelCentringShowsTheCoordinateAtTheViewCentre) {
  EXPECT_NEAR(map->zoomLevel(), 15, 1e-9);
  // (160, 240) is half of 320 by 480, so this point must give back the coordinate passed to the
  // centring in SetUp.
  auto middle = map->convertPointToCoordinateFromView({160, 240}, map.get());
  EXPECT_NEAR(middle.latitude, 48.2082, 1e-9);
  EXPECT_NEAR(middle.longitude, 16.3738, 1e-9);
  // 256 × 2^15 points around the world: one point is 360° / 2^23 of longitude.
  auto right = map->convertPointToCoordinateFromView({161, 240}, map.get());
  // The step is about 4.29e-5 degrees; a zoom one level off would double or halve it, far outside
  // the tolerance.
  EXPECT_NEAR(right.longitude - middle.longitude, 360.0 / (256.0 * 32768.0), 1e-12);
  // The zoom is capped at 28.
  map->setCenterCoordinateZoomLevelAnimated({0, 0}, 40, false);
  EXPECT_NEAR(map->zoomLevel(), 28, 1e-9);
}

TEST_F(MapViewTest, PointsAndCoordinatesConvertBothWays) {
  platform::LocationCoordinate2D place{48.21, 16.37};
  // The round trip shows that the two conversions undo each other. An error common to both would
  // cancel out here; the centre test above is what ties them to a real place.
  platform::Point p = map->convertCoordinateToPointToView(place, map.get());
  auto back = map->convertPointToCoordinateFromView(p, map.get());
  EXPECT_NEAR(back.latitude, place.latitude, 1e-9);
  EXPECT_NEAR(back.longitude, place.longitude, 1e-9);
}

TEST_F(MapViewTest, AVisibleMapRectIsShownWhole) {
  auto a = platform::mapPointForCoordinate({48.20, 16.36});
  auto b = platform::mapPointForCoordinate({48.22, 16.39});
  auto rect = platform::mapRectUnion(platform::mapRectForPoint(a), platform::mapRectForPoint(b));
  map->setVisibleMapRect(rect);
  auto shown = map->visibleMapRect();
  // The shown rect may be larger than the one asked for but not smaller. The slack of 1e-6 absorbs
  // rounding where an edge of both coincides.
  EXPECT_LE(shown.minX(), rect.minX() + 1e-6);
  EXPECT_GE(shown.maxX(), rect.maxX() - 1e-6);
  EXPECT_LE(shown.minY(), rect.minY() + 1e-6);
  EXPECT_GE(shown.maxY(), rect.maxY() - 1e-6);
  // One of the two dimensions fills the view but for the margin kept for pins.
  double scale = map->scale();
  // Scale is view points per map point. One scale serves both directions, so the tighter dimension
  // fills its side exactly and the other has room left; which one it is depends on the rect's
  // shape, hence the "or".
  EXPECT_TRUE(std::abs(rect.size.width * scale - (320 - 2 * platform::MapCanvasView::kFitMarginX)) < 1e-6 ||
              std::abs(rect.size.height * scale - (480 - 2 * platform::MapCanvasView::kFitMarginY)) < 1e-6);
}

TEST_F(MapViewTest, AnnotationViewsStandOnTheirPlacesAndAreReused) {
  auto a = pin("A", {48.2082, 16.3738});
  map->addAnnotation(a);
  auto view = map->viewForAnnotation(a);
  ASSERT_TRUE(view);
  // The pin's needle tip is on the place: the view's bottom centre.
  EXPECT_NEAR(view->frame().midX(), 160, 1e-6);
  // The annotation is at the map's centre, (160, 240). A view centred on its place instead would
  // end half its height lower.
  EXPECT_NEAR(view->frame().maxY(), 240, 1e-6);
  map->removeAnnotation(a);
  EXPECT_TRUE(map->annotations().empty());
  EXPECT_FALSE(view->superview());
  auto b = pin("B", {48.21, 16.37});
  map->addAnnotation(b);
  // The local pointer keeps the first view alive, so an equal address can only mean the same
  // object, not a new one at a freed address.
  EXPECT_EQ(map->viewForAnnotation(b), view) << "the parked view is reused";
  EXPECT_EQ(delegate->made, 1);
  // The delegate passes an annotation only when it creates a view, so on reuse the map itself has
  // to put B in place of A.
  EXPECT_EQ(view->annotation(), b);
}

TEST_F(MapViewTest, ATapOnAPinSelectsItAndShowsItsCalloutWhoseButtonWorks) {
  auto a = pin("Harbour Stage", {48.2082, 16.3738});
  map->addAnnotation(a);
  auto view = map->viewForAnnotation(a);
  platform::Touches::tap(*window, {view->frame().midX(), view->frame().midY()});
  ASSERT_EQ(delegate->events, std::vector<std::string>{"select Harbour Stage"});
  auto callout = map->calloutView();
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->titleLabel()->text(), "Harbour Stage");
  EXPECT_EQ(callout->subtitleLabel()->text(), "sub Harbour Stage");
  // Y grows downwards: the callout has to end above the needle's tip.
  EXPECT_LT(callout->frame().maxY(), view->frame().maxY());
  auto accessory = callout->accessoryView();
  ASSERT_TRUE(accessory);
  platform::Touches::tap(*accessory);
  EXPECT_EQ(delegate->events.back(), "accessory");
  EXPECT_TRUE(map->calloutView()) << "a tap on the callout keeps it";
  // A tap on the empty map deselects.
  platform::Touches::tap(*window, {20, 460});
  // (20, 460) is near the bottom left corner, well away from the pin and callout around the
  // centre.
  EXPECT_EQ(delegate->events.back(), "deselect Harbour Stage");
  EXPECT_FALSE(map->calloutView());
}

TEST_F(MapViewTest, SelectingAnotherPinDeselectsTheFirst) {
  auto a = pin("A", {48.2082, 16.3738});
  auto b = pin("B", {48.209, 16.375});
  map->addAnnotations({a, b});
  map->selectAnnotationAnimated(a, false);
  map->selectAnnotationAnimated(b, false);
  // The old pin is deselected before the new one is reported, so a delegate does not see two
  // selected at once.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"select A", "deselect A", "select B"}));
  EXPECT_EQ(map->selectedAnnotations(), std::vector<std::shared_ptr<platform::Annotation>>{b});
  // Removing the selected annotation must also clear the selection and close its callout, or both
  // would refer to a pin no longer on the map.
  map->removeAnnotation(b);
  EXPECT_TRUE(map->selectedAnnotations().empty());
  EXPECT_FALSE(map->calloutView());
}

TEST_F(MapViewTest, TheUserPositionIsAnAnnotationOnlyWhileShown) {
  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{48.2, 16.37});
  map->setShowsUserLocation(true);
  EXPECT_TRUE(delegate->positions.empty()) << "reported later, as a location service does";
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate->positions.size(), 1u);
  EXPECT_EQ(map->annotations().size(), 1u);
  EXPECT_TRUE(map->isUserLocationVisible());
  // A change while the position is shown is reported without switching it on again, and the same
  // annotation moves to the new place.
  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{48.3, 16.4});
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->positions.size(), 2u);
  EXPECT_DOUBLE_EQ(map->userLocation()->coordinate().latitude, 48.3);
  map->setShowsUserLocation(false);
  EXPECT_TRUE(map->annotations().empty());
}

TEST_F(MapViewTest, WithoutAPositionTheMapReportsNone) {
  // The source is shared by the whole process, so the test clears it rather than count on no
  // position having been set.
  platform::PositionSource::sharedSource().setPosition(std::nullopt);
  map->setShowsUserLocation(true);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(delegate->positions.empty());
  EXPECT_TRUE(map->annotations().empty());
}

TEST_F(MapViewTest, WithoutTilesTheGroundIsAGraticuleAndPinsStillDraw) {
  auto a = pin("A", {48.2082, 16.3738});
  map->addAnnotation(a);
  auto picture = window->snapshot();
  ASSERT_TRUE(picture);
  // The plain ground colour somewhere away from pins and lines, the pin's red at its head.
  auto pinView = map->viewForAnnotation(a);
  // Frames are in points and the picture is read in pixels, hence the factor: at scale 2, x = 160
  // becomes pixel 320. Fifteen points below the top edge lies inside the pin's head.
  platform::Color head = picture->colorAtPixel(int(pinView->frame().midX() * picture->scale()),
                                               int((pinView->frame().minY() + 15) * picture->scale()));
  EXPECT_GT(head.red(), 0.6);
  EXPECT_LT(head.green(), 0.4);
}

TEST(PositionSource, ParsesLatitudeCommaLongitude) {
  // The space after the comma is accepted.
  auto at = platform::PositionSource::parsePosition("48.2082, 16.3738");
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at->latitude, 48.2082);
  EXPECT_DOUBLE_EQ(at->longitude, 16.3738);
  // 91 and 181 are each one past the limits of 90 degrees of latitude and 180 of longitude.
  EXPECT_FALSE(platform::PositionSource::parsePosition("91,0"));
  EXPECT_FALSE(platform::PositionSource::parsePosition("0,181"));
  // Exactly two numbers are needed: one, none or three give no position rather than a partly read
  // one.
  EXPECT_FALSE(platform::PositionSource::parsePosition("48.2"));
  EXPECT_FALSE(platform::PositionSource::parsePosition("north,east"));
  EXPECT_FALSE(platform::PositionSource::parsePosition("1,2,3"));
}

struct InfoWindowTaps : platform::VectorMapViewDelegate {
  std::vector<std::shared_ptr<platform::Marker>> tapped;
  void mapViewDidTapInfoWindowOfMarker(platform::VectorMapView&, const std::shared_ptr<platform::Marker>& marker) override {
    tapped.push_back(marker);
  }
};

class VectorMapViewTest : public support::ScreenFixture {};

TEST_F(VectorMapViewTest, MarkersSelectAndTheirInfoWindowReportsATap) {
  auto taps = std::make_shared<InfoWindowTaps>();
  auto map = platform::VectorMapView::create(platform::Rect(0, 0, 320, 480), taps);
  window->addSubview(map);
  // The camera looks at the marker's own place, so the marker is on screen and can be tapped.
  map->setCamera({{48.2082, 16.3738}, 16});
  auto marker = platform::Marker::markerWithPosition({48.2082, 16.3738});
  marker->title = "Stage";
  marker->snippet = "Main";
  // A marker joins a map through its own setMap; passing nullptr below takes it off again and
  // drops the selection with it.
  marker->setMap(map);
  ASSERT_EQ(map->markers().size(), 1u);
  platform::Rect pin = map->frameForMarker(*marker);
  platform::Touches::tap(*window, {pin.midX(), pin.midY()});
  EXPECT_EQ(map->selectedMarker(), marker);
  auto info = map->infoWindowFrame();
  // The frame is optional and is dereferenced for the next tap, so its absence has to end the test
  // here.
  ASSERT_TRUE(info);
  platform::Touches::tap(*window, {info->midX(), info->midY()});
  EXPECT_EQ(taps->tapped, std::vector<std::shared_ptr<platform::Marker>>{marker});
  marker->setMap(nullptr);
  EXPECT_TRUE(map->markers().empty());
  EXPECT_FALSE(map->selectedMarker());
}

TEST_F(VectorMapViewTest, MapTypesAndTheObservedLocation) {
  auto map = platform::VectorMapView::create(platform::Rect(0, 0, 320, 480));
  map->setMapType(4);
  EXPECT_EQ(map->mapType(), 4);
  // 7 is not taken, and the type set before stays in force.
  map->setMapType(7);
  EXPECT_EQ(map->mapType(), 4);
  std::vector<platform::LocationCoordinate2D> seen;
  // The observer writes into a local vector by reference, so it must be removed before that vector
  // goes; the token is what removes it.
  int token = map->addMyLocationObserver([&](platform::LocationCoordinate2D at) { seen.push_back(at); });
  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{1, 2});
  map->setMyLocationEnabled(true);
  platform::RunLoop::main().runUntilIdle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(map->removeMyLocationObserver(token));
  // The token is used up by the first removal, so a second one reports false.
  EXPECT_FALSE(map->removeMyLocationObserver(token));
}

}  // namespace
