/*
 * Checks the list of POIs that PoiStore reads from a guide's database and completes with to-do
 * marks from app.db. The tests write an installed guide "expo" with ID 7, in most cases an app.db
 * beside it, and then compare the order and the fields of the rows. They also cover what happens
 * when a column, the guide or app.db is not there, or when app.db is locked by another program.
 */
#include <nlohmann/json.hpp>

#include "GuideTestFixture.h"
#include "data/AppDatabaseHold.h"
#include "data/Database.h"
#include "data/PoiStore.h"
#include "data/SQLManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/ForeignSQLiteLock.h"

namespace {

using kestroval::PoiStore;

class PoiListTest : public testing_support::GuideTest {
 protected:
  // Writes one visible to-do for POI 1 and one hidden to-do for POI 2. The link is what ties a
  // to-do to its POI, so the 7 in it must match the ID the tests give their guide.
  static void writeTodos() {
    auto path = (platform::Sandbox::documents() / "app.db").string();
    bool written = kestroval::SQLManager::sharedSQLManager().openDBAndExecuteStatements(path, [](kestroval::Database& db) {
      EXPECT_TRUE(db.executeStatements(
          "CREATE TABLE kestroval_todo_item (id TEXT PRIMARY KEY, todo_list_id TEXT, hidden BOOL);"
          "CREATE TABLE kestroval_todo_item_content (id TEXT PRIMARY KEY, title TEXT, attachment_url TEXT);"
          "INSERT INTO kestroval_todo_item VALUES ('a', 'l', 0), ('b', 'l', 1);"
          "INSERT INTO kestroval_todo_item_content VALUES ('a', 'x', 'kestroval://guide/7/poi/?id=1'),"
          " ('b', 'y', 'kestroval://guide/7/poi/?id=2');"));
    });
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(written);
  }
  static std::vector<int> ids(const std::vector<platform::Value>& rows) {
    std::vector<int> out;
    for (const auto& row : rows) out.push_back(row[kestroval::kPoiStoreID].get<int>());
    return out;
  }
};

TEST_F(PoiListTest, RowsForTheGuideAndForOneCategory) {
  auto b = support::installedGuide("expo", 7, "Expo");
  b.poiCategory({.id = 1}).poiCategory({.id = 2});
  // Rank decides first and the name settles ties: Zulu has rank 0, then Alpha and Beta share rank
  // 1, which gives 3, 2, 1. POI 1 is in both categories and must appear in both category lists
  // below.
  b.poi({.id = 1, .name = "Beta", .label = "B1", .categories = {1, 2}, .addToDo = "1", .thumbnail = "t.png", .rank = "1"})
      .poi({.id = 2, .name = "Alpha", .categories = {2}, .rank = "1"})
      .poi({.id = 3, .name = "Zulu", .categories = {1}, .rank = "0"});
  b.write();
  writeTodos();
  auto all = PoiStore::poisInGuideWithProductIdentifier("expo");
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(ids(*all), (std::vector<int>{3, 2, 1}));
  const auto& beta = all->back();
  EXPECT_EQ(beta[kestroval::kPoiStoreName], "Beta");
  EXPECT_EQ(beta[kestroval::kPoiStoreLabel], "B1");
  EXPECT_EQ(beta[kestroval::kPoiStoreThumbnail], "t.png");
  EXPECT_EQ(beta[kestroval::kPoiStoreHasTodos], 1);
  EXPECT_EQ(beta[kestroval::kPoiStoreAllowsTodos], 1);
  EXPECT_EQ((*all)[1][kestroval::kPoiStoreHasTodos], 0);  // its only to-do is hidden
  // POI 2 was written without a label; the key is still there, with empty text.
  EXPECT_EQ((*all)[1][kestroval::kPoiStoreLabel], "");

  EXPECT_EQ(ids(*PoiStore::poisInCategoryWithIDInGuideWithProductIdentifier(1, "expo")), (std::vector<int>{3, 1}));
  EXPECT_EQ(ids(*PoiStore::poisInCategoryWithIDInGuideWithProductIdentifier(2, "expo")), (std::vector<int>{2, 1}));
}

TEST_F(PoiListTest, OlderFilesAndMissingFiles) {
  auto b = support::installedGuide("expo", 7, "Expo");
  b.withoutThumbnailColumn().poi({.id = 1});
  b.write();
  writeTodos();
  auto rows = PoiStore::poisInGuideWithProductIdentifier("expo");
  ASSERT_TRUE(rows.has_value());
  // With the column absent from the table, the key is left out of the row, unlike an empty label.
  EXPECT_FALSE(rows->front().contains(kestroval::kPoiStoreThumbnail));
  // A guide that cannot be read gives no value, which callers can tell from an empty list. Asking
  // for it must not leave a folder behind either, as the last check shows.
  EXPECT_FALSE(PoiStore::poisInGuideWithProductIdentifier("missing").has_value());
  EXPECT_FALSE(PoiStore::poisInGuideWithProductIdentifier("..").has_value());
  EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::documents() / "missing"));
}

// Without app.db to read, the guide's POIs are still listed, each without to-dos: when there is no app.db,
// and at once when another program holds it and the launch has found so.
TEST_F(PoiListTest, WithoutAppDatabaseToReadTheGuidesPoisAreListedWithoutTodos) {
  struct Case {
    const char* name;
    bool held;  // written, then held by another program; else never written
  };
  for (const Case& c : {Case{"held", true}, Case{"missing", false}}) {
    SCOPED_TRACE(c.name);
    // A sandbox for each case, so that the app.db written for the held case is not found by the
    // missing one.
    support::TempSandbox home;
    auto b = support::installedGuide("expo", 7, "Expo");
    b.poi({.id = 1, .name = "Beta", .addToDo = "1", .rank = "1"}).poi({.id = 2, .name = "Alpha", .rank = "1"});
    b.write();
    // Declared outside the branch so that the lock lasts through the read below.
    std::unique_ptr<support::ForeignSQLiteLock> holder;
    if (c.held) {
      writeTodos();
      holder = std::make_unique<support::ForeignSQLiteLock>(platform::Sandbox::documents() / "app.db");
      ASSERT_TRUE(holder->held());
      kestroval::AppDatabaseHold::setHeldByAnotherProgram(true);
    }
    const int waitsBefore = kestroval::Database::lockWaitsBegun();
    auto rows = PoiStore::poisInGuideWithProductIdentifier("expo");
    // The flag is process-wide, so it is reset before the first ASSERT that could leave the test
    // early.
    kestroval::AppDatabaseHold::setHeldByAnotherProgram(false);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(ids(*rows), (std::vector<int>{2, 1}));
    EXPECT_EQ(rows->back()[kestroval::kPoiStoreHasTodos], 0);
    // Whether a POI allows to-dos is stored in the guide's own database, so it is known without
    // app.db.
    EXPECT_EQ(rows->back()[kestroval::kPoiStoreAllowsTodos], 1);
    // The counter runs on over the whole process, so only the difference counts: the read must not
    // even have begun to wait for the lock.
    EXPECT_EQ(kestroval::Database::lockWaitsBegun(), waitsBefore);
  }
}

}  // namespace
