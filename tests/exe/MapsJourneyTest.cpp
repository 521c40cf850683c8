// The indoor maps as a visitor meets them in the application the executable composes: the showcase
// guide's hall opened from its home, a booth's callout, the lounge's list, the stairs to the meeting
// rooms, and a pin placed by a link, on a phone and on a tablet.
#include <gtest/gtest.h>

#include "SearchHint.h"
#include "app/KTAppManager.h"
#include "app/routing/KTScreenRegistry.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/share/ContextMenuShareViewController.h"
#include "maps/MapsViewController.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationItem.h"
#include "maps/KTMapsViewController.h"
#include "maps/indoor/IndoorMapsViewController.h"
#include "maps/indoor/MapAnnotation.h"
#include "maps/indoor/MapScrollView.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/TiledView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"
#include "home/search/GuideSearchResultsView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"
#include "../home/RowContrast.h"

namespace {

using support::ComposedApplication;
using Screen = kestroval::KTMapsViewController;

// Relative places on the hall (fractions of its 4096 × 3072 pixels).
constexpr platform::Point kNorthwindBooth{0.5786, 0.1888};
constexpr platform::Point kLounge{0.2026, 0.7568};
constexpr platform::Point kStairs{0.9033, 0.8724};
constexpr platform::Point kRegistration{0.48, 0.90};


class MapsJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};
  std::shared_ptr<Screen> shownMaps() { return support::shownScreenIn<Screen>(app.window()); }

  void openTheHall() {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    ASSERT_TRUE(kestroval::KTScreenRegistry::sharedRegistry().hasScreen("KTMapsViewController"));
    if (app.isTablet()) {
      // The guide opens in the split view; its left menu lists the maps among its rows.
      ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
      ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
      ASSERT_TRUE(app.waitFor("Maps")) << app.textsForMessage();
      ASSERT_TRUE(app.tap("Maps")) << app.textsForMessage();
    } else {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
      ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
      ASSERT_TRUE(app.waitFor("Maps")) << app.textsForMessage();
      // The first visit's hint about pulling down to search closes first.
      ASSERT_NO_FATAL_FAILURE(exetest::closeTheSearchHintIfItCame(app));
      // The icon above the caption opens the item (the caption itself takes no tap).
      auto caption = platform::ScreenText::find("Maps");
      ASSERT_TRUE(caption);
      ASSERT_TRUE(app.tapPoint(caption->visibleFrame.midX(), caption->visibleFrame.minY() - 30));
    }
    ASSERT_TRUE(app.waitForScreen("KTMapsViewController")) << app.textsForMessage();
    // The map's search finds the guide's places on a worker; when they come, the search bar rises at the
    // bottom and the map above it shrinks and re-centres. A tap aimed before that would miss.
    ASSERT_TRUE(app.waitUntil([&] { return shownMaps() && !shownMaps()->searchView()->isHidden(); }));
    app.passTime(1);
  }
  // A place of the hall as a point of the screen.
  platform::Point onScreen(platform::Point relative) {
    auto map = shownMaps()->indoorMap()->currentMapScrollView();
    return map->convertPointToView(map->translatePosition(relative), nullptr);
  }
  void tapPlace(platform::Point relative) {
    platform::Point p = onScreen(relative);
    ASSERT_TRUE(app.tapPoint(p.x, p.y));
    app.passTime(1);
  }
};

