#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

using exetest::Rgb;
using exetest::SnapshotProbe;

namespace {

std::string textsOf(const SnapshotProbe& snapshot) {
  std::string texts;
  for (const auto& t : snapshot.texts()) texts += "\n  " + t;
  return texts;
}

// tests/exe/update.tour: the demo's Riverside Design Expo, downloaded in its first version, is updated as
// soon as it opens, and its home comes back as it was before, with the new content behind it.
TEST(UpdateTour, AGuideUpdatedAsItOpensComesBackOnItsRefreshedHome) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("update.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;

  SnapshotProbe updated(out, "updated");
  ASSERT_TRUE(updated.exists());
  // Lisbon's first day, not the day before (which is where its midnight falls in UTC).
  EXPECT_TRUE(updated.shows("Lisbon, PT Jun 03, 2026 - Jun 06, 2026")) << textsOf(updated);
  EXPECT_FALSE(updated.shows("Applying update...")) << textsOf(updated);
  // The guide's mauve logo, not the grey placeholder; the sponsors' blue banner along the bottom.
  Rgb icon = updated.at(16, 90);
  EXPECT_GT(icon.r, icon.g + 30) << "the guide's icon is " << icon.text();
  Rgb banner = updated.at(10, 545);
  EXPECT_GT(banner.b, banner.r + 40) << "the banner is " << banner.text();

  SnapshotProbe folder(out, "updated-folder");
  ASSERT_TRUE(folder.exists());
  EXPECT_TRUE(folder.shows("News")) << textsOf(folder);
}

}  // namespace
