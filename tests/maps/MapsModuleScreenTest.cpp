/*
 * Drives the maps screen the way links and users do and checks which child map it ends up showing.
 * SetUp writes and opens a guide, installs the maps module and hands the shell a recording drawer;
 * route() then builds a screen from link parameters, makes it the root of the main stack and lets
 * the run loop settle. From there the tests run menu rows, overlay rows, search rows or the
 * full-screen button, and read the pins, the child maps and the recorded menu. The drawer is
 * shared by the screens a test opens, so it shows the menu built last.
 */
#include <gtest/gtest.h>

#include "ui/KTAppShell.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "data/SQLManager.h"
#include "home/search/GuideSearchResultsView.h"
#include "maps/KTMapsViewController.h"
#include "maps/MapsInstaller.h"
#include "maps/indoor/IndoorMapsViewController.h"
#include "maps/indoor/MapScrollView.h"
#include "maps/outdoor/OutdoorMapsViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Touches.h"
#include "support/MainStackRoot.h"
#include "support/ManualClockFixture.h"
#include "ui/KTObjectLink.h"
#include "OutdoorFixture.h"

namespace {

using kestroval::KTMapsViewController;

// The context-menu drawer as the maps screen fills it.
struct RecordingDrawer : kestroval::KTContextDrawer {
  std::shared_ptr<platform::View> view() override { return platform::View::create(); }
  void clearMenu() override {
    rows.clear();
    ++clears;
  }
  // Each build replaces the rows instead of adding to them, and a menu without items counts as an
  // empty one, so rows is the menu as it stands now.
  void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<kestroval::KTObjectLink>&, const std::optional<std::string>&,
                                          const std::optional<std::vector<std::shared_ptr<kestroval::KTObjectLink>>>& items) override {
    rows = items.value_or(std::vector<std::shared_ptr<kestroval::KTObjectLink>>{});
    ++builds;
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> all;
    for (const auto& row : rows) all.push_back(row->title());
    return all;
  }
  std::vector<std::shared_ptr<kestroval::KTObjectLink>> rows;
  int clears = 0;
  // Opening a screen may already build the menu, so tests compare this with an earlier reading, or
  // with 0 where no menu may be built.
  int builds = 0;
};

class MapsModuleScreenTest : public maps_test::OutdoorFixture {
 protected:
  void SetUp() override {
    buildOutdoorGuide();
    kestroval::installMaps();
    // The same recorder is returned on every request, so what a screen puts in the menu can be
    // read from the fixture.
    kestroval::KTScreenShell::shared().contextDrawer = [this] { return drawer; };
  }
  // Parameters go in before the screen is shown, since they decide which child it makes. Each call
  // also replaces nav, so an earlier stack is no longer reachable through the fixture.
  std::shared_ptr<KTMapsViewController> route(kestroval::KTParameters parameters) {
    auto screen = KTMapsViewController::create();
    screen->setupWithParameters(parameters);
    nav = support::showAsMainStackRoot(window, screen);
    platform::RunLoop::main().runUntilIdle();
    return screen;
  }
  std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
  std::shared_ptr<platform::NavigationController> nav;
};

// One link and what it must lead to; mapType is the number the screen reports, 1 for the outdoor
// child and 0 for the indoor one.
struct RouteCase {
  const char* name;
  kestroval::KTParameters parameters;
  int mapType;
  const char* title;
};

