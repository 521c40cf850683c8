/*
 * Drives one map view that can sit on either of two engines, 0 for the platform map and 1 for the
 * vector map, and checks that callers see the same behaviour where it is promised and the known
 * differences elsewhere. A helper builds the view for a given engine and connects it to a
 * recording delegate. Tests then act through the shared interface and look at the engine's own
 * view for markers, camera or map type. Position reports arrive through the main run loop, so that
 * test lets it go idle before checking.
 */
#include <gtest/gtest.h>

#include "maps/outdoor/KTGenericMapView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/maps/MapView.h"
#include "platform/maps/PositionSource.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::KTGenericMapView;

// Both maps of a test may share one recorder, so its lists mix their reports in the order they
// come.
struct GenericEvents : kestroval::KTGenericMapViewDelegate {
  std::vector<std::string> selected;
  std::vector<platform::LocationCoordinate2D> positions;
  void mapViewDidSelectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>& annotation) override {
    // An annotation without a title is recorded as empty text, so the selection still counts.
    selected.push_back(annotation->title().value_or(""));
  }
  void mapViewDidUpdateUserLocation(KTGenericMapView&, platform::LocationCoordinate2D at) override { positions.push_back(at); }
};

class GenericMapViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<KTGenericMapView> make(unsigned engine) {
    auto map = KTGenericMapView::create(platform::Rect(0, 0, 320, 480), engine);
    map->setDelegate(events);
    window->addSubview(map);
    return map;
  }
  // All places share one coordinate, so the title is what tells them apart, and two with the same
  // title are alike in value.
  static std::shared_ptr<platform::PointAnnotation> place(const char* title) {
    return std::make_shared<platform::PointAnnotation>(platform::LocationCoordinate2D{48.2, 16.37}, std::string(title));
  }
  std::shared_ptr<GenericEvents> events = std::make_shared<GenericEvents>();
};

TEST_F(GenericMapViewTest, SettingTheSameEngineKeepsItsViewAndAnnotations) {
  auto map = make(0);
  auto engine = map->mapView();
  map->addAnnotation(place("A"));
  // Setting the engine already in use must be a no-op. Rebuilding it would lose the annotations,
  // as the real switch below does.
  map->setGenericMapType(0);
  EXPECT_EQ(map->mapView(), engine);
  EXPECT_EQ(map->annotations().size(), 1u);
  map->setGenericMapType(1);
  EXPECT_NE(map->mapView(), engine);
  EXPECT_TRUE(map->vectorMapView());
  EXPECT_TRUE(map->annotations().empty()) << "the other engine starts empty";
  // The old engine's view must leave the hierarchy, or it would stay beside the new one. The new
  // view fills the bounds.
  EXPECT_FALSE(engine->superview());
  EXPECT_EQ(map->mapView()->frame(), map->bounds());
}

TEST_F(GenericMapViewTest, EqualAnnotationsGetAMarkerEachOnTheVectorEngine) {
  auto map = make(1);
  // Two pins alike in every text and place are still two pins.
  auto a = place("Twin");
  auto b = place("Twin");
  map->addAnnotations({a, b});
  EXPECT_EQ(map->vectorMapView()->markers().size(), 2u);
  EXPECT_EQ(map->annotations().size(), 2u);
  // Removal goes by object identity. If it went by title and place, it could take b as well or
  // instead.
  map->removeAnnotation(a);
  EXPECT_EQ(map->vectorMapView()->markers().size(), 1u);
  ASSERT_EQ(map->annotations().size(), 1u);
  EXPECT_EQ(map->annotations().front(), b);
  auto marker = map->markerForAnnotation(b);
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->title, "Twin");
  // The marker carries its annotation, which leads from a marker back to the object the caller
  // added.
  EXPECT_EQ(marker->userData, b);
}

struct MapTypeCase {
  unsigned engine;
  int given;
  int expected;
};

