// The schedule tours: what a person sees at each stop of tests/exe/schedule.tour (a phone) and
// tests/exe/schedule-tablet.tour (a tablet). The Kyoto Mobile Summit is over, so the schedule opens on its
// first day; the calendar opens on the current month, whose days carry no events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

const std::vector<TourStop> kSchedulePhoneStops = {
    {"schedule-day", {"Mon, Sep 21, 2026", "All day", "Registration Desk Open", "9:00 AM", "Sponsors Showcase"}, {}},
    {"schedule-reminder", {"No reminder", "10 minutes", "Cancel"}, {}},
    {"schedule-added", {"Sponsors Showcase", "Mon, Sep 21, 2026"}, {"No reminder"}},
    {"schedule-home-icons", {"Calendar", "My Schedule"}, {}},
    {"schedule-mine", {"My Schedule", "Mon, Sep 21, 2026", "Sponsors Showcase"}, {"Registration Desk Open"}},
    {"calendar-month", {"Calendar", "Sun", "Sat", "No events on this day"}, {}},
};

TEST(ScheduleTour, OnAPhoneADayIsListedASessionAddedAndTheCalendarShown) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("schedule.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kSchedulePhoneStops);
}

const std::vector<TourStop> kScheduleTabletStops = {
    {"schedule-tablet-day", {"Mon, Sep 21, 2026", "Sponsors Showcase", "Calendar", "My Schedule"}, {"No updates available"}},
    {"calendar-tablet", {"Calendar", "No events on this day", "Schedule"}, {}},
};

TEST(ScheduleTour, OnATabletTheLeftMenuOpensScheduleAndCalendarInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("schedule-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, kScheduleTabletStops);
}

}  // namespace
