/*
 * Checks the two searches of the shared SQL manager, full text and map, on small guides that the
 * tests build themselves. A guide has to be written and then opened before a search can answer,
 * since the manager works on the opened one. The full-text tests look at paging, order, snippets
 * and quoting; the map test depends on places and on a fixed clock. The pattern helpers are tested
 * on plain strings without a database.
 */
#include <nlohmann/json.hpp>
#include <set>

#include "GuideTestFixture.h"
#include "data/SQLManager.h"
#include "data/SearchPatterns.h"
#include "support/ManualClockFixture.h"

namespace {

using kestroval::SQLManager;

class SearchTest : public testing_support::GuideTest {
 protected:
  // value() throws when there is no answer, so a test using these helpers fails instead of taking
  // a missing database for an empty result. Tests that care about the difference call the manager
  // directly.
  static std::vector<platform::Value> fts(const std::string& text, int limit = 100, int offset = 0) {
    return SQLManager::sharedSQLManager().ftsSearchWithLimitWithOffset(text, limit, offset).value();
  }
  static std::vector<platform::Value> map(const std::string& text, int limit = 100, int offset = 0) {
    return SQLManager::sharedSQLManager().mapFTSWithLimitWithOffset(text, limit, offset).value();
  }
};

TEST_F(SearchTest, PagesCoverEveryMatchOnceInTypeThenCategoryOrder) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.withoutSearchIndex();
  // Types alternate and categories cycle through 0, 1 and 2, so insertion order is not the
  // expected order and only real sorting passes the check below.
  for (int i = 0; i < 25; ++i) {
    b.searchEntry({.content = "robotics talk " + std::to_string(i), .title = "Item " + std::to_string(i),
                   .catOrTrack = std::to_string(i % 3), .obj_id = i + 1, .type = i % 2 ? "poi" : "event"});
  }
  b.searchEntry({.content = "unrelated", .title = "Other", .obj_id = 99});
  b.write();
  open("expo", 1);

  std::vector<platform::Value> all;
  for (int offset : {0, 10, 20}) {
    auto page = fts("robot", 10, offset);
    // 25 matches in pages of 10 give 10, 10 and 5 rows.
    EXPECT_EQ(page.size(), offset == 20 ? 5u : 10u);
    all.insert(all.end(), page.begin(), page.end());
  }
  std::set<std::string> ids;
  for (const auto& row : all) ids.insert(row["id"].get<std::string>());
  // Many rows tie on type and category. If ties fell differently from page to page, one row could
  // appear twice and another be lost, leaving fewer than 25 distinct ids.
  EXPECT_EQ(ids.size(), 25u);
  for (size_t i = 1; i < all.size(); ++i) {
    // Pairs compare by type first and category second, both as text, so "event" comes before
    // "poi". Equal neighbours are fine, as 25 rows share six keys.
    auto key = [&](size_t k) { return std::make_pair(all[k]["type"].get<std::string>(), all[k]["catOrTrack"].get<std::string>()); };
    EXPECT_LE(key(i - 1), key(i));
  }
  // An offset equal to the number of matches is an empty page, not a failure.
  EXPECT_TRUE(fts("robot", 10, 25).empty());
  EXPECT_NE(all.front()["snippet"].get<std::string>().find("<b>robotics</b>"), std::string::npos);
}

TEST_F(SearchTest, QuotesAreSearchedAsTextNeverAsStatement) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.withoutSearchIndex();
  b.searchEntry({.content = "Meet O'Brien at the booth", .title = "O'Brien", .obj_id = 1});
  b.searchEntry({.content = "plain", .title = "Plain", .obj_id = 2});
  b.write();
  open("expo", 1);
  auto hits = fts("O'Brien");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["name"], "O'Brien");
  // Each text would change the query if its quotes were taken as syntax. In the last one, a quote
  // that closed the phrase would leave an OR with "a", which as a prefix matches "at" in entry 1.
  // The search must still give an answer, not an error.
  for (const char* text : {"\"", "x' OR 1=1 --", "\"; DROP TABLE search; --", "plain\" OR \"a"}) {
    SCOPED_TRACE(text);
    auto result = SQLManager::sharedSQLManager().ftsSearchWithLimitWithOffset(text, 10, 0);
    ASSERT_TRUE(result.has_value());
    for (const auto& row : *result) EXPECT_NE(row["id"], "1");
  }
  EXPECT_EQ(fts("plain").size(), 1u);  // the table is still there
}

