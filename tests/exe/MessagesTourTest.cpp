// The messages tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;

// tests/exe/messages.tour on a phone: the badged inbox on the home's second page, the inbox, a message read
// and marked unread, the unread list, the folder with the second inbox, the feed with pictures, an item with
// its picture, and the item's own link: the picture on a page of its own.
TEST(MessagesTour, APhoneReadsItsInboxAndAFeed) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("messages.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"messages-home", {"Messages"}, {"Schedule"}},
      {"messages-inbox", {"All Messages", "(4)", "Lunch is served", "Empty message.", "Welcome!"}, {"No messages"}},
      {"message-read", {"Message", "Lunch is served", "Kyoto Mobile Summit Team"}, {"All Messages"}},
      {"message-unread", {"Lunch is served", "Kyoto Mobile Summit Team"}, {}},
      {"messages-unread", {"Unread Messages", "Lunch is served"}, {"(4)", "All Messages"}},
      {"messages-folder", {"News", "Pictures", "Alerts"}, {}},
      {"feed-pictures", {"Sunset over the marina", "The lifeboat crew at work", "Sailing school regatta"}, {}},
      {"feed-item", {"Sunset over the marina", "Open Full Story"}, {"The lifeboat crew at work"}},
      {"feed-story", {"External Link"}, {"Open Full Story"}},
  });
  // The item's picture above its sentence, and the picture alone on the full story's page: the evening
  // sky above the water, where a page without its picture is blank.
  auto isSky = [](const exetest::Rgb& c) { return c.b > 220 && c.r < 190 && c.r > 120; };
  auto isWater = [](const exetest::Rgb& c) { return c.r < 60 && c.b > 120 && c.b < 190; };
  exetest::SnapshotProbe item(out, "feed-item");
  ASSERT_TRUE(item.exists());
  EXPECT_TRUE(isSky(item.at(40, 150))) << item.at(40, 150).text();
  EXPECT_TRUE(isWater(item.at(40, 300))) << item.at(40, 300).text();
  exetest::SnapshotProbe story(out, "feed-story");
  ASSERT_TRUE(story.exists());
  EXPECT_TRUE(isSky(story.at(40, 90))) << story.at(40, 90).text();
  EXPECT_TRUE(isWater(story.at(40, 240))) << story.at(40, 240).text();
  // The page dots under the grid tell that there is a second page: one of the two dots is lit, just above
  // the sponsor's banner, over the dark cover.
  exetest::SnapshotProbe grid(out, "messages-home");
  ASSERT_TRUE(grid.exists());
  EXPECT_TRUE(grid.at(153, 500).isLight() || grid.at(169, 500).isLight())
      << grid.at(153, 500).text() << " " << grid.at(169, 500).text();
  EXPECT_FALSE(grid.at(169, 470).isLight()) << grid.at(169, 470).text();
}

// tests/exe/messages-tablet.tour: the inbox and a message in the right pane, the news feed and an item.
TEST(MessagesTour, ATabletReadsItsInboxAndTheNews) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("messages-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(out, {
      {"tablet-messages-inbox", {"All Messages", "Lunch is served", "Schedule"}, {}},
      {"tablet-message", {"Keynote moved to Hall A", "Kyoto Mobile Summit Team"}, {}},
      {"tablet-feed-news", {"Tall ships arrive for the opening parade", "Welcome to the harbour festival"}, {}},
      {"tablet-feed-item", {"Tall ships arrive for the opening parade", "Open Full Story"}, {}},
  });
}

}  // namespace