class ModuleRoutes : public MapsModuleScreenTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ModuleRoutes, OpenTheChildTheLinkAsksFor) {
  const auto& c = GetParam();
  auto screen = route(c.parameters);
  EXPECT_EQ(screen->mapType(), c.mapType);
  // Type 7 fails all three comparisons, so that row expects no outdoor map, no indoor map and no
  // picker.
  EXPECT_EQ(bool(screen->googMap()), c.mapType == 1);
  EXPECT_EQ(bool(screen->indoorMap()), c.mapType == 0);
  EXPECT_EQ(bool(screen->mapPickerView()), c.mapType == 0);
  EXPECT_EQ(screen->title(), c.title);
  // No row of the table passes this parameter, so the screen must add it by itself.
  EXPECT_EQ(screen->launchParams().at("showTappedMapRegions"), "true");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModuleRoutes,
    ::testing::Values(RouteCase{"googleMaps without a title", {{"outdoor", "1"}}, 1, "Map"},
                      RouteCase{"indoorMaps", {{"outdoor", "0"}, {"title", "Halls"}}, 0, "Halls"},
                      RouteCase{"maps without outdoor", {}, 0, "Map"},
                      RouteCase{"another outdoor value makes no child", {{"outdoor", "7"}}, 7, "Map"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names: "maps without
      // outdoor" becomes "maps_without_outdoor". The cast is needed because isalnum is undefined
      // for negative char values.
      std::string name = info.param.name;
      for (auto& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Without parameters the screen starts indoors, so the first menu row offers the outdoor map;
// after the switch the menu offers the way back.
TEST_F(MapsModuleScreenTest, SwitchingChildrenKeepsOneAndRebuildsTheMenu) {
  auto screen = route({});
  ASSERT_FALSE(drawer->titles().empty());
  EXPECT_EQ(drawer->titles().front(), "Outdoor Map");
  int builds = drawer->builds;
  drawer->rows.front()->performObjectLinkSelector();
  EXPECT_TRUE(screen->googMap());
  EXPECT_FALSE(screen->indoorMap());
  EXPECT_FALSE(screen->mapPickerView());
  EXPECT_EQ(drawer->titles(), std::vector<std::string>{"Indoor Maps"});
  EXPECT_GT(drawer->builds, builds);
  screen->enableIndoorMaps();
  EXPECT_TRUE(screen->indoorMap());
  EXPECT_FALSE(screen->googMap());
  EXPECT_TRUE(screen->mapPickerView());
  // The child left behind must take its view out of the container, or the two maps would lie on
  // top of each other.
  EXPECT_EQ(screen->mapContainer()->subviews().size(), 1u);
}

// Event 40 takes place at location 21, an outdoor place, so the outdoor child opens although the
// link does not name it.
TEST_F(MapsModuleScreenTest, ARouteWithAnOutdoorEventPlacesItOnTheOutdoorChild) {
  auto screen = route({{"createevent", "40"}});
  ASSERT_TRUE(screen->googMap());
  ASSERT_EQ(screen->googMap()->pins().size(), 1u);
  EXPECT_EQ(screen->googMap()->pins().front()->title(), "Opening");
}

// POI 8 has the locations 21, 24 and 22, in that order. Only 24, "Hall A", is indoors: a region
// ties it to map 11, "Ground", which is where row 1 gets its subtitle.
TEST_F(MapsModuleScreenTest, APoiWithSeveralLocationsAsksWhichOneFirst) {
  auto screen = route({{"createpoi", "8"}});
  auto overlay = screen->shownOverlay();
  ASSERT_TRUE(overlay);
  ASSERT_EQ(overlay->items().size(), 3u);
  EXPECT_EQ(overlay->items()[1].at("title"), "Hall A");
  EXPECT_EQ(overlay->items()[1].at("subtitle"), "Ground") << "the indoor map holding the place";
  EXPECT_FALSE(overlay->items()[0].contains("subtitle"));
  EXPECT_EQ(overlay->items()[0].at("type"), "poi");
  EXPECT_TRUE(screen->indoorMap());
  // Choosing the indoor place drops one pin there.
  screen->genericOverlayRowSelected(*overlay, overlay->items()[1]);
  ASSERT_TRUE(screen->indoorMap());
  // The pin is counted after the run loop has settled, so that work put off by the choice is done.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(screen->indoorMap()->currentMapScrollView()->annotationsArray().size(), 1u);
}

// The guide has no POI 99, so nothing can be placed and the venue's own pin stands in.
TEST_F(MapsModuleScreenTest, PlacingNothingShowsTheVenueOutdoors) {
  auto screen = route({{"createpoi", "99"}});
  ASSERT_TRUE(screen->googMap());
  ASSERT_EQ(screen->googMap()->pins().size(), 1u);
  EXPECT_EQ(screen->googMap()->pins().front()->title(), "Harbour Hall");
}

TEST_F(MapsModuleScreenTest, AnnotationRecordsTurnBackIntoTheirObjects) {
  // Ids are accepted as text ("5") and as a number (41), and the type in capitals or small
  // letters. A record of another type, or a value that is no record at all, gives nothing.
  auto poi = KTMapsViewController::convertAnnotationDictToPOIEvent({{"type", "POI"}, {"id", "5"}});
  ASSERT_TRUE(poi);
  EXPECT_EQ(std::get<kestroval::POI>(*poi).name, "Coffee Cart");
  EXPECT_TRUE(KTMapsViewController::convertAnnotationDictToPOIEvent({{"type", "event"}, {"id", 41}}));
  EXPECT_FALSE(KTMapsViewController::convertAnnotationDictToPOIEvent({{"type", "map"}, {"id", "11"}}));
  EXPECT_FALSE(KTMapsViewController::convertAnnotationDictToPOIEvent(platform::Value::array()));
}

TEST_F(MapsModuleScreenTest, TheMapSearchListsPlacesWithSubtitlesAndAChosenRowIsPlacedAfterLowering) {
  auto screen = route({{"outdoor", "1"}});
  auto results = screen->guideSearchResultsView();
  // The results are filled in after the screen opens, so the test waits for them, up to the limit
  // of 10, before reading rows.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !results->searchResults().empty(); }, 10));
  // Every row carries the "subtitle" the pins read.
  for (const auto& group : results->searchResults()) {
    for (const auto& row : group.items()) EXPECT_TRUE(row.contains("subtitle")) << row.dump();
  }
  EXPECT_FALSE(screen->searchView()->isHidden());
  // The menu raises the search view to the top, y = 0. The loop runs on so that the movement is
  // over before the position is read.
  screen->showMenu();
  support::runMainLoopFor(1);
  EXPECT_EQ(screen->searchView()->frame().origin.y, 0);
  // A row as the search hands it over, with id and coordinates as text; the place is that of
  // location 22.
  platform::Value row = {{"type", "poi"}, {"id", "6"}, {"name", "Main Stage"}, {"subtitle", "South Pier"},
                         {"locType", "gmaps"}, {"latitude", "48.2050"}, {"longitude", "16.3800"}};
  screen->didSelectRowFromGuideSearchResultsViewInfo(*results, row);
  support::runMainLoopFor(1);
  // Choosing a row moves the search view down again, which uncovers the map with the new pin.
  EXPECT_GT(screen->searchView()->frame().origin.y, 0) << "lowered";
  ASSERT_EQ(screen->googMap()->pins().size(), 1u);
  EXPECT_EQ(screen->googMap()->pins().front()->title(), "Main Stage");
}

// The guide's one region lies on map 11, so the indoor map has regions and a second menu row
// appears after the map switch.
TEST_F(MapsModuleScreenTest, TheRegionSwitchIsOfferedAndRemembered) {
  auto screen = route({});
  ASSERT_TRUE(screen->indoorMap());
  ASSERT_TRUE(screen->indoorMap()->hasMapRegions());
  auto titles = drawer->titles();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1], "Show Map Regions");
  drawer->rows[1]->performObjectLinkSelector();
  EXPECT_TRUE(screen->indoorMap()->isShowingMapRegions());
  // The row's title names what the next tap will do, so it flips once the regions are shown.
  EXPECT_EQ(drawer->titles()[1], "Hide Map Regions");
  // A later visit starts with the regions shown.
  auto again = route({});
  // This is a new screen, so the choice must have been kept somewhere other than in the first
  // screen.
  EXPECT_TRUE(again->indoorMap()->isShowingMapRegions());
}

TEST_F(MapsModuleScreenTest, TheSimpleFormHasNoSearchPickerOrMenu) {
  // Made directly rather than through route(), so no link parameters and no navigation stack are
  // involved.
  auto screen = KTMapsViewController::initWithMapTypeAndIsSimple(1, true);
  screen->loadViewIfNeeded();
  EXPECT_TRUE(screen->searchView()->isHidden());
  EXPECT_FALSE(screen->mapPickerView());
  EXPECT_TRUE(screen->locateMeView()->isHidden());
  EXPECT_EQ(drawer->builds, 0);
  // POI 5 comes from the fixture's guide and is dereferenced unchecked below, so it has to stay
  // there. Its location, 21, is outdoors.
  auto poi = kestroval::PoiStoreManager::sharedManager().getPoiWithId(5);
  screen->ktmapCreateAnnotationAndClearMap(kestroval::MapObject(*poi), true);
  ASSERT_TRUE(screen->googMap());
  EXPECT_TRUE(screen->googMap()->isSimpleMap());
  EXPECT_EQ(screen->googMap()->pins().size(), 1u);
}

// On a tablet the button opens a second maps module over the main stack, presented modally, showing the
// child the first one shows (outdoor or indoor) under the title "Maps".
TEST_F(MapsModuleScreenTest, TheFullScreenButtonOpensTheModuleModally) {
  // The tablet has to be set before a screen is built for it.
  useTablet();
  // The router presents over the application's main stack, as the shell names it.
  kestroval::KTAppShell::shared().navigationController = [this] { return nav; };
  for (bool outdoor : {true, false}) {
    SCOPED_TRACE(outdoor ? "outdoor" : "indoor");
    auto screen = route({{"outdoor", "1"}, {"title", "Pier"}});
    // The indoor round opens with outdoor=1 and then switches, so the link must follow the child
    // now shown, not the launch parameters.
    if (!outdoor) screen->enableIndoorMaps();
    // The screen was opened as "Pier", yet the link carries "Maps": the title is fixed, not copied
    // from the first screen.
    EXPECT_EQ(screen->fullscreenLink(), outdoor ? "kestroval://guide/7/maps/?&title=Maps&outdoor=1"
                                                : "kestroval://guide/7/maps/?&title=Maps&outdoor=0");
    auto button = screen->fullscreenButton();
    ASSERT_TRUE(button && !button->isHidden());
    platform::Touches::tap(*button);
    platform::RunLoop::main().runUntilIdle();
    // The second module comes inside a navigation controller of its own, so the screen is looked
    // up one level deeper.
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented) << "nothing presented over the main stack";
    auto full = std::dynamic_pointer_cast<KTMapsViewController>(presented->topViewController());
    ASSERT_TRUE(full);
    EXPECT_NE(full, screen);
    EXPECT_EQ(full->title(), "Maps");
    EXPECT_EQ(bool(full->googMap()), outdoor);
    EXPECT_EQ(bool(full->indoorMap()), !outdoor);
    // Presented, it offers no second full-screen button.
    EXPECT_TRUE(full->fullscreenButton()->isHidden());
    // Closed without animation, so the modal is out of the way before the next round opens its
    // screen.
    nav->dismissViewControllerAnimatedCompletion(false);
  }
}

}  // namespace