TEST_F(SearchTest, WithoutADatabaseThereIsNoAnswer) {
  // No guide is open yet, so the result holds no value at all; after opening, a text without
  // matches gives an empty list instead.
  EXPECT_FALSE(SQLManager::sharedSQLManager().ftsSearchWithLimitWithOffset("a", 10, 0).has_value());
  support::installedGuide("expo", 1, "Expo").write();
  open("expo", 1);
  EXPECT_TRUE(fts("nothing-matches-this").empty());
}

TEST_F(SearchTest, MapSearchFindsPlacedPoisAndEventsThatHaveNotEnded) {
  // 2014-05-02 12:00 in Los Angeles.
  support::ManualClockFixture clock(at("2014-05-02 12:00:00").timeIntervalSince1970());
  auto b = support::installedGuide("expo", 1, "Expo");
  b.location({.id = 1, .name = "Hall A", .mapRef = "3", .locType = "kt-interactive"})
      .location({.id = 2, .name = "Parking", .locType = "gmaps"})
      .location({.id = 3, .name = "Elsewhere", .locType = "other"})
      .poiCategory({.id = 1})
      .poiCategory({.id = 2})
      .poi({.id = 10, .name = "Robot booth", .categories = {1, 2}, .locations = {1}})
      .poi({.id = 11, .name = "Robot shop", .locations = {3}})
      .poi({.id = 12, .name = "100% Robots_"})
      .event({.id = 20, .name = "Robot talk", .startTime = "2014-05-02 13:00:00", .endTime = "2014-05-02 14:00:00",
              .tracks = {}, .locations = {2}})
      .event({.id = 21, .name = "Robot breakfast", .startTime = "2014-05-02 08:00:00",
              .endTime = "2014-05-02 09:00:00", .locations = {2}});
  b.write();
  open("expo", 1);
  auto hits = map("Robot");
  // Only POI 10 and event 20 remain. POI 11 sits at a location of type "other" and POI 12 has
  // none. POI 10 has two categories but must come out once, with both joined in one field.
  ASSERT_EQ(hits.size(), 2u);
  std::map<std::string, platform::Value> byType;
  for (auto& hit : hits) byType[hit["type"].get<std::string>()] = hit;
  EXPECT_EQ(byType["poi"]["id"], "10");
  EXPECT_EQ(byType["poi"]["mapRef"], "3");
  EXPECT_EQ(byType["poi"]["categories"], "1|2");
  EXPECT_EQ(byType["poi"]["snippet"], "");
  EXPECT_EQ(byType["event"]["id"], "20");
  EXPECT_EQ(byType["event"]["locName"], "Parking");
  // Parking has no map reference, so the key is left out altogether, not set to an empty text.
  EXPECT_FALSE(byType["event"].contains("mapRef"));
  // The location's name matches too; "%" and "_" typed by the user match only themselves.
  EXPECT_EQ(map("Hall").size(), 1u);
  // Unescaped, either character would match every placed name. POI 12 holds both in its name but
  // has no location, so the right count is 0.
  EXPECT_EQ(map("%").size(), 0u);
  EXPECT_EQ(map("_").size(), 0u);
}

TEST(SearchPatterns, LikePatternEscapesWildcards) {
  // The backslash is the escape character, so a typed one must be doubled; the outer percent signs
  // stay bare to match anywhere in a text.
  EXPECT_EQ(kestroval::containsPattern("a%b_c\\"), "%a\\%b\\_c\\\\%");
  EXPECT_EQ(kestroval::fullTextPattern("robot"), "\"robot*\"");
  EXPECT_EQ(kestroval::fullTextPattern("  two\twords "), "\"two*\" \"words*\"");
  // Each word becomes a quoted prefix term, which makes NEAR a plain word and not an operator. A
  // quote inside a word turns into a space, a typed star is dropped, and a lone dash yields no
  // term.
  EXPECT_EQ(kestroval::fullTextPattern("a\"b* - NEAR"), "\"a b*\" \"NEAR*\"");
}

}  // namespace
