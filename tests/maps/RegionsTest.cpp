/*
 * Drives the indoor map's scroll view with synthetic touches on a guide built for the test and
 * checks what each touch leads to. A touched region leads to its place, and what is linked to that
 * place decides the answer: a callout, or a call to the host to let the user choose between
 * several objects. Touches go through the window that holds the view, so gestures, scrolling and
 * the highlighting of overlays are tested together. The main loop has to run after a touch before
 * its result can be read.
 */
#include <gtest/gtest.h>

#include "data/SQLManager.h"
#include "maps/KTMapsViewController.h"
#include "maps/indoor/AnnotationCalloutContentView.h"
#include "maps/indoor/AnnotationCalloutView.h"
#include "maps/indoor/MapScrollView.h"
#include "MapsFixture.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touches.h"

namespace {

using kestroval::AnnotationCalloutView;
using kestroval::MapScrollView;
using maps_test::MapsFixture;

// Stands in for the screen around the map and keeps the ids it is called with, so a test can check
// both that a call came and that it came once.
struct RecordingHost : kestroval::ChangeMapProtocol {
  std::vector<int> changes;
  std::vector<int> overlays;
  void changeMapToId(int mapId) override { changes.push_back(mapId); }
  void showMultipleItemsOverlay(const kestroval::Location& location) override { overlays.push_back(location.id); }
};

class RegionsTest : public MapsFixture {
 protected:
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  std::shared_ptr<MapScrollView> view;

  // The rows go into the builder before openGuide, and the picture is in the guide's folder before
  // displayMap. The regions follow once the map is displayed, because their overlays take their
  // size from it.
  void SetUp() override {
    // Places: 1 a POI, 2 an event, 3 a map, 4 a link, 5 nothing, 6 a POI and an event, 7 and 8 overlapping.
    for (int id = 1; id <= 8; ++id) builder.location({.id = id, .name = "Place " + std::to_string(id)});
    builder.poi({.id = 10, .name = "Northwind Labs", .locations = {1, 6}});
    builder.poi({.id = 11, .name = "Lantern Audio", .locations = {7}});
    builder.poi({.id = 12, .name = "Orchard Robotics", .locations = {8}});
    builder.event({.id = 20, .name = "Opening", .startTime = "2030-05-01 09:00:00", .endTime = "2030-05-01 10:00:00",
                   .locations = {2, 6}});
    builder.map({.id = 1, .name = "Ground", .image = "ground.png", .rank = "0"});
    builder.map({.id = 2, .name = "Upper", .image = "upper.png", .rank = "1", .locations = {3}});
    builder.locationLink({.loc_id = 4, .obj_id = 0, .obj_type = "link", .name = "Website", .url = "https://example.org/"});
    // Each region's id is 100 plus its place's id, so overlay(107) belongs to place 7.
    auto add = [&](int id, int place, double x, double y, double w, double h) {
      builder.mapRegion({.id = id, .location_id = place, .map_id = 1, .relative_x = std::to_string(x),
                         .relative_y = std::to_string(y), .relative_width = std::to_string(w), .relative_height = std::to_string(h)});
    };
    add(101, 1, 0.05, 0.05, 0.1, 0.1);
    add(102, 2, 0.30, 0.05, 0.1, 0.1);
    add(103, 3, 0.55, 0.05, 0.1, 0.1);
    add(104, 4, 0.80, 0.05, 0.1, 0.1);
    add(105, 5, 0.05, 0.55, 0.1, 0.1);
    add(106, 6, 0.30, 0.55, 0.1, 0.1);
    add(107, 7, 0.55, 0.55, 0.3, 0.3);
    add(108, 8, 0.60, 0.60, 0.1, 0.1);
    openGuide();
    // With 1000 points a side, a relative number times 1000 is a point of the map at zoom 1;
    // touchAt counts on that.
    maps_test::writeSolidPicture(maps_test::guideFolder() / "ground.png", 1000, 1000, platform::Color::whiteColor());
    view = MapScrollView::create(platform::Rect(0, 0, 320, 480));
    view->setDelegateChangeMap(host);
    window->addSubview(view);
    view->displayMap(*kestroval::SQLManager::sharedSQLManager().getMapWithId(1));
    view->addInteractableRects();
    view->addMapRegions();
    view->setZoomScale(1);
    view->setContentOffset({0, 0});
    view->layoutIfNeeded();
  }

