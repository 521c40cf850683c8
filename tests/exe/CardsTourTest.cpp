// The contact-card tour as CI walks it: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

// tests/exe/cards.tour on a phone: the demo account's cards from the drawer, the editor of one, a new
// card refused without a title, the list again; then its connections in both tabs and one's profile.
TEST(CardsTour, APhoneOpensItsCardsAndConnectionsFromTheDrawer) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("cards.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"cards-list", {"My cards", "Product Designer", "Organiser", "Add contact card"}, {"Contact cards"}},
      {"card-editor", {"Edit card", "Product Designer", "Kestrel Works", "Show these linked accounts"}, {"My cards"}},
      {"card-editor-new", {"Add card", "Save card"}, {"Product Designer"}},
      {"card-editor-invalid", {"Invalid Input", "OK"}, {}},
      {"cards-list-back", {"My cards", "Product Designer", "Organiser"}, {"Invalid Input"}},
      {"connections-current", {"My connections", "Amara Okafor", "Mei Chen", "Founder"}, {"Lucas Moreau"}},
      {"connections-incoming", {"Lucas Moreau", "Priya Raman"}, {"Amara Okafor"}},
      {"connection-profile", {"Notes", "Met at the keynote; wants the slides on sensor fusion.", "Head of Research",
                              "amara@lumen.example"},
       {"My connections"}},
  });
}

}  // namespace
