// The maps tours walked by the executable itself, from a fresh home: every stop shows what a visitor
// expects of the showcase guide's indoor maps.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::SnapshotProbe;

struct MapStop {
  const char* name;
  std::vector<std::string> shows;
  std::vector<std::string> doesNotShow;
};

void expectStops(const std::filesystem::path& out, const std::vector<MapStop>& stops) {
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    SnapshotProbe snapshot(out, stop.name);
    ASSERT_TRUE(snapshot.exists());
    std::string texts;
    for (const auto& t : snapshot.texts()) texts += "\n  " + t;
    for (const auto& text : stop.shows) EXPECT_TRUE(snapshot.shows(text)) << text << " not among:" << texts;
    for (const auto& text : stop.doesNotShow) EXPECT_FALSE(snapshot.shows(text)) << text << " among:" << texts;
  }
}

TEST(MapsTour, APhoneWalksTheHallItsListsItsCalloutsAndTheRoomsUpstairs) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectStops(out, {
                       {"maps-plan", {"Maps"}, {"Harbour Coffee Bar", "Schedule"}},
                       {"maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}},
                       {"maps-zoomed", {"Maps"}, {"Harbour Coffee Bar"}},
                       {"maps-booth", {"Lantern Audio", "Booth 105"}, {}},
                       {"maps-goto", {"Go to Exhibition Hall"}, {"Lantern Audio"}},
                       {"maps-switched", {}, {"Go to Exhibition Hall"}},
                       {"maps-pin", {"Northwind Labs", "Booth 100"}, {}},
                   });
  // The whole plan sits in the middle over the grid, drawn from its tiles: the grid above it, the main
  // hall's blue floor and the lounge's green one where the plan has them.
  SnapshotProbe plan(out, "maps-plan");
  EXPECT_TRUE(plan.at(160, 150).isLight()) << plan.at(160, 150).text();
  auto hall = plan.at(40, 226);
  EXPECT_GT(hall.b, hall.r + 10) << "the main hall: " << hall.text();
  auto lounge = plan.at(40, 388);
  EXPECT_GT(lounge.g, lounge.b + 10) << "the lounge: " << lounge.text();
}

TEST(MapsTour, ATabletShowsTheMapsInTheSplitViewsRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectStops(out, {
                       {"tablet-maps-plan", {"Maps", "Schedule", "Harbour Tech Festival"}, {"Harbour Coffee Bar"}},
                       {"tablet-maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}},
                       {"tablet-maps-booth", {"Lantern Audio", "Booth 105"}, {}},
                       {"tablet-maps-rooms", {}, {"Lantern Audio"}},
                       {"tablet-maps-pin", {"Northwind Labs", "Booth 100"}, {}},
                   });
}

}  // namespace