  // Touches the map at a relative point (at zoom 1, the map at the view's origin).
  void touchAt(double x, double y) {
    // Scrolled so that the point is in the middle of the view, then touched there.
    view->setContentOffset({x * 1000 - 160, y * 1000 - 240});
    // A null view converts to the window's coordinates, which Touches takes. For 0.1, 0.1 the
    // offset is 100 - 160 = -60 and 100 - 240 = -140, which puts the map's point 100, 100 at 160,
    // 240 of the view.
    platform::Point p = view->convertPointToView({x * 1000, y * 1000}, nullptr);
    auto touch = platform::Touches::begin(*window, p);
    platform::Touches::end(*window, touch);
    support::runMainLoopFor(0.5);
  }

  std::shared_ptr<AnnotationCalloutView> openCallout() const {
    for (const auto& a : view->annotationsArray()) {
      if (auto c = std::dynamic_pointer_cast<AnnotationCalloutView>(a)) return c;
    }
    return nullptr;
  }
  // An overlay carries its region's id as its tag. The result is null for an unknown id, so tests
  // that dereference it must name a region added in SetUp.
  std::shared_ptr<platform::View> overlay(int regionId) const {
    for (const auto& o : view->regionsViewArray()) {
      if (o->tag() == regionId) return o;
    }
    return nullptr;
  }
};

TEST_F(RegionsTest, OverlaysFollowTheRegionsInTheTreeOrder) {
  ASSERT_EQ(view->regionsViewArray().size(), 8u);
  EXPECT_TRUE(view->hasMapRegions());
  auto first = overlay(101);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->frame().origin.x, 50, 1e-3);
  EXPECT_NEAR(first->frame().origin.y, 50, 1e-3);
  EXPECT_NEAR(first->frame().size.width, 100, 1e-3);
  EXPECT_DOUBLE_EQ(first->alpha(), 0.3);
  // Overlays are children of the picture, so their frames are in its points and they scroll and
  // zoom with it.
  EXPECT_EQ(first->superview(), view->imageView());
}

TEST_F(RegionsTest, CalloutByWhatThePlaceLinksTo) {
  struct Case {
    double x, y;
    std::string title;
    std::string subtitle;
    bool arrow;
    std::string link;
  };
  // One row for each kind of link: a POI gives its name with the place below and a link into the
  // guide, a map offers to go there, a web link opens its own address, and a place with nothing
  // linked shows just its name without an arrow. The map row has an arrow but no address, since
  // the change goes through the host.
  const Case cases[] = {
      {0.1, 0.1, "Northwind Labs", "Place 1", true, "kestroval://guide/7/poi/?id=10"},
      {0.6, 0.1, "Go to Upper", "", true, ""},
      {0.85, 0.1, "Website", "Place 4", true, "https://example.org/"},
      {0.1, 0.6, "Place 5", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    touchAt(c.x, c.y);
    auto callout = openCallout();
    ASSERT_TRUE(callout);
    auto content = callout->calloutVc();
    EXPECT_EQ(content->labelTitle()->text(), c.title);
    EXPECT_EQ(content->labelSubtitle()->text(), c.subtitle);
    EXPECT_EQ(content->buttonArrow()->isHidden(), !c.arrow);
    EXPECT_EQ(content->url() ? content->url()->absoluteString() : "", c.link);
    EXPECT_EQ(callout->attachedHeight(), 0);
  }
  EXPECT_TRUE(host->overlays.empty());
}

TEST_F(RegionsTest, EventCalloutShowsItsTimeAndOpensTheEvent) {
  touchAt(0.35, 0.1);
  auto callout = openCallout();
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->calloutVc()->labelTitle()->text(), "Opening");
  EXPECT_NE(callout->calloutVc()->labelSubtitle()->text(), "Place 2");
  EXPECT_EQ(callout->calloutVc()->url()->absoluteString(), "kestroval://guide/7/event/?id=20");
}

TEST_F(RegionsTest, GoToCalloutAsksTheScreenToChangeMap) {
  touchAt(0.6, 0.1);
  auto callout = openCallout();
  ASSERT_TRUE(callout);
  // This callout has no address, so launching it reaches the host, with the id of the map that
  // lists place 3.
  callout->calloutVc()->launchLink();
  support::runMainLoopFor(0.1);
  EXPECT_EQ(host->changes, std::vector<int>{2});
}

