// The Twitter tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::SnapshotProbe;

// A tweet's links show as a post shows them: the host and a short path, never the whole raw address.
void expectLinksShownShort(const std::filesystem::path& out, const std::string& stop) {
  SnapshotProbe page(out, stop);
  ASSERT_TRUE(page.exists());
  bool shortLink = false;
  for (const auto& text : page.texts()) {
    EXPECT_EQ(text.find("http://127.0.0.1"), std::string::npos) << text;
    shortLink = shortLink || text.find(" 127.0.0.1:") != std::string::npos;
  }
  EXPECT_TRUE(shortLink) << "no tweet with a link on the page";
}

// The tweet sheet is a card over the page that asked for it: the page shows, dimmed, below the card.
void expectASheetOverThePage(const std::filesystem::path& out, const std::string& stop, double x, double y) {
  SnapshotProbe sheet(out, stop);
  ASSERT_TRUE(sheet.exists());
  auto below = sheet.at(x, y);
  EXPECT_FALSE(below.isLight()) << below.text();
  EXPECT_FALSE(below.isDark()) << below.text();
}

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
      // The sheet begins with the page's name and counts what is left of 140 characters.
      {"tweet-compose", {"Twitter", "Cancel", "Send", "@harbourfest", "128"}, {}},
      {"guide-share", {"Share", "Share via", "Twitter", "Facebook", "Text", "Email"}, {}},
      // Facebook's share page is left to the desktop; a run without one says so and where the page is.
      {"guide-share-facebook", {"Address not opened", "OK"}, {}},
      {"guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
  expectLinksShownShort(out, "twitter-page");
  expectASheetOverThePage(out, "tweet-compose", 160, 420);
  expectASheetOverThePage(out, "guide-share-tweet", 160, 420);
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
      {"tablet-tweet-compose", {"Twitter", "Cancel", "Send", "@harbourfest", "128"}, {}},
      {"tablet-guide-share", {"Share via", "Twitter", "Email"}, {}},
      {"tablet-guide-share-facebook", {"Address not opened", "OK"}, {}},
      {"tablet-guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
  expectLinksShownShort(out, "tablet-twitter-page");
  expectASheetOverThePage(out, "tablet-tweet-compose", 384, 800);
  expectASheetOverThePage(out, "tablet-guide-share-tweet", 384, 800);
}

}  // namespace
