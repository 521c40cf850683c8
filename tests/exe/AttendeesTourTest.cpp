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

// tests/exe/attendees-tablet.tour: the demo account signs in from the drawer; the left menu opens the
// attendees in the right pane; a search by name; an incoming request accepted with a card (the row keeps
// the person's name); an attendee asked with the other card; a connection's profile in the right pane.
TEST(AttendeesTour, ATabletListsSearchesAnswersAndAsksInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("attendees-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"attendees-tablet", {"Connections", "Mei Chen", "Lucas Moreau", "OTHER ATTENDEES", "Schedule", "Check in"},
       {"No one has checked in yet."}},
      {"attendees-tablet-search", {"Chen", "Cancel", "Mei Chen"}, {"Amara Okafor", "OTHER ATTENDEES"}},
      {"attendees-tablet-cards", {"Which card should Lucas get?", "Product Designer", "Organiser"}, {}},
      {"attendees-tablet-accepted", {"Lucas Moreau", "OTHER ATTENDEES"}, {"Which card should Lucas get?", "First demo-p4"}},
      {"attendees-tablet-requested", {"Lucas Moreau", "OTHER ATTENDEES"}, {"Share card"}},
      {"attendees-tablet-profile", {"Mei Chen", "Developer Advocate", "Delete connection", "Schedule"}, {"OTHER ATTENDEES"}},
  });
}

// tests/exe/attendees-signed-out.tour and its tablet twin: nobody signed in, the service still answers the
// guide's attendees, which show read-only: the crowd (first names alone first), no section headers, never
// the empty view, and a search finds one of them by name.
TEST(AttendeesTour, SignedOutAPhoneAndATabletListTheAttendeesReadOnly) {
  struct Case {
    const char* tour;
    const char* stop;
    const char* searchStop;
    std::vector<std::string> extra;
  };
  for (const Case& c : {Case{"attendees-signed-out.tour", "attendees-signed-out", "attendees-signed-out-search", {}},
                        Case{"attendees-signed-out-tablet.tour", "attendees-signed-out-tablet",
                             "attendees-signed-out-tablet-search", {"--tablet"}}}) {
    SCOPED_TRACE(c.tour);
    support::TempSandbox home;
    auto out = home.home() / "snapshots";
    auto result = exetest::runTour(c.tour, home.home() / "kestroval", out, c.extra);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectTourStops(out, {
        {c.stop, {"Search attendees", "Noah", "Ελένη", "Check in"},
         {"No one has checked in yet.", "Be the first to check in", "OTHER ATTENDEES", "Connections"}},
        {c.searchStop, {"Amara Okafor"}, {}},
    });
  }
}

}  // namespace
