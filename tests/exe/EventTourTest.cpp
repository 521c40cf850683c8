// The event page tours: what a person sees at each stop of tests/exe/event.tour (a phone) and
// tests/exe/event-tablet.tour (a tablet): a session opened from the schedule as the signed-in demo
// account, with the connections who attend, rated, noted and added to my schedule from the footer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

const std::vector<TourStop> kEventPhoneStops = {
    {"event-page",
     {"Sponsors Showcase", "9-9:50 AM", "Mon, Sep 21", "Keynotes", "Add New Note", "Main Hall",
      "3 connections are attending", "Add to My Schedule"},
     {}},
    {"event-star-chosen", {"Current rating: 4.00 (3 votes)", "My rating"}, {}},
    {"event-rated", {"Sponsors Showcase", "Add New Note", "Main Hall"}, {"My rating"}},
    {"event-noted", {"Edit note", "Main Hall"}, {"Add New Note"}},
    {"event-links", {"SPEAKERS", "Luca Bianchi", "RELATED SESSIONS", "Next in this room"}, {}},
    {"event-reminder", {"No reminder"}, {}},
    {"event-added", {"Remove from My Schedule"}, {"Add to My Schedule", "No reminder"}},
};

TEST(EventTour, OnAPhoneASessionShowsItsConnectionsAndIsRatedNotedAndAdded) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("event.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kEventPhoneStops);
}

const std::vector<TourStop> kEventTabletStops = {
    {"tablet-event-page",
     {"Sponsors Showcase", "9-9:50 AM", "Keynotes", "Add New Note", "(4.00 / 3 votes)", "Main Hall",
      "Björn, Mei and Amara are attending", "SPEAKERS", "Luca Bianchi", "Add to My Schedule"},
     {}},
    {"tablet-event-rated", {"(4.25 / 4 votes)"}, {"(4.00 / 3 votes)"}},
    {"tablet-event-noted", {"Edit note", "(4.25 / 4 votes)"}, {"Add New Note"}},
    {"tablet-event-reminder", {"No reminder"}, {}},
    {"tablet-event-added", {"Remove from My Schedule", "Edit note"}, {"Add to My Schedule"}},
};

TEST(EventTour, OnATabletTheSessionOpensInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("event-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kEventTabletStops);
}

}  // namespace
