#include <gtest/gtest.h>

#include <functional>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

using exetest::Rgb;
using exetest::SnapshotProbe;

namespace {

struct PixelProbe {
  double x, y;
  const char* what;
  std::function<bool(const Rgb&)> holds;
};

struct ExpectedSnapshot {
  const char* name;
  std::vector<std::string> shows;
  std::vector<std::string> doesNotShow;
  std::vector<PixelProbe> probes;
};

const auto dark = [](const Rgb& c) { return c.isDark(); };
const auto light = [](const Rgb& c) { return c.isLight(); };
const auto teal = [](const Rgb& c) { return c.isTeal(); };
const auto reddish = [](const Rgb& c) { return c.isReddish(); };

// Each stop's snapshot shows its texts, not the others, and its pixels hold what the probes say.
void expectEveryStop(const std::filesystem::path& out, const std::vector<ExpectedSnapshot>& stops) {
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    SnapshotProbe snapshot(out, stop.name);
    ASSERT_TRUE(snapshot.exists());
    std::string texts;
    for (const auto& t : snapshot.texts()) texts += "\n  " + t;
    for (const auto& text : stop.shows) EXPECT_TRUE(snapshot.shows(text)) << text << " not among:" << texts;
    for (const auto& text : stop.doesNotShow) EXPECT_FALSE(snapshot.shows(text)) << text << " among:" << texts;
    for (const auto& probe : stop.probes) {
      Rgb seen = snapshot.at(probe.x, probe.y);
      EXPECT_TRUE(probe.holds(seen)) << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << seen.text();
    }
  }
}

// What a person sees at each stop of tests/exe/demo.tour (a phone: 320 x 568 points).
const std::vector<ExpectedSnapshot> kDemoStops = {
    {"installed-empty",
     {"My Guides", "You have no guides yet.", "Download Guides"},
     {"Kyoto Mobile Summit", "Skip"},
     {{300, 45, "the dark navigation bar", dark}, {160, 400, "the light empty list", light},
      {300, 550, "the dark bottom bar", dark}}},
    {"catalog",
     {"Download Guides", "Conferences", "Trade Shows", "Redeem Code"},
     {"My Guides"},
     {{20, 45, "the catalog's teal bar", teal}, {160, 400, "the white listing", light}}},
    {"category",
     {"Conferences", "Kyoto Mobile Summit", "Future Forum"},
     {"Trade Shows"},
     {{160, 45, "the catalog's teal bar", teal}}},
    {"downloaded",
     {"My Guides", "Kyoto Mobile Summit", "Sep 21, 2026 - Sep 22, 2026", "Kyoto, JP"},
     {"You have no guides yet."},
     {{300, 45, "the dark navigation bar", dark}, {200, 140, "the downloaded guide's card", [](const Rgb& c) { return !c.isLight(); }}}},
    {"home",
     {"Guides", "Kyoto Mobile Summit", "Schedule", "Maps", "Speakers", "Exhibitors"},
     {"My Guides", "Download Guides"},
     {{65, 200, "the schedule icon", reddish}, {160, 300, "the dark grid", [](const Rgb& c) { return !c.isLight(); }}}},
    {"back",
     {"My Guides", "Kyoto Mobile Summit", "Download Guides"},
     {"Schedule"},
     {{300, 45, "the dark navigation bar", dark}, {200, 140, "the guide's cover", reddish}}},
};

// The demo from a fresh home, as CI walks it: every stop of the tour shows what a person expects.
TEST(DemoTour, AFreshHomeWalksFromTheEmptyListThroughTheCatalogToTheGuideAndBack) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("demo.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kDemoStops);
}

}  // namespace

namespace {

// Typed text reaches the field being edited, and return searches.
TEST(SearchTour, TypingIntoTheCatalogsSearchFindsTheGuideOfThatCity) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("search.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  SnapshotProbe search(out, "search");
  EXPECT_TRUE(search.shows("kyoto"));
  EXPECT_TRUE(search.shows("Kyoto Mobile Summit"));
  EXPECT_FALSE(search.shows("Future Forum"));
}

}  // namespace

namespace {

// What a person sees at each stop of tests/exe/tablet.tour (a tablet: 768 x 1024 points).
const std::vector<ExpectedSnapshot> kTabletStops = {
    {"tablet-empty",
     {"My Guides", "Download Guides", "About"},
     {"Kyoto Mobile Summit"},
     {{5, 10, "the dark ground behind the status bar", dark}, {384, 600, "the light grid", light},
      {200, 980, "the dark download button", dark}}},
    {"tablet-grid",
     {"My Guides", "Kyoto Mobile Summit"},
     {"You have no guides yet."},
     {{140, 180, "the guide's tile", reddish}, {600, 600, "the light grid", light}}},
    {"tablet-split",
     {"Guides", "Kyoto Mobile Summit", "Schedule", "Maps", "Speakers"},
     {"My Guides", "Download Guides"},
     {{100, 400, "the dark left menu", dark}, {25, 158, "the schedule icon", reddish},
      {600, 600, "the right pane", light}}},
};

// The tablet's road: the guide grid, the catalog, a download, and the split view with the guide's menu.
TEST(TabletTour, AFreshHomeDownloadsAGuideAndOpensItInTheSplitView) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kTabletStops);
}

}  // namespace

namespace {

const auto blueFloor = [](const Rgb& c) { return c.b > c.r + 10; };
const auto greenFloor = [](const Rgb& c) { return c.g > c.b + 10; };

// What a person sees at each stop of tests/exe/maps.tour (a phone): the showcase guide's indoor maps.
const std::vector<ExpectedSnapshot> kMapsStops = {
    {"maps-plan",
     {"Maps"},
     {"Harbour Coffee Bar", "Schedule"},
     // The whole plan sits in the middle over the grid, drawn from its tiles.
     {{160, 150, "the grid above the plan", light}, {40, 226, "the main hall's blue floor", blueFloor},
      {40, 388, "the lounge's green floor", greenFloor}}},
    {"maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}, {}},
    {"maps-zoomed", {"Maps"}, {"Harbour Coffee Bar"}, {}},
    {"maps-booth", {"Lantern Audio", "Booth 105"}, {}, {}},
    {"maps-goto", {"Go to Exhibition Hall"}, {"Lantern Audio"}, {}},
    {"maps-switched", {}, {"Go to Exhibition Hall"}, {}},
    {"maps-pin", {"Northwind Labs", "Booth 100"}, {}, {}},
};

// The phone's maps: the hall, a place's list, zooming, callouts, the rooms upstairs and back, a pin.
TEST(MapsTour, APhoneWalksTheHallItsListsItsCalloutsAndTheRoomsUpstairs) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kMapsStops);
}

const std::vector<ExpectedSnapshot> kTabletMapsStops = {
    {"tablet-maps-plan", {"Maps"}, {"Harbour Coffee Bar"}, {{600, 200, "the grid above the plan", light}}},
    {"tablet-maps-list", {"At Harbour Lounge:", "Harbour Coffee Bar", "Charging Corner"}, {}, {}},
    {"tablet-maps-booth", {"Lantern Audio", "Booth 105"}, {}, {}},
    {"tablet-maps-rooms", {}, {"Lantern Audio"}, {}},
    {"tablet-maps-pin", {"Northwind Labs", "Booth 100"}, {}, {}},
};

// The tablet's maps in the split view's right pane.
TEST(MapsTour, ATabletShowsTheMapsInTheSplitViewsRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("maps-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectEveryStop(out, kTabletMapsStops);
}

}  // namespace
