// The shell's look as a new user meets it (tests/exe/shell-look.tour and shell-look-tablet.tour): each
// stop shows its texts, and the pixels that told the old faults apart look right.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::SnapshotProbe;

TEST(ShellLookTour, APhoneMeetsTheIntroductionCatalogHomeAndHint) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("shell-look.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      // The installed guides behind the introduction do not show through it.
      {"look-intro-first", {"Skip"}, {"Download Guides", "Scan", "You have no guides yet."}},
      {"look-intro-last", {"Create account", "Sign up", "Got it"}, {"You have no guides yet.", "My Guides"}},
      {"look-catalog", {"Download Guides", "Conferences", "Trade Shows"}, {}},
      {"look-redeem", {"LAKE 2026"}, {}},
      {"look-category-empty", {"No guides to show here yet.", "Upcoming", "All"}, {}},
      {"look-category", {"Kyoto Mobile Summit", "Upcoming"}, {"No guides to show here yet."}},
      {"look-downloaded", {"Kyoto Mobile Summit", "Kyoto, JP"}, {}},
      {"look-hint", {"Pull down to search this guide"}, {}},
      {"look-search-success", {"That's it! Pull down any time to search."}, {}},
  });
  // The banner's ground is opaque: the home's bar does not show through its right end.
  SnapshotProbe hint(out / "look-hint.png");
  ASSERT_TRUE(hint.exists());
  EXPECT_TRUE(hint.at(300, 44).isTeal());
  // The focused search's first row starts right below the bar, not under it.
  SnapshotProbe focused(out / "look-catalog-search.png");
  ASSERT_TRUE(focused.exists());
  EXPECT_TRUE(focused.at(40, 66).isDark()) << "the dimmed row's picture, not the bar";
}

TEST(ShellLookTour, ATabletMeetsTheAboutPopupTheGridAndTheSplitView) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("shell-look-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"look-tablet-about", {"Follow us", "Like us", "Close"}, {}},
      {"look-tablet-grid", {"Kyoto Mobile Summit"}, {}},
      {"look-tablet-split", {"Schedule", "Kyoto Mobile Summit"}, {}},
  });
  // Behind the About popup the guide grid is shaded.
  SnapshotProbe about(out / "look-tablet-about.png");
  ASSERT_TRUE(about.exists());
  EXPECT_FALSE(about.at(40, 500).isLight());
}

}  // namespace
