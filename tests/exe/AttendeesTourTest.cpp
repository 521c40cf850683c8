// The attendees tour as CI walks it: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

// tests/exe/attendees.tour on a phone: the demo account's attending connections above the crowd, the list
// scrolled on, and a search by name.
TEST(AttendeesTour, APhoneListsSearchesAndPagesTheAttendees) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("attendees.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"attendees", {"Amara Okafor", "Connections", "OTHER ATTENDEES", "Search attendees"}, {"No one has checked in yet."}},
      {"attendees-scrolled", {}, {"No one has checked in yet."}},
      {"attendees-search", {"Mei Chen"}, {"Amara Okafor"}},
  });
}

}  // namespace
