// The shell's look as a new user meets it (tests/exe/shell-look.tour and shell-look-tablet.tour): each
// stop shows its texts, and the pixels that told the old faults apart look right.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::Rgb;
using exetest::SnapshotProbe;

// The tip of the tablet's left-bar back chevron, in points.
struct Spot {
  double x, y;
};
constexpr Spot kGuidesChevronTip{10.5, 42.5};

// Whether a drawn picture lies in the rectangle: some point of it far from grey, as covers and icons are.
bool showsAPictureIn(const SnapshotProbe& shot, double left, double top, double width, double height) {
  for (double y = top; y < top + height; y += 4) {
    for (double x = left; x < left + width; x += 4) {
      Rgb c = shot.at(x, y);
      if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60) return true;
    }
  }
  return false;
}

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
      {"look-category-empty", {"No guides to show here yet.", "Trade Shows"}, {}},
      {"look-category", {"Kyoto Mobile Summit", "Conferences"}, {"No guides to show here yet."}},
      {"look-downloaded", {"Kyoto Mobile Summit", "Kyoto, JP"}, {}},
      {"look-hint", {"Pull down to search this guide"}, {}},
      {"look-search-success", {"That's it! Pull down any time to search."}, {}},
  });
  // The introduction's pages carry their pictures: the mark above the welcome and its scene below the
  // text, and the last page's two devices.
  SnapshotProbe first(out, "look-intro-first");
  ASSERT_TRUE(first.exists());
  EXPECT_TRUE(showsAPictureIn(first, 130, 80, 60, 60)) << "no mark above the welcome";
  EXPECT_TRUE(showsAPictureIn(first, 60, 280, 200, 160)) << "no picture below the welcome's text";
  SnapshotProbe last(out, "look-intro-last");
  ASSERT_TRUE(last.exists());
  EXPECT_TRUE(showsAPictureIn(last, 100, 360, 120, 70)) << "no picture on the last page";
  // The focused search's first row starts right below the bar: 11 points under it lies the (dimmed,
  // navy) picture of its first category, not the plain grey of a row pushed up under the bar.
  SnapshotProbe focused(out, "look-catalog-search");
  ASSERT_TRUE(focused.exists());
  auto picture = focused.at(40, 75);
  EXPECT_GT(picture.b - picture.r, 25) << picture.r << " " << picture.g << " " << picture.b;
}

TEST(ShellLookTour, ATabletMeetsTheIntroductionTheAboutPopupTheGridAndTheSplitView) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("shell-look-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      // The introduction is a popup with its own way out; the page's own buttons are not offered in it.
      {"look-tablet-intro", {"Welcome to Kestroval", "Close"}, {"Skip", "Got it", "You have no guides yet."}},
      {"look-tablet-intro-last", {"Keep it all in sync", "Create account", "Sign up", "Close"}, {"Got it"}},
      {"look-tablet-about", {"Follow us", "Like us", "Close"}, {}},
      {"look-tablet-grid", {"Kyoto Mobile Summit"}, {}},
      {"look-tablet-split", {"Schedule", "Kyoto Mobile Summit"}, {}},
      // The left bar's "Guides" leads back to the guide grid.
      {"look-tablet-back-to-grid", {"My Guides", "Kyoto Mobile Summit"}, {"Schedule"}},
  });
  // The introduction's pictures lie inside its 540 by 620 popup: the welcome's scene below its text and
  // the last page's two devices; the grid behind is shaded.
  SnapshotProbe intro(out, "look-tablet-intro");
  ASSERT_TRUE(intro.exists());
  EXPECT_TRUE(showsAPictureIn(intro, 440, 520, 200, 170)) << "no picture below the welcome's text";
  EXPECT_FALSE(intro.at(40, 500).isLight());
  SnapshotProbe introLast(out, "look-tablet-intro-last");
  ASSERT_TRUE(introLast.exists());
  EXPECT_TRUE(showsAPictureIn(introLast, 320, 610, 130, 75)) << "no picture on the last page";
  // Behind the About popup the guide grid's light ground is shaded.
  SnapshotProbe about(out, "look-tablet-about");
  ASSERT_TRUE(about.exists());
  EXPECT_FALSE(about.at(40, 500).isLight());
  // The split view's status bar is one black strip over both panes.
  SnapshotProbe split(out, "look-tablet-split");
  ASSERT_TRUE(split.exists());
  EXPECT_TRUE(split.at(40, 3).isDark());
  EXPECT_TRUE(split.at(600, 3).isDark());
  // "Guides" is a back button at the bar's leading edge: a light chevron before its title.
  EXPECT_TRUE(split.at(kGuidesChevronTip.x, kGuidesChevronTip.y).isLight())
      << split.at(kGuidesChevronTip.x, kGuidesChevronTip.y).text();
}

}  // namespace