class GenericMapTypes : public GenericMapViewTest, public ::testing::WithParamInterface<MapTypeCase> {};

TEST_P(GenericMapTypes, TranslateToTheEnginesCodes) {
  const auto& c = GetParam();
  auto map = make(c.engine);
  map->setMapType(c.given);
  // Reads the type from the engine in use, as the other engine's view is not there to ask.
  int shown = c.engine == 0 ? map->platformMapView()->mapType() : map->vectorMapView()->mapType();
  EXPECT_EQ(shown, c.expected);
}

// The platform engine takes 0, 1 and 2 unchanged. The vector engine turns them into 1, 2 and 4, so
// a given 2 is shown as 4.
INSTANTIATE_TEST_SUITE_P(Table, GenericMapTypes,
                         ::testing::Values(MapTypeCase{0, 0, 0}, MapTypeCase{0, 1, 1}, MapTypeCase{0, 2, 2},
                                           MapTypeCase{1, 0, 1}, MapTypeCase{1, 1, 2}, MapTypeCase{1, 2, 4},
                                           // 3 changes nothing on the vector engine (it stays normal).
                                           MapTypeCase{1, 3, 1}));

TEST_F(GenericMapViewTest, RegionsBecomeACameraOnTheVectorEngine) {
  auto map = make(1);
  map->setRegion({{48.2, 16.37}, {0.01, 0.02}});
  // A span of 0.01 by 0.02 degrees comes out as zoom 14, with the region's centre as the camera
  // target.
  EXPECT_DOUBLE_EQ(map->vectorMapView()->camera().zoom, 14);
  EXPECT_NEAR(map->vectorMapView()->camera().target.latitude, 48.2, 1e-9);
  map->setCenterCoordinateZoomLevelAnimated({1, 2}, 12, true);
  // The camera already reports the new zoom right after the call, although the move is animated.
  EXPECT_DOUBLE_EQ(map->vectorMapView()->camera().zoom, 12);
}

TEST_F(GenericMapViewTest, TheUserLocationIsAnAnnotationOnlyOnThePlatformEngine) {
  platform::PositionSource::sharedSource().setPosition(platform::LocationCoordinate2D{48.2, 16.37});
  auto platformMap = make(0);
  auto vectorMap = make(1);
  platformMap->setShowsUserLocation(true);
  vectorMap->setShowsUserLocation(true);
  // The position was set before the maps asked for it. The loop must run dry so that both have
  // received it before the counts are checked.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(platformMap->annotations().size(), 1u);
  EXPECT_TRUE(platformMap->isUserLocationAnnotation(*platformMap->annotations().front()));
  EXPECT_TRUE(vectorMap->annotations().empty());
  // One report from each map, both in the shared recorder.
  EXPECT_EQ(events->positions.size(), 2u) << "both engines report the position";
}

TEST_F(GenericMapViewTest, AnInfoWindowTapIsASelectionOnTheVectorEngine) {
  auto map = make(1);
  auto a = place("Stage");
  map->addAnnotation(a);
  map->selectAnnotationAnimated(a, true);
  auto vector = map->vectorMapView();
  ASSERT_EQ(vector->selectedMarker(), map->markerForAnnotation(a));
  vector->delegate()->mapViewDidTapInfoWindowOfMarker(*vector, vector->selectedMarker());
  // Exactly one entry is expected after the select call and the tap together, so the delegate must
  // not hear the same selection twice.
  EXPECT_EQ(events->selected, std::vector<std::string>{"Stage"});
}

TEST_F(GenericMapViewTest, OverlaysAreNotAddedOnTheVectorEngine) {
  auto map = make(1);
  map->addOverlays({});
  // There is no platform view on this engine, so adding overlays has to cope without one and no
  // reusable annotation view comes back.
  EXPECT_FALSE(map->platformMapView());
  EXPECT_FALSE(map->dequeueReusableAnnotationViewWithIdentifier("x"));
}

}  // namespace