TEST_F(RegionsTest, PlaceWithSeveralObjectsAsksForTheChoiceInstead) {
  touchAt(0.35, 0.6);
  EXPECT_EQ(host->overlays, std::vector<int>{6});
  EXPECT_FALSE(openCallout());
  auto rows = kestroval::KTMapsViewController::overlayRowsForLocation(
      *kestroval::SQLManager::sharedSQLManager().getLocationWithId(6));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["title"], "Northwind Labs");
  EXPECT_EQ(rows[0]["type"], "poi");
  EXPECT_EQ(rows[0]["locId"], 6);
  EXPECT_EQ(rows[1]["title"], "Opening");
  EXPECT_EQ(rows[1]["kturl"], "kestroval://guide/7/event/?id=20");
}

TEST_F(RegionsTest, OnlyTheFirstOfOverlappingRegionsIsHitAndHighlighted) {
  view->setIsShowTappedMapRegions(true);
  // With all overlays hidden, one that shows afterwards can only be the highlight of the tapped
  // region. The point 0.65, 0.65 lies both in region 107 (0.55 to 0.85) and in region 108 (0.60 to
  // 0.70).
  view->showMapRegions(false);
  touchAt(0.65, 0.65);
  ASSERT_EQ(view->hits().size(), 0u);  // forgotten once the tap completed
  auto callout = openCallout();
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->calloutVc()->labelTitle()->text(), "Lantern Audio");
  EXPECT_FALSE(overlay(107)->isHidden());
  EXPECT_DOUBLE_EQ(overlay(107)->alpha(), 0.75);
  EXPECT_DOUBLE_EQ(overlay(107)->layer().borderWidth(), 5);
  EXPECT_TRUE(overlay(108)->isHidden());
  // The next touch resets: a touch on another region moves the highlight.
  touchAt(0.1, 0.1);
  EXPECT_TRUE(overlay(107)->isHidden());
  EXPECT_FALSE(overlay(101)->isHidden());
}

