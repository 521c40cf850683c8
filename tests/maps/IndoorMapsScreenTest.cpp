/*
 * Runs the indoor map screen against a guide with three ranked maps, their regions and three POIs,
 * and follows how a record becomes a pin. The record's location leads to a region, the region to
 * its map, and the screen switches to that map, tells the host the new index and pins the region's
 * centre. Map ids (11 to 13) and list indexes (0 to 2) differ on purpose of the checks, so mixing
 * them up shows. Later tests cover the simple map, the region switch, an index outside the list
 * and the enclosing maps module.
 */
#include <gtest/gtest.h>

#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "maps/MapAnnotationDictionary.h"
#include "maps/KTMapsViewController.h"
#include "maps/indoor/IndoorMapsViewController.h"
#include "maps/indoor/MapAnnotation.h"
#include "maps/indoor/MapScrollView.h"
#include "MapsFixture.h"

namespace {

using kestroval::IndoorMapsViewController;
using maps_test::MapsFixture;

// Stands in for both delegates of the screen. It records the indexes it is told, and ignores the
// other two calls.
struct IndexHost : kestroval::IndoorMapIndex, kestroval::ChangeMapProtocol {
  std::vector<int> indexes;
  void setMapIndex(int index) override { indexes.push_back(index); }
  void changeMapToId(int) override {}
  void showMultipleItemsOverlay(const kestroval::Location&) override {}
};

class IndoorMapsScreenTest : public MapsFixture {
 protected:
  void SetUp() override {
    builder.map({.id = 11, .name = "Ground", .image = "a.png", .rank = "0"});
    builder.map({.id = 12, .name = "Upper", .image = "b.png", .rank = "1"});
    builder.map({.id = 13, .name = "Roof", .image = "c.png", .rank = "2"});
    // Location 1 is on the last map and location 2 on the middle one, so placing either has to
    // leave map 0, which is shown at the start.
    builder.location({.id = 1, .name = "Hall A", .mapRef = "13"});
    builder.location({.id = 2, .name = "Hall B", .mapRef = "12"});
    builder.location({.id = 3, .name = "Outdoors", .mapRef = "gmaps", .locType = "gmaps"});
    builder.mapRegion({.id = 1, .location_id = 1, .map_id = 13, .relative_x = "0.2", .relative_y = "0.4",
                       .relative_width = "0.1", .relative_height = "0.2"});
    builder.mapRegion({.id = 2, .location_id = 2, .map_id = 12, .relative_x = "0.5", .relative_y = "0.5",
                       .relative_width = "0.2", .relative_height = "0.2"});
    // The outdoor location has a region too, on map 12. Its POI must still stay unplaced, so a
    // region alone is not enough for a pin.
    builder.mapRegion({.id = 3, .location_id = 3, .map_id = 12});
    builder.poi({.id = 5, .name = "Booth Five", .locations = {1}});
    builder.poi({.id = 6, .name = "Booth Six", .locations = {2}});
    builder.poi({.id = 7, .name = "Outdoor stand", .locations = {3}});
    openGuide();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      // The pictures are written before the screen is created, because a new screen shows its
      // first map at once.
      maps_test::writeSolidPicture(maps_test::guideFolder() / name, 800, 600, platform::Color::lightGrayColor());
    }
    screen = IndoorMapsViewController::createWithFrameAndMapType(platform::Rect(0, 0, 320, 480), false);
    screen->setMapDelegates(host, host);
    window->addSubview(screen->view());
  }
  // Both lookups are dereferenced unchecked, so the id must be a POI from SetUp.
  platform::Value recordOf(int poiId) {
    return *kestroval::convertObjectToAnnotationDictAndOptionalLocation(*kestroval::PoiStoreManager::sharedManager().getPoiWithId(poiId));
  }
  std::vector<std::shared_ptr<kestroval::MapAnnotation>> pins() const {
    std::vector<std::shared_ptr<kestroval::MapAnnotation>> found;
    // The array holds annotations of a general type, so the cast keeps just the pins.
    for (const auto& a : screen->currentMapScrollView()->annotationsArray()) {
      if (auto pin = std::dynamic_pointer_cast<kestroval::MapAnnotation>(a)) found.push_back(pin);
    }
    return found;
  }

  std::shared_ptr<IndexHost> host = std::make_shared<IndexHost>();
  std::shared_ptr<IndoorMapsViewController> screen;
};

TEST_F(IndoorMapsScreenTest, MapsInRankOrderAndLookups) {
  EXPECT_EQ(screen->ktmapProtocolGetMaps(), (std::vector<std::string>{"Ground", "Upper", "Roof"}));
  EXPECT_EQ(screen->getIndexOfMapId(12), 1);
  EXPECT_EQ(screen->getIndexOfMapId(99), -1);
  // Three maps give the indexes 0 to 2, so 3 is the first one past the end and yields nothing.
  EXPECT_FALSE(screen->mapAtIndex(3));
  EXPECT_EQ(screen->getMapForRef(13)->name, "Roof");
  // The reference is a map id. 1 is a valid index and also a location id, but no map has it.
  EXPECT_FALSE(screen->getMapForRef(1));
  // A new screen shows map 0 at once.
  EXPECT_EQ(screen->currentMapScrollView()->map()->id, 11);
  EXPECT_EQ(screen->view(), screen->currentMapScrollView());
}

