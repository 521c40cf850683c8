/*
 * Tests how a page of search hits becomes groups tied to the guide's menu items. Each test first
 * puts rows into the builder; the first search() writes and opens the guide, and later calls query
 * that same guide. Hits are grouped by kind and menu item, and those whose category is listed by
 * no item are dropped and made up for from following pages. The offset returned counts rows asked
 * for and not rows shown, which is what lets a caller continue with the next page.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "home/search/GuideSearchDataSource.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"

namespace {

using kestroval::GuideSearchDataSource;
using kestroval::GuideSearchPage;
using kestroval::GuideSearchResultGroup;

class GuideSearchDataSourceTest : public ::testing::Test {
 protected:
  GuideSearchDataSourceTest() : builder(support::installedGuide("expo", 1, "Expo")) {
    // Turns off the builder's own index, so the hits are just those a test adds through addHit().
    // The three items then decide which tracks and categories have a place in the menu.
    builder.withoutSearchIndex();
    builder.menuItem({.id = 1, .name = "Keynotes", .url = "kestroval://guide/1/schedule/?track=7"})
        .menuItem({.id = 2, .name = "Exhibitors", .url = "kestroval://guide/1/pois/?category=5"})
        .menuItem({.id = 3, .name = "Sponsors", .url = "kestroval://guide/1/pois/?category=6"});
  }
  void addHit(const std::string& type, const std::string& catOrTrack, const std::string& content, int id) {
    builder.searchEntry({.content = content, .title = type + " " + std::to_string(id), .catOrTrack = catOrTrack,
                         .obj_id = id, .type = type});
  }
  // The first call writes the guide and opens it; later calls skip both. A test therefore has to
  // add its rows before it searches for the first time.
  GuideSearchPage search(const std::string& text, int offset = 0, int limit = 20, unsigned type = 0) {
    if (!opened) {
      builder.write();
      guide.openInstalledGuide("expo", 1);
      opened = true;
    }
    auto current = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
    return GuideSearchDataSource::performSearchWithStringOffsetLimitTypeWithGuide(text, offset, limit, type, current);
  }
  static std::vector<std::string> ids(const GuideSearchResultGroup& group) {
    std::vector<std::string> out;
    // The data source hands ids over as strings, so the expected lists hold "1" and not 1.
    for (const auto& row : group.items()) out.push_back(row["id"].get<std::string>());
    return out;
  }

  // Members are built in the order declared, so the sandbox exists before the builder sets up its
  // guide and is removed after the others are gone.
  support::TempSandbox sandbox;
  support::GuideFixture guide;
  support::GuideBuilder builder;
  bool opened = false;
};

TEST_F(GuideSearchDataSourceTest, PageOfOneTrackIsOneEventGroup) {
  for (int i = 1; i <= 25; ++i) addHit("event", "7", "robot session", i);
  auto page = search("robot", 0, 20);
  ASSERT_EQ(page.searchResults.size(), 1u);
  EXPECT_EQ(page.searchResults[0].type(), GuideSearchResultGroup::kTypeEvents);
  EXPECT_EQ(page.searchResults[0].items().size(), 20u);
  EXPECT_EQ(page.searchResults[0].menuItem()->id, 1);
  EXPECT_EQ(page.currentOffset, 20);
  // Only five hits are left after the first 20, but the offset still grows by the full limit: 20 +
  // 20 = 40.
  EXPECT_EQ(search("robot", 20, 20).currentOffset, 40);
}

TEST_F(GuideSearchDataSourceTest, GroupingTable) {
  // Ordered by type then catOrTrack: events of track 7, then POIs of "3|5", "5", "6" and a page of another type.
  addHit("event", "7", "robot talk", 1);
  addHit("event", "7", "robot panel", 2);
  addHit("poi", "3|5", "robot booth", 10);
  addHit("poi", "5", "robot stand", 11);
  addHit("poi", "6", "robot sponsor", 12);
  addHit("web", "", "robot page", 20);
  auto page = search("robot");
  ASSERT_EQ(page.searchResults.size(), 4u);
  const auto& groups = page.searchResults;
  EXPECT_EQ(ids(groups[0]), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(groups[0].type(), 0);
  // "3|5": category 3 is listed by no item, category 5 is; the next "5" hit joins it without a lookup.
  EXPECT_EQ(ids(groups[1]), (std::vector<std::string>{"10", "11"}));
  EXPECT_EQ(groups[1].type(), 1);
  EXPECT_EQ(groups[1].menuItem()->id, 2);
  EXPECT_EQ(ids(groups[2]), (std::vector<std::string>{"12"}));
  EXPECT_EQ(groups[2].menuItem()->id, 3);
  // Another type has no menu item and takes the type of the group before it.
  EXPECT_EQ(ids(groups[3]), (std::vector<std::string>{"20"}));
  EXPECT_FALSE(groups[3].menuItem().has_value());
  EXPECT_EQ(groups[3].type(), 1);
  // Six hits were found, yet the offset is the limit of 20, since it counts the rows asked for.
  EXPECT_EQ(page.currentOffset, 20);
}

TEST_F(GuideSearchDataSourceTest, SharingNeedsTheSameGuideTypeAndMenuItem) {
  for (int i = 1; i <= 3; ++i) addHit("event", "7", "robot talk", i);
  addHit("poi", "5", "robot booth", 10);
  addHit("web", "", "robot page", 20);
  // The cut falls inside the events: the first page holds 1 and 2, the second holds event 3, the
  // booth and the web page, which makes three groups.
  auto first = search("robot", 0, 2).searchResults;
  auto second = search("robot", 2, 3).searchResults;
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_TRUE(first[0].sharesGroupWith(second[0]));
  EXPECT_FALSE(first[0].sharesGroupWith(second[1]));
  EXPECT_FALSE(second[2].sharesGroupWith(second[2]));  // without a menu item, not even with itself
  GuideSearchResultGroup otherGuide = second[0];
  // Type and menu item remain equal, so the missing guide is the only thing that can separate the
  // two.
  otherGuide.setGuide(nullptr);
  EXPECT_FALSE(first[0].sharesGroupWith(otherGuide));
  first[0].mergeWithGroup(second[0]);
  EXPECT_EQ(ids(first[0]), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(GuideSearchDataSourceTest, DroppedHitAppendsTheNextPageWithTheOffsetAfterIt) {
  addHit("event", "7", "robot talk", 1);
  addHit("poi", "5", "robot booth", 10);
  addHit("poi", "9", "robot unlisted", 11);  // category 9: no menu item
  addHit("poi", "9", "robot unlisted", 12);
  addHit("poi", "9", "robot unlisted", 13);
  addHit("web", "", "robot page", 20);
  // The first five rows are event 1 and POIs 10 to 13, of which 11 to 13 are dropped. One more
  // page is then read from offset 5, which brings in row 20 and moves the offset to 10.
  auto page = search("robot", 0, 5);
  ASSERT_EQ(page.searchResults.size(), 3u);
  EXPECT_EQ(ids(page.searchResults[0]), (std::vector<std::string>{"1"}));
  EXPECT_EQ(ids(page.searchResults[1]), (std::vector<std::string>{"10"}));
  EXPECT_EQ(ids(page.searchResults[2]), (std::vector<std::string>{"20"}));  // from the second page
  EXPECT_EQ(page.currentOffset, 10);
}

TEST_F(GuideSearchDataSourceTest, RefillAfterDroppedHitsIsBounded) {
  // Every row belongs to category 9, so each page comes out empty and asks for another. With a
  // limit of 10 refills, for example, reading would stop after 11 pages at offset 55.
  for (int i = 1; i <= 400; ++i) addHit("poi", "9", "robot unlisted", i);
  auto page = search("robot", 0, 5);
  EXPECT_TRUE(page.searchResults.empty());
  EXPECT_EQ(page.currentOffset, 5 * (GuideSearchDataSource::kMaxRefillPages + 1));
}

TEST_F(GuideSearchDataSourceTest, EmptyPageAndMissingDatabase) {
  addHit("event", "7", "robot talk", 1);
  auto page = search("nothingmatches", 40, 20);
  EXPECT_TRUE(page.searchResults.empty());
  // A page without hits still moves on by the limit, 40 + 20 = 60, and no refill is added.
  EXPECT_EQ(page.currentOffset, 60);
  // Removed while the guide is open, so the search meets a missing database and must answer like
  // an empty page.
  std::filesystem::remove(builder.databasePath());
  page = search("robot", 0, 20);
  EXPECT_TRUE(page.searchResults.empty());
  EXPECT_EQ(page.currentOffset, 20);
}

TEST_F(GuideSearchDataSourceTest, QuerySyntaxInTheTextIsSearchedAsWords) {
  addHit("event", "7", "meet the robot near the booth", 1);
  addHit("event", "7", "other things", 2);
  struct Case {
    const char* text;
    size_t hits;
  };
  // Signs are ignored and words must all be present: "robot -booth" finds row 1, which holds both
  // words, while "robot OR other" finds nothing, as no row holds all three. A text of signs alone
  // leaves no word and finds nothing.
  for (const Case& c : {Case{"robot", 1}, Case{"\"robot", 1}, Case{"robot*", 1}, Case{"robot -booth", 1},
                        Case{"NEAR robot", 1}, Case{"robot OR other", 0}, Case{"-", 0}, Case{"\"", 0},
                        Case{"(robot", 1}}) {
    SCOPED_TRACE(c.text);
    auto page = search(c.text);
    size_t hits = 0;
    for (const auto& group : page.searchResults) hits += group.items().size();
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(page.currentOffset, 20);
  }
}

TEST_F(GuideSearchDataSourceTest, NonAsciiAndApostropheWordsAsStored) {
  // Stored as the guide's index stores them; the index's own tokenizer decides case and accent folding.
  addHit("event", "7", "Caf\u00e9 Lumi\u00e8re meetup", 1);
  addHit("event", "7", "O'Brien's workshop", 2);
  addHit("event", "7", "Plain session", 3);
  // "O'Brien" without its ending must also find the stored "O'Brien's", and the apostrophe must
  // not break the query.
  for (const char* text : {"Caf\u00e9", "Lumi\u00e8re", "O'Brien's", "O'Brien"}) {
    SCOPED_TRACE(text);
    auto page = search(text);
    ASSERT_EQ(page.searchResults.size(), 1u);
    ASSERT_EQ(page.searchResults[0].items().size(), 1u);
  }
  // The counts above would also fit a wrong row, so the ids show that each word found its own.
  EXPECT_EQ(ids(search("Caf\u00e9").searchResults[0]), (std::vector<std::string>{"1"}));
  EXPECT_EQ(ids(search("O'Brien").searchResults[0]), (std::vector<std::string>{"2"}));
}

TEST_F(GuideSearchDataSourceTest, MapSearchGroupsByCategoriesOnly) {
  // No hits are added here: the map search has to find the two POIs by name, and each carries a
  // location. Their categories 5 and 6 lead to menu items 2 and 3.
  builder.location({.id = 1, .name = "Hall A", .mapRef = "3", .locType = "kt-interactive"})
      .poiCategory({.id = 5})
      .poiCategory({.id = 6})
      .poi({.id = 10, .name = "Robot booth", .categories = {5}, .locations = {1}})
      .poi({.id = 11, .name = "Robot corner", .categories = {6}, .locations = {1}});
  auto page = search("Robot", 0, 20, GuideSearchDataSource::kMapSearch);
  ASSERT_EQ(page.searchResults.size(), 2u);
  EXPECT_EQ(page.searchResults[0].menuItem()->id, 2);
  EXPECT_EQ(page.searchResults[1].menuItem()->id, 3);
  EXPECT_EQ(page.searchResults[0].type(), 1);
}

}  // namespace