TEST_F(RegionsTest, HighlightStates) {
  struct Case {
    const char* name;
    bool showAll, showTapped;
    bool tappedVisible;
    double tappedAlpha;
    bool otherVisible;
  };
  const Case cases[] = {
      {"hidden, no tapped highlight", false, false, false, 0.3, false},
      {"hidden, tapped highlight", false, true, true, 0.75, false},
      {"all shown", true, false, true, 0.75, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->setIsShowRegions(c.showAll);
    view->setIsShowTappedMapRegions(c.showTapped);
    view->addMapRegions();
    view->showMapRegions(c.showAll);
    touchAt(0.1, 0.1);
    EXPECT_TRUE(openCallout());
    EXPECT_EQ(!overlay(101)->isHidden(), c.tappedVisible);
    // A hidden overlay's alpha is not compared, so the 0.3 of the first row is not checked.
    if (c.tappedVisible) {
      EXPECT_DOUBLE_EQ(overlay(101)->alpha(), c.tappedAlpha);
    }
    EXPECT_EQ(!overlay(102)->isHidden(), c.otherVisible);
    if (c.otherVisible) {
      EXPECT_DOUBLE_EQ(overlay(102)->layer().borderWidth(), 0);
    }
  }
}

TEST_F(RegionsTest, TouchesInTheMarginsOfASmallMap) {
  // The map zoomed out far enough to sit in the middle with margins on every side.
  view->setMinimumZoomScale(0.1);
  // The lower minimum comes first, so that 0.2 is within the allowed range. The map is then 200
  // points square in a view of 320 by 480, which leaves 60 points at the sides and 140 above and
  // below.
  view->setZoomScale(0.2);
  view->layoutIfNeeded();
  platform::Rect mapFrame = view->imageView()->frame();
  ASSERT_GT(mapFrame.origin.x, 0);
  struct Case {
    const char* name;
    platform::Point point;
    bool found;
  };
  const Case cases[] = {
      {"left margin", {mapFrame.minX() / 2, mapFrame.midY()}, false},
      {"above", {mapFrame.midX(), mapFrame.minY() / 2}, false},
      {"right margin", {mapFrame.maxX() + 10, mapFrame.minY() + 10}, false},
      {"below", {mapFrame.minX() + 10, mapFrame.maxY() + 10}, false},
      {"on a region", {mapFrame.minX() + mapFrame.width() * 0.1, mapFrame.minY() + mapFrame.height() * 0.1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->clearAnnotationCallouts();
    support::runMainLoopFor(0.5);
    // The points are in the scroll view's own coordinates, like the picture's frame. The last one
    // is 20 points into the map each way, 0.1 of 200, in the middle of region 101.
    auto touch = platform::Touches::begin(*window, view->convertPointToView(c.point, nullptr));
    platform::Touches::end(*window, touch);
    support::runMainLoopFor(0.5);
    EXPECT_EQ(openCallout() != nullptr, c.found);
  }
}

TEST_F(RegionsTest, TapOnEmptyMapClosesTheCallout) {
  touchAt(0.1, 0.1);
  ASSERT_TRUE(openCallout());
  // This point lies between the two rows of regions: the upper ones end at 0.15 and the lower ones
  // begin at 0.55.
  touchAt(0.5, 0.4);
  EXPECT_FALSE(openCallout());
}

// A drag or a pinch that starts on a booth moves the map and calls nothing out; a tap there still does.
TEST_F(RegionsTest, ADragThatStartsOnABoothMovesTheMapWithoutItsCallout) {
  view->setIsShowTappedMapRegions(true);
  view->setContentOffset({0, 0});
  const platform::Point booth = view->convertPointToView({100, 100}, nullptr);
  // The finger starts in the middle of region 101 and goes 60 points left and 90 up, far enough to
  // count as a drag and not as a tap.
  platform::Touches::drag(*window, booth, {booth.x - 60, booth.y - 90});
  support::runMainLoopFor(1);
  EXPECT_FALSE(openCallout());
  EXPECT_DOUBLE_EQ(overlay(101)->layer().borderWidth(), 0) << "the booth is highlighted as if tapped";
  EXPECT_NE(view->contentOffset().x, 0) << "the map did not follow the drag";
  platform::Touches::pinch(*window, booth, 40, 120);
  support::runMainLoopFor(1);
  EXPECT_FALSE(openCallout());

  // The pinch may have changed the scale, and touchAt reckons with zoom 1.
  view->setZoomScale(1);
  touchAt(0.1, 0.1);
  auto callout = openCallout();
  ASSERT_TRUE(callout);
  EXPECT_EQ(callout->calloutVc()->labelTitle()->text(), "Northwind Labs");
}

TEST_F(RegionsTest, SimpleMapIgnoresTouches) {
  view->setIsSimpleMap(true);
  touchAt(0.1, 0.1);
  EXPECT_FALSE(openCallout());
}

// A tiled map may come without a full picture: its overlays take the pyramid's size, so what takes a tap
// also shows.
TEST_F(RegionsTest, TiledMapWithoutAPictureSizesItsOverlaysFromThePyramid) {
  support::GuideBuilder tiled = support::installedGuide("tiled", 8, "Tiled");
  tiled.location({.id = 1, .name = "Hall"});
  tiled.map({.id = 1, .name = "Plan", .image = "plan.png", .levels_of_details = 2, .tile_size = 256, .width = 2000, .height = 1000});
  tiled.mapRegion({.id = 1, .location_id = 1, .map_id = 1, .relative_x = "0.1", .relative_y = "0.2",
                   .relative_width = "0.3", .relative_height = "0.4"});
  tiled.write();
  guide.openInstalledGuide("tiled", 8);
  auto other = MapScrollView::create(platform::Rect(0, 0, 320, 480));
  other->displayMap(*kestroval::SQLManager::sharedSQLManager().getMapWithId(1));
  other->addInteractableRects();
  other->addMapRegions();
  ASSERT_EQ(other->regionsViewArray().size(), 1u);
  platform::Rect f = other->regionsViewArray()[0]->frame();
  // The sizes come from the map's row, 2000 by 1000: 0.1 * 2000 and 0.2 * 1000 are both 200, 0.3 *
  // 2000 is 600 and 0.4 * 1000 is 400.
  EXPECT_NEAR(f.origin.x, 200, 1e-3);
  EXPECT_NEAR(f.origin.y, 200, 1e-3);
  EXPECT_NEAR(f.size.width, 600, 1e-3);
  EXPECT_NEAR(f.size.height, 400, 1e-3);
}

}  // namespace