TEST_F(IndoorMapsScreenTest, PlacingAnObjectSwitchesToItsMapAndPinsTheRegionCentre) {
  // Drops whatever the screen reported during SetUp, so the list below holds this switch alone.
  host->indexes.clear();
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({recordOf(5)}, true);
  EXPECT_EQ(host->indexes, std::vector<int>{2});
  EXPECT_EQ(screen->currentMapScrollView()->map()->id, 13);
  auto placed = pins();
  ASSERT_EQ(placed.size(), 1u);
  // The region starts at 0.2 and is 0.1 wide, so its centre is 0.2 + 0.1 / 2 = 0.25. Down the map
  // it is 0.4 + 0.2 / 2 = 0.5.
  EXPECT_FLOAT_EQ(float(placed[0]->coord().x), 0.25f);
  EXPECT_FLOAT_EQ(float(placed[0]->coord().y), 0.5f);
  EXPECT_EQ(placed[0]->title(), "Booth Five");
}

TEST_F(IndoorMapsScreenTest, TwoObjectsOnDifferentMapsEndOnTheSecondWithItsPinOnly) {
  // The objects are placed in order. The first switches to map 13, the second to map 12, and the
  // pin on the map left behind does not come along.
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({recordOf(5), recordOf(6)}, true);
  EXPECT_EQ(screen->currentMapScrollView()->map()->id, 12);
  auto placed = pins();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->title(), "Booth Six");
}

TEST_F(IndoorMapsScreenTest, OutdoorPlacesAndThingsThatAreNoRecordChangeNothing) {
  host->indexes.clear();
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({recordOf(7)}, false);
  // Passes the POI itself and not its record. The screen takes records here, so the object is
  // ignored.
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({*kestroval::PoiStoreManager::sharedManager().getPoiWithId(5)}, false);
  platform::Value noRegion = recordOf(5);
  // No region belongs to location 99, so there is no map to switch to and no place for a pin.
  noRegion["locId"] = 99;
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({noRegion}, false);
  screen->ktmapProtocolLocateMe();
  screen->ktmapProtocolLocateHome();
  EXPECT_TRUE(host->indexes.empty());
  EXPECT_EQ(screen->currentMapScrollView()->map()->id, 11);
  EXPECT_TRUE(pins().empty());
}

TEST_F(IndoorMapsScreenTest, SimpleMapTakesNoTouchesAndLoadsNoRegions) {
  auto simple = IndoorMapsViewController::createWithFrameAndMapType(platform::Rect(0, 0, 320, 160), true);
  EXPECT_FALSE(simple->currentMapScrollView()->isUserInteractionEnabled());
  simple->changeMapToIndex(1);
  // Map 12, at index 1, has regions in the guide. The empty result therefore comes from the simple
  // mode and not from the data.
  EXPECT_FALSE(simple->hasMapRegions());
  EXPECT_TRUE(simple->currentMapScrollView()->regionsViewArray().empty());
}

TEST_F(IndoorMapsScreenTest, RegionSwitchShowsAndHidesTheOverlays) {
  screen->changeMapToIndex(1);
  EXPECT_TRUE(screen->hasMapRegions());
  // Overlays start hidden, even on a map that has regions.
  EXPECT_FALSE(screen->isShowingMapRegions());
  screen->setIsShowMapRegion(true);
  EXPECT_TRUE(screen->isShowingMapRegions());
  for (const auto& o : screen->currentMapScrollView()->regionsViewArray()) EXPECT_FALSE(o->isHidden());
  // Goes by way of the map without regions and back. The switch belongs to the screen, so it must
  // outlast the change of map.
  screen->changeMapToIndex(0);
  screen->changeMapToIndex(1);
  EXPECT_TRUE(screen->isShowingMapRegions());
}

// The map shown before stays, without its pins; the host's picker still hears the index.
TEST_F(IndoorMapsScreenTest, IndexOutsideTheListShowsNoNewMap) {
  // Starts from a map with a pin, so the test can tell what is kept from what is dropped.
  screen->ktmapProtocolPopulateMapWithObjectsAndClearMap({recordOf(6)}, false);
  ASSERT_EQ(screen->currentMapScrollView()->map()->id, 12);
  ASSERT_EQ(pins().size(), 1u);
  auto picture = screen->currentMapScrollView()->imageView();
  ASSERT_TRUE(picture);
  host->indexes.clear();
  screen->changeMapToIndex(7);
  EXPECT_EQ(host->indexes, std::vector<int>{7});
  EXPECT_TRUE(pins().empty());
  ASSERT_TRUE(screen->currentMapScrollView()->map());
  EXPECT_EQ(screen->currentMapScrollView()->map()->id, 12);
  // The same picture view must remain, which rules out a reload of map 12 that would look alike.
  EXPECT_EQ(screen->currentMapScrollView()->imageView(), picture);
  EXPECT_EQ(screen->view(), screen->currentMapScrollView());
}

TEST_F(IndoorMapsScreenTest, TheMapsModuleSwitchesMapsByIdAndIgnoresUnknownIds) {
  auto module = kestroval::KTMapsViewController::create();
  // The parameters are set before the view loads, and the indoor map is fetched only after that.
  module->setupWithParameters({});
  module->loadViewIfNeeded();
  auto indoor = module->indoorMap();
  ASSERT_TRUE(indoor);
  module->changeMapToId(13);
  EXPECT_EQ(indoor->currentMapScrollView()->map()->id, 13);
  // The module is given map id 13, while the picker works with positions: Roof is third, so index
  // 2.
  EXPECT_EQ(module->mapPickerView()->index(), 2) << "the picker follows the map shown";
  module->changeMapToId(404);
  // An unknown id leaves the shown map in place, unlike the index outside the list, which still
  // reaches the host.
  EXPECT_EQ(indoor->currentMapScrollView()->map()->id, 13);
  EXPECT_TRUE(indoor->currentMapScrollView()->isShowTappedMapRegions());
}

}  // namespace