TEST_P(MapsJourney, TheHallShowsWholeFromItsTilesAndItsPlacesAnswerATap) {
  openTheHall();
  auto screen = shownMaps();
  ASSERT_TRUE(screen);
  auto map = screen->indoorMap()->currentMapScrollView();
  EXPECT_EQ(map->map()->name, "Exhibition Hall");
  EXPECT_DOUBLE_EQ(map->zoomScale(), map->minimumZoomScale());
  EXPECT_EQ(map->regionsViewArray().size(), map->tree().mapRegionArrays().size());

  // The tiles are drawn: the main hall's blue floor shows where the plan has it, the grid around it.
  platform::TiledView::drawAllVisibleTiles(*app.window());
  auto picture = app.capture();
  platform::Point hallFloor = onScreen({0.2, 0.3});
  platform::Color floor = picture->colorAtPixel(int(hallFloor.x * picture->scale()), int(hallFloor.y * picture->scale()));
  EXPECT_GT(floor.blue(), floor.red()) << "the main hall's floor";

  tapPlace(kNorthwindBooth);
  EXPECT_TRUE(app.waitFor("Northwind Labs")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Booth 100"));

  // The lounge holds two things: a tap lists them instead of a callout.
  tapPlace(kLounge);
  EXPECT_TRUE(app.waitFor("Harbour Coffee Bar")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Charging Corner"));
  EXPECT_FALSE(app.shows("Northwind Labs"));
}

TEST_P(MapsJourney, TheStairsLeadUpToTheMeetingRoomsAndBack) {
  openTheHall();
  tapPlace(kStairs);
  ASSERT_TRUE(app.waitFor("Go to Meeting Rooms")) << app.textsForMessage();
  // The callout's arrow switches the map.
  auto map = shownMaps()->indoorMap()->currentMapScrollView();
  platform::Point open{};
  bool foundArrow = false;
  std::function<void(const std::shared_ptr<platform::View>&)> search = [&](const std::shared_ptr<platform::View>& v) {
    if (foundArrow || !v) return;
    if (v->accessibilityLabel() == "Open" && !v->isHidden()) {
      open = v->convertPointToView({v->bounds().midX(), v->bounds().midY()}, nullptr);
      foundArrow = true;
      return;
    }
    for (const auto& sub : v->subviews()) search(sub);
  };
  search(map);
  ASSERT_TRUE(foundArrow);
  ASSERT_TRUE(app.tapPoint(open.x, open.y));
  app.passTime(1);
  EXPECT_EQ(shownMaps()->indoorMap()->currentMapScrollView()->map()->name, "Meeting Rooms");

  // Upstairs, the stairs lead back down.
  auto upstairs = shownMaps()->indoorMap()->currentMapScrollView();
  platform::Point down = upstairs->convertPointToView(upstairs->translatePosition({0.836, 0.788}), nullptr);
  ASSERT_TRUE(app.tapPoint(down.x, down.y));
  app.passTime(1);
  EXPECT_TRUE(app.waitFor("Go to Exhibition Hall")) << app.textsForMessage();
}

TEST_P(MapsJourney, ALinkPinsAnExhibitorAndOpensItsCallout) {
  openTheHall();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/maps/?createpoi=12"));
  app.passTime(4);
  auto screen = shownMaps();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(app.waitFor("Northwind Labs")) << app.textsForMessage();
  size_t pins = 0;
  for (const auto& a : screen->indoorMap()->currentMapScrollView()->annotationsArray()) {
    pins += std::dynamic_pointer_cast<kestroval::MapAnnotation>(a) ? 1 : 0;
  }
  EXPECT_EQ(pins, 1u);
  // Zoomed in on the pin.
  EXPECT_DOUBLE_EQ(screen->indoorMap()->currentMapScrollView()->zoomScale(), screen->indoorMap()->currentMapScrollView()->maximumZoomScale());
}

TEST_P(MapsJourney, ADoubleTapZoomsInAroundThePlaceTapped) {
  openTheHall();
  auto map = shownMaps()->indoorMap()->currentMapScrollView();
  double before = map->zoomScale();
  platform::Point p = onScreen(kRegistration);
  platform::Touches::tap(*app.window(), app.window()->convertPointFromView(p, nullptr), 2);
  app.passTime(1);
  EXPECT_DOUBLE_EQ(map->zoomScale(), before * 2);
}

// The map's search finds the hall's booths as well as the outdoor places, says plainly when nothing
// matches, and Cancel leaves an empty field.
TEST_P(MapsJourney, TheMapsSearchFindsTheHallsBoothsAndCancelEmptiesIt) {
  openTheHall();
  auto screen = shownMaps();
  auto field = screen->searchTextField();
  auto fieldFrame = field->convertRectToView(field->bounds(), nullptr);
  ASSERT_TRUE(app.tapPoint(fieldFrame.midX(), fieldFrame.midY()));
  app.passTime(1);
  ASSERT_TRUE(app.waitFor("Exhibitors")) << app.textsForMessage();
  ASSERT_TRUE(app.type("Bluefin"));
  ASSERT_TRUE(app.waitFor("Bluefin Systems")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Booth 101")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("No results")) << app.textsForMessage();

  ASSERT_TRUE(app.type("xq"));
  ASSERT_TRUE(app.waitFor("No results")) << app.textsForMessage();
  app.passTime(1);
  auto feedback = screen->guideSearchResultsView()->feedbackLabel();
  auto shot = app.capture();
  auto frame = feedback->convertRectToView(feedback->bounds(), nullptr);
  platform::Color ground = shot->colorAtPixel(int(frame.minX() + 2) * int(shot->scale()), int(frame.minY() + 1) * int(shot->scale()));
  double strongest = 1;
  // The rows the text's ink covers: as tall as the other empty lists' words, not a footnote's.
  double inkTop = frame.maxY(), inkBottom = frame.minY();
  for (double y = frame.minY(); y < frame.maxY(); y += 0.5) {
    for (double x = frame.minX(); x < frame.maxX(); x += 0.5) {
      double contrast = hometest::contrastRatio(ground, shot->colorAtPixel(int(x * shot->scale()), int(y * shot->scale())));
      strongest = std::max(strongest, contrast);
      if (contrast > 3) {
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
      }
    }
  }
  EXPECT_GT(strongest, 4.5);
  EXPECT_GE(inkBottom - inkTop, 11) << "the words of \"No results\" are " << inkBottom - inkTop << " points tall";

  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(app.shows("Bluefinxq")) << app.textsForMessage();
}

// The single map screen (the module word "Maps") shows the hall from its tiles in its white frame, and the
// share entry of its context menu opens the share sheet headed by the map's name.
TEST_P(MapsJourney, TheSingleMapShowsTheHallsTilesAndItsShareSheetNamesTheMap) {
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/Maps/"));
  ASSERT_TRUE(app.waitForScreen("MapsViewController")) << app.textsForMessage();
  auto single = support::shownScreenIn<kestroval::MapsViewController>(app.window());
  ASSERT_TRUE(single);
  EXPECT_EQ(single->currentMapName(), "Exhibition Hall");
  ASSERT_TRUE(single->mapView());
  bool tiled = false;
  for (const auto& child : single->mapView()->subviews()) tiled |= std::dynamic_pointer_cast<kestroval::TiledImageView>(child) != nullptr;
  EXPECT_TRUE(tiled) << "the hall ships tiles and no full picture";

  // The context menu opens from the bar's button (a drawer on a phone, a popover on a tablet).
  auto item = single->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->customView()) << "no context menu button";
  platform::Touches::tap(*item->customView());
  app.settle();
  platform::TiledView::drawAllVisibleTiles(*app.window());
  if (auto picture = app.capture()) support::keepSnapshot(*picture, std::string("single-map-menu-") + (app.isTablet() ? "tablet" : "phone") + ".png");
  ASSERT_TRUE(app.waitFor("Share Map")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Share Map"));
  ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
  app.passTime(1);
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  ASSERT_TRUE(drawer);
  auto sheet = std::dynamic_pointer_cast<kestroval::ContextMenuShareViewController>(drawer->navController()->topViewController());
  ASSERT_TRUE(sheet);
  auto subtitle = sheet->shareSubtitle();
  EXPECT_EQ(subtitle->text(), "Exhibition Hall");
  EXPECT_TRUE(subtitle->window() && !subtitle->isHidden()) << "the sheet's subtitle is on the screen";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, MapsJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
