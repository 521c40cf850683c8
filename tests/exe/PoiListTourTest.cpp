// The POI list tours: what a person sees at each stop of tests/exe/pois.tour (a phone) and
// tests/exe/pois-tablet.tour (a tablet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

// Runs the executable through one scripted tour per device and checks the snapshots it leaves
// against a table of stops, each giving a snapshot's name, the texts that must show and the texts
// that must not.
const std::vector<TourStop> kPoiListPhoneStops = {
    {"pois-list", {"Exhibitors", "Search", "Northwind Labs", "Booth 100", "Orchard Robotics"}, {"SEARCH_HINT"}},
    {"pois-search", {"Cancel", "Bluefin Systems", "Booth 101", "Lantern Audio"}, {}},
    {"pois-grid", {"Exhibitors", "Bluefin Systems", "Copperleaf Studio", "Booth 102"}, {}},
};

TEST(PoiListTour, OnAPhoneTheExhibitorsListSearchesAndShowsAsAGrid) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("pois.tour", home.home() / "kestroval", out);
  // A failed run ends the test here with the executable's error output, since its snapshots may be
  // missing or incomplete.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kPoiListPhoneStops);
}

const std::vector<TourStop> kPoiListTabletStops = {
    {"pois-tablet-list", {"Exhibitors", "Northwind Labs", "Booth 105", "Schedule"}, {"No updates available"}},
    {"pois-tablet-grid", {"Exhibitors", "Orchard Robotics", "Booth 104"}, {}},
};

TEST(PoiListTour, OnATabletTheListAndTheGridShowInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  // The phone's run passes no device option; --tablet has to go with this tour, whose stops expect
  // the tablet's screens.
  auto result = exetest::runTour("pois-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kPoiListTabletStops);
}

}  // namespace
