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
      // Every field of the card is named beside its text, the web site and the Twitter account too.
      {"connection-profile", {"Notes", "Met at the keynote; wants the slides on sensor fusion.", "Head of Research",
                              "email", "amara@lumen.example", "web", "lumen.example/research", "twitter", "@amara_o"},
       {"My connections"}},
  });
}

// tests/exe/cards-tablet.tour: the demo account signs in from the drawer's popover on the right pane's
// bar; the popover's Cards and Connections rows open the cards, the editor and the connections in the
// form sheet over the shaded split view.
TEST(CardsTour, ATabletOpensItsCardsAndConnectionsFromTheDrawersPopover) {
  support::TempSandbox home;
  exetest::walkTourIn(home.home(), "cards-tablet.tour", {"--tablet"}, {
      {"tablet-drawer-signed-in", {"Dana Demo", "Cards", "Connections", "Change Guide", "Schedule"}, {"Sign In"}},
      {"tablet-cards-list", {"My cards", "Product Designer", "Organiser", "Add contact card", "Done"},
       {"Connections", "Change Guide"}},
      {"tablet-card-editor", {"Edit card", "Product Designer", "Kestrel Works", "Show these linked accounts"},
       {"My cards"}},
      {"tablet-card-editor-new", {"Add card", "Save card", "Your job title"}, {"Product Designer"}},
      {"tablet-card-editor-invalid", {"Invalid Input", "OK"}, {}},
      {"tablet-cards-list-back", {"My cards", "Product Designer", "Organiser"}, {"Invalid Input", "Add card"}},
      {"tablet-connections-current", {"My connections", "Amara Okafor", "Mei Chen", "Founder"}, {"Lucas Moreau"}},
      {"tablet-connections-incoming", {"Lucas Moreau", "Priya Raman"}, {"Amara Okafor"}},
      {"tablet-connection-profile",
       {"Notes", "Met at the keynote; wants the slides on sensor fusion.", "Head of Research", "amara@lumen.example",
        "web", "lumen.example/research", "twitter", "@amara_o"},
       {"My connections"}},
  });
  if (HasFatalFailure()) return;
  // The cards sheet lies in the middle over the split view, whose light right pane is shaded around it.
  exetest::SnapshotProbe cards(home.home() / "snapshots", "tablet-cards-list");
  ASSERT_TRUE(cards.exists());
  EXPECT_TRUE(cards.at(384, 560).isLight());
  EXPECT_FALSE(cards.at(700, 900).isLight());
}

}  // namespace
