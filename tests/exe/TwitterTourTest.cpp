// The Twitter tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::SnapshotProbe;

// A tweet's links show as a post shows them: the demo's web host and a short path, never the whole raw
// address nor the machine's address and port the demo service listens on.
void expectLinksShownShort(const std::filesystem::path& out, const std::string& stop) {
  SnapshotProbe page(out, stop);
  ASSERT_TRUE(page.exists());
  bool shortLink = false;
  for (const auto& text : page.texts()) {
    EXPECT_EQ(text.find("http://"), std::string::npos) << text;
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
    shortLink = shortLink || text.find(" harbourfest.kestroval-demo.example/") != std::string::npos;
  }
  EXPECT_TRUE(shortLink) << "no tweet with a link on the page";
}

// The tweet sheet is a card over the page that asked for it: the page shows, dimmed, below the card. The
// whole area below the card is read, not one point of it, since which tweet's text or picture lies at a
// given point depends on the tweets' times: no point of the page's light ground is left undimmed, and
// the page shows through on average, not a black screen.
struct ShadedArea {
  double x, y, width, height;
};

void expectASheetOverThePage(const std::filesystem::path& out, const std::string& stop, ShadedArea below) {
  SnapshotProbe sheet(out, stop);
  ASSERT_TRUE(sheet.exists());
  auto lightest = sheet.lightestIn(below.x, below.y, below.width, below.height);
  EXPECT_FALSE(lightest.isLight()) << "undimmed: " << lightest.text();
  auto average = sheet.averageIn(below.x, below.y, below.width, below.height);
  EXPECT_FALSE(average.isDark()) << "the page does not show through: " << average.text();
  EXPECT_FALSE(average.isLight()) << average.text();
}

// The demo's Facebook share page shows the guide's address it was given, as its link.
void expectTheGuidesAddressOnTheSharePage(const std::filesystem::path& out, const std::string& stop) {
  exetest::SnapshotProbe page(out, stop);
  bool shown = false;
  for (const auto& text : page.texts()) shown = shown || text.find("kestroval.example") != std::string::npos;
  EXPECT_TRUE(shown) << "the shared address is not on the page";
}

// Below the card and above the bottom bar: on a phone the page's list, on a tablet the right pane's.
constexpr ShadedArea kBelowThePhoneSheet{16, 280, 288, 220};
constexpr ShadedArea kBelowTheTabletSheet{420, 440, 330, 500};

// tests/exe/twitter.tour on a phone: the first page, older tweets, a card, a retweet, the account's page
// and the guide's share screen with its Facebook row.
TEST(TwitterTour, APhonePagesATimelineOpensACardAndRetweets) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("twitter.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"twitter-page", {"Twitter", "#HarbourTech", "Ada Okafor", "Write a Tweet"}, {"No tweets yet"}},
      // Older tweets are the same people's older words, not the newest page again.
      {"twitter-older", {"Write a Tweet"},
       {"No tweets yet", "Doors open at 8:30 at the Harbour Convention Centre. Badges at the north entrance! #HarbourTech"}},
      {"tweet-card", {"Reply", "Retweet"}, {}},
      {"tweet-retweeted", {"Success", "The tweet was retweeted.", "Okay"}, {}},
      {"twitter-picker", {"@harbourfest", "Write a Tweet"}, {"Retweet", "#HarbourTech"}},
      // The sheet begins with the page's name and counts what is left of 140 characters.
      {"tweet-compose", {"Twitter", "Cancel", "Send", "@harbourfest", "128"}, {}},
      {"guide-share", {"Share", "Share via", "Twitter", "Facebook", "Text", "Email"}, {}},
      // Facebook's share page is the demo's: it opens in the application's web view, never outside.
      {"guide-share-facebook", {"Web"}, {"Address not opened", "Share via"}},
      {"guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
  expectLinksShownShort(out, "twitter-page");
  expectASheetOverThePage(out, "tweet-compose", kBelowThePhoneSheet);
  expectASheetOverThePage(out, "guide-share-tweet", kBelowThePhoneSheet);
  expectTheGuidesAddressOnTheSharePage(out, "guide-share-facebook");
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
      {"tablet-guide-share-facebook", {"Web"}, {"Address not opened"}},
      {"tablet-guide-share-after-facebook", {"Share via", "Facebook"}, {"Address not opened"}},
  });
  expectTheGuidesAddressOnTheSharePage(out, "tablet-guide-share-facebook");
  expectLinksShownShort(out, "tablet-twitter-page");
  expectASheetOverThePage(out, "tablet-tweet-compose", kBelowTheTabletSheet);
  expectASheetOverThePage(out, "tablet-guide-share-tweet", kBelowTheTabletSheet);
}

}  // namespace
