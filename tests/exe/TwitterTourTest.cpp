// The Twitter tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

// tests/exe/twitter.tour on a phone: the first page, older tweets, a card, a retweet, the account's page
// and the guide's share screen with its Facebook row.
TEST(TwitterTour, APhonePagesATimelineOpensACardAndRetweets) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("twitter.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"twitter-page", {"Twitter", "#HarbourTech", "Ada Okafor", "Write a Tweet"}, {"No tweets yet"}},
      {"twitter-older", {"Write a Tweet"}, {"No tweets yet"}},
      {"tweet-card", {"Reply", "Retweet"}, {}},
      {"tweet-retweeted", {"Success", "The tweet was retweeted.", "Okay"}, {}},
      {"twitter-picker", {"@harbourfest", "Write a Tweet"}, {"Retweet", "#HarbourTech"}},
      {"guide-share", {"Share", "Share via", "Twitter", "Facebook", "Text", "Email"}, {}},
      // Facebook's share page is left to the desktop; a run without one says so and where the page is.
      {"guide-share-facebook", {"Address not opened", "OK"}, {}},
      {"guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
  exetest::SnapshotProbe facebook(out, "guide-share-facebook");
  bool saysWhere = false;
  for (const auto& text : facebook.texts()) saysWhere = saysWhere || text.find("/facebook-mobile/sharer.php") != std::string::npos;
  EXPECT_TRUE(saysWhere) << "the share page's address is not shown";
}

// tests/exe/twitter-tablet.tour: the same in the split view's right pane.
TEST(TwitterTour, ATabletPagesATimelineOpensACardAndRetweets) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("twitter-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"tablet-twitter-page", {"Twitter", "#HarbourTech", "Ada Okafor", "Schedule"}, {"No tweets yet"}},
      {"tablet-tweet-card", {"Reply", "Retweet"}, {}},
      {"tablet-tweet-retweeted", {"Success", "The tweet was retweeted."}, {}},
      {"tablet-twitter-picker", {"@harbourfest"}, {"Retweet", "#HarbourTech"}},
      {"tablet-guide-share", {"Share via", "Twitter", "Email"}, {}},
      {"tablet-guide-share-facebook", {"Address not opened", "OK"}, {}},
      {"tablet-guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
}

}  // namespace
