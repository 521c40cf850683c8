// A speaker's page as a person meets it (tests/exe/speaker-page.tour on a phone,
// tests/exe/speaker-page-tablet.tour on a tablet): the speaker on stage at the top with their portrait,
// and the sessions they give, each opening its page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::SnapshotProbe;
using exetest::TourStop;

// The top of the page shows the speaker's pictures: Mara Lindqvist's are drawn in her coral (the
// portrait's ground and the chart behind her), which nothing else on the page is.
void expectPicturesAtTheTop(const std::filesystem::path& out, const std::string& stop, double left, double right) {
  SnapshotProbe page(out, stop);
  ASSERT_TRUE(page.exists());
  int coral = 0;
  for (double y = 70; y <= 240; y += 10)
    for (double x = left; x <= right; x += 10) coral += page.at(x, y).isReddish() ? 1 : 0;
  EXPECT_GE(coral, 10) << "no speaker's picture at the top of the page";
}

TEST(SpeakerPageTour, OnAPhoneASpeakersPageShowsThemAndTheSessionsTheyGive) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("speaker-page.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"speaker-page", {"Mara Lindqvist", "Add New Note", "SESSIONS"}, {}},
      {"speaker-page-sessions", {"SESSIONS", "Opening Keynote", "Closing Remarks", "Day 1, 11:00, Room B"}, {}},
      {"speaker-page-session", {"Opening Keynote"}, {"SESSIONS"}},
  });
  expectPicturesAtTheTop(out, "speaker-page", 0, 320);
}

TEST(SpeakerPageTour, OnATabletASpeakersPageShowsThemAndTheSessionsTheyGive) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("speaker-page-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"speaker-tablet-page", {"Mara Lindqvist", "Add New Note", "SESSIONS", "Opening Keynote", "Day 2, 9:00, Main Hall"}, {}},
  });
  expectPicturesAtTheTop(out, "speaker-tablet-page", 330, 760);
}

}  // namespace
