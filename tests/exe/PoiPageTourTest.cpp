// The POI page tours: what a person sees at each stop of tests/exe/poi-page.tour (a phone) and
// tests/exe/poi-page-tablet.tour (a tablet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

// Follows an exhibitor's page through adding it to the to-do list by running a tour in the
// executable and reading the texts in its snapshots. The stops depend on each other: Add to To-Do
// on the first page gives way to Remove from To-Do after the sheet, while the other booth reached
// at the map stop still offers Add to To-Do. Upper-case entries such as INFO_TODO are text keys
// that must not show in place of their wording.
const std::vector<TourStop> kPoiPagePhoneStops = {
    {"poi-page", {"Northwind Labs", "Booth 100", "Add New Note", "Multiple locations", "Add to To-Do"}, {"INFO_TODO"}},
    {"poi-page-scrolled", {"TEAM", "Mara Lindqvist", "NEIGHBOURING BOOTHS", "Lantern Audio"}, {}},
    {"poi-page-todo-sheet", {"New to-do", "Visit Northwind Labs"}, {"TASK_VISIT"}},
    {"poi-page-todo-added", {"Remove from To-Do"}, {"INFO_REMOVE"}},
    {"poi-page-map", {"Bluefin Systems", "Booth 101", "Room A", "Add to To-Do"}, {}},
    {"poi-guide-info", {"Kyoto Mobile Summit", "1 Takaragaike", "Kyoto, JP 606-0001", "Kyoto Garden Hall"}, {"Add to To-Do"}},
};

TEST(PoiPageTour, OnAPhoneAnExhibitorsPageTakesItsToDoAndTheGuideHasItsInformationPage) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("poi-page.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kPoiPagePhoneStops);
}

const std::vector<TourStop> kPoiPageTabletStops = {
    {"poi-tablet-guide-info", {"Kyoto Mobile Summit", "1 Takaragaike", "Schedule"}, {}},
    {"poi-tablet-page", {"Northwind Labs", "Booth 100", "Add to To-Do"}, {}},
    {"poi-tablet-todo-added", {"Remove from To-Do"}, {}},
};

TEST(PoiPageTour, OnATabletTheRightPaneOpensOnTheGuidesInformationPage) {
  // A sandbox of its own keeps the to-do added in the phone's test out of this run, whose page
  // must first offer Add to To-Do.
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("poi-page-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kPoiPageTabletStops);
}

}  // namespace
