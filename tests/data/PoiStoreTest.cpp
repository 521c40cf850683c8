/*
 * Checks the POI search of PoiStoreManager and the cache in front of it. The tests write a guide
 * with a few search entries, open it and search by term and category. renameEverything() then
 * changes the titles directly in the file, so an old title in an answer means it came from the
 * cache and a new one that the database was read. Cached answers must not outlive an update or
 * reach another guide.
 */
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>

#include "GuideTestFixture.h"
#include "data/PoiStoreManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"

namespace {

using kestroval::PoiStoreManager;

class PoiStoreTest : public testing_support::GuideTest {
 protected:
  // For "robot" this gives the entries "robot 1", "robot 10" and "robot 21", one in each category,
  // then "in two", which belongs to both 10 and 1. The event shares category 1 and the term, and
  // must stay out of POI results.
  static void writeGuide(const std::string& productId, int guideId, const std::string& poiName) {
    auto b = support::installedGuide(productId, guideId, productId);
    b.withoutSearchIndex();
    for (int category : {1, 10, 21}) {
      b.searchEntry({.content = poiName, .title = poiName + " " + std::to_string(category),
                     .catOrTrack = std::to_string(category), .obj_id = category, .type = "poi"});
    }
    b.searchEntry({.content = poiName, .title = "in two", .catOrTrack = "10|1", .obj_id = 5, .type = "poi"});
    b.searchEntry({.content = poiName, .title = "event", .catOrTrack = "1", .obj_id = 6, .type = "event"});
    b.poi({.id = 1, .name = poiName});
    b.write();
  }
  // Returns a set because these tests do not check order; a row that came twice would not show
  // either.
  static std::set<std::string> names(const std::vector<platform::Value>& rows) {
    std::set<std::string> out;
    for (const auto& row : rows) out.insert(row["name"].get<std::string>());
    return out;
  }
  // Changes the stored entries behind the store's back, so that a cached answer shows.
  static void renameEverything(const std::string& productId, const std::string& title) {
    sqlite3* db = nullptr;
    auto path = (platform::Sandbox::documents() / productId / "guide.db").string();
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE search SET title = ?", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
};

TEST_F(PoiStoreTest, CategoryIdsMatchWhole) {
  writeGuide("expo", 1, "robot");
  open("expo", 1);
  PoiStoreManager manager;
  // Matching the category as a piece of text would let "1" find 10 and 21 as well. " 2\t" is
  // trimmed to 2, which must not find 21, and an empty category means no restriction.
  struct Case {
    std::string category;
    std::set<std::string> expected;
  } cases[] = {
      {"1", {"robot 1", "in two"}},
      {"10", {"robot 10", "in two"}},
      {"21", {"robot 21"}},
      {" 2\t", {}},
      {"", {"robot 1", "robot 10", "robot 21", "in two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("category '" + c.category + "'");
    EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robo", c.category)), c.expected);
  }
}

TEST_F(PoiStoreTest, RepeatedSearchIsServedFromTheCacheUntilAnUpdate) {
  writeGuide("expo", 1, "robot");
  open("expo", 1);
  PoiStoreManager manager;
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", "21")), std::set<std::string>{"robot 21"});
  renameEverything("expo", "renamed");
  // The file already says "renamed", so the old title can only be the remembered answer.
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", "21")), std::set<std::string>{"robot 21"});
  // Untrimmed category texts are their own cache entries.
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", " 21 ")), std::set<std::string>{"renamed"});
  // The manager has to react to this by itself; no test code empties the cache here.
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUpdateManagerCompletedNotification);
  EXPECT_EQ(manager.cachedEntryCount(), 0u);
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", "21")), std::set<std::string>{"renamed"});
}

TEST_F(PoiStoreTest, TheSharedAnswerIsTheCachedOneNotACopy) {
  writeGuide("expo", 1, "robot");
  open("expo", 1);
  PoiStoreManager manager;
  auto first = manager.sharedPoiSearchForStringWithCategory("robot", "21");
  ASSERT_EQ(first->size(), 1u);
  // Compares the pointers, not the rows: both callers share one result.
  EXPECT_EQ(manager.sharedPoiSearchForStringWithCategory("robot", "21"), first);
  manager.cleanSearchCache();
  auto again = manager.sharedPoiSearchForStringWithCategory("robot", "21");
  // first is still held, so its address cannot have been reused and a different pointer does mean
  // a new result.
  EXPECT_NE(again, first) << "read again after the cache was emptied";
  EXPECT_EQ(first->size(), 1u) << "a holder keeps what it was given";
}

TEST_F(PoiStoreTest, AnotherGuideNeverGetsTheFirstGuidesAnswers) {
  writeGuide("alpha", 1, "robot");
  writeGuide("beta", 2, "robot");
  // Both guides are written with the same term and categories, so the titles are changed to tell
  // their answers apart.
  renameEverything("beta", "beta entry");
  open("alpha", 1);
  PoiStoreManager manager;
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", "21")), std::set<std::string>{"robot 21"});
  open("beta", 2);
  // Same manager, term and category as before; only the open guide differs, and that alone must
  // keep alpha's cached answer from being returned.
  EXPECT_EQ(names(manager.poiSearchForStringWithCategory("robot", "21")), std::set<std::string>{"beta entry"});
  ASSERT_TRUE(manager.getPoiWithId(1).has_value());
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  EXPECT_FALSE(manager.getPoiWithId(1).has_value());
  // This search was answered for beta a moment ago. With no guide open, the result must be empty
  // all the same.
  EXPECT_TRUE(manager.poiSearchForStringWithCategory("robot", "21").empty());
}

TEST_F(PoiStoreTest, SearchTermsAreBoundAsTheyAre) {
  writeGuide("expo", 1, "O'Brien");
  open("expo", 1);
  PoiStoreManager manager;
  // The apostrophe would end a string literal if the term were pasted into the SQL text.
  EXPECT_EQ(manager.poiSearchForStringWithCategory("O'Brien", "21").size(), 1u);
  EXPECT_TRUE(manager.poiSearchForStringWithCategory("\"", "21").empty());
  // Bound as a value, this is just a category that no entry has; as part of the statement its OR
  // would change the condition.
  EXPECT_TRUE(manager.poiSearchForStringWithCategory("x", "1' OR '1'='1").empty());
}

}  // namespace
