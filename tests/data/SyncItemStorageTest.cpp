/*
 * Checks how to-do lists and schedule items are written to the app database and read back, through
 * the record objects, the sql() queries and plain SQL on the tables. The tests share one pattern:
 * store records, note the highest `received` counter as a mark, change something, then read what
 * lies above the mark. That counter is the rule behind the up-sync, because a change is found only
 * if its list or item row carries a higher counter than the mark. Deleting hides a row and keeps
 * it, so that the deletion can be found the same way. The order of calls matters: a mark taken
 * after the change would hide it from the read.
 */
#include <nlohmann/json.hpp>

#include <set>
#include <thread>

#include "data/AppDatabaseFixture.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"

namespace kestroval::testing {
namespace {

// Gives each test its own storage, made ready by prepare() once the base fixture is set up. Tests
// rely on the counters starting from nothing: the concurrent test, for one, expects 40 saves to
// end at exactly 40.
class SyncItemStorageTest : public AppDatabaseFixture {
 protected:
  void SetUp() override {
    AppDatabaseFixture::SetUp();
    prepare();
  }

  // A stored list with two items, saved as new at the current clock.
  std::shared_ptr<KTTodoList> storeList(const std::string& id) {
    platform::Value a = {{"id", id + "-a"}, {"rank", {{"rank", 2}}}, {"content", {{"title", "a"}}}};
    platform::Value b = {{"id", id + "-b"}, {"rank", {{"rank", 1}}}, {"content", {{"title", "b"}}}};
    platform::Value info = {{"todo_list_id", id}, {"detail", {{"title", "List " + id}}}};
    info["todos"] = platform::Value::array({a, b});
    auto list = KTTodoList::initWithInfo(info);
    list->saveFromClientNewObject();
    return list;
  }
};

// Hidden items count neither in the list nor in its highest rank. Hiding "3-b" (rank 1) leaves one
// item and a highest rank of 2; hiding "3-a" as well leaves no visible item, and the highest rank
// falls back to 0.
TEST_F(SyncItemStorageTest, ListReadsBackWithVisibleItemsByRank) {
  storeList("3");
  auto list = sql().getTodoListWithID("3");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->todoItems().size(), 2u);
  EXPECT_EQ(list->todoItems()[0]->todoID, "3-b");
  EXPECT_EQ(list->todoItems()[0]->parentObject.lock(), list);
  list->todoItems()[0]->deleteTodoItem();
  EXPECT_EQ(sql().getTodosFromTodoListWithID("3").size(), 1u);
  EXPECT_EQ(sql().getMaxTodoRankFromTodoListWithID("3"), 2);
  sql().getTodosFromTodoListWithID("3")[0]->deleteTodoItem();
  EXPECT_EQ(sql().getMaxTodoRankFromTodoListWithID("3"), 0);
  EXPECT_FALSE(sql().getTodoListWithID("nope"));
}

TEST_F(SyncItemStorageTest, AClientSaveStampsTheWholeChainWithOneTimeAndTheNextCounter) {
  storeList("3");
  storeList("4");
  // Both lists are stored by now, so this is the highest counter of the whole list table, not just
  // of list 3. The next client save must go one above it, whichever list it touches.
  const int64_t before = sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier);
  clock.clock().advance(60);
  // Held in a variable because its own counter is checked at the end: the save starts at the rank,
  // climbs through the item to this same list object and stamps it in memory as well as in the
  // table.
  auto list = sql().getTodoListWithID("3");
  auto rank = list->todoItems()[0]->rankObject();
  rank->rank = 7;
  rank->saveFromClient();
  // The test clock stands still between calls to advance(). It starts at 1800000000 seconds and
  // moves by 60, and `edited` is stored in milliseconds, which gives 1800000060000.
  const int64_t t = 1800000060000;
  // The rank, its item and its list form the chain. A level that missed the stamp would keep the
  // earlier time and counter as its table's maximum. The title table is not checked here, since a
  // title is not an owner of a rank.
  for (const char* table : {"kestroval_todo_list", "kestroval_todo_item", "kestroval_todo_item_rank"}) {
    EXPECT_EQ(scalar(std::string("SELECT MAX(edited) FROM ") + table), t) << table;
    EXPECT_EQ(scalar(std::string("SELECT MAX(received) FROM ") + table), before + 1) << table;
  }
  EXPECT_EQ(list->received, before + 1);
}

TEST_F(SyncItemStorageTest, ChangedSinceReadsGiveOnlyTheChangedPartsOfEachTree) {
  storeList("3");
  storeList("4");
  const int64_t mark = sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier);
  // The comparison is strict: rows whose counter equals the mark count as already known.
  EXPECT_TRUE(sql().getTodoListsModifiedSince(mark).empty());

  // Change the content of one item of list 3 and hide one item of list 4.
  auto three = sql().getTodoListWithID("3");
  // This is "3-b", the item with the lowest rank; the item hidden in list 4 below is "4-a", at
  // index 1. Using a different position in each list shows that changes are not mixed up between
  // trees.
  auto content = three->todoItems()[0]->contentObject();
  content->completed = true;
  content->saveFromClient();
  auto four = sql().getTodoListWithID("4");
  four->todoItems()[1]->deleteTodoItem();

  auto changed = sql().getTodoListsModifiedSince(mark);
  ASSERT_EQ(changed.size(), 2u);
  std::map<std::string, platform::Value> trees;
  // Keyed by list id, so the checks do not depend on the order in which the changed lists come
  // back.
  for (const auto& list : changed) trees[list->todoListID] = list->objectToDictionary();
  // Titles did not change: no detail. Each list carries only its own changed item.
  EXPECT_FALSE(trees["3"].contains("detail"));
  ASSERT_EQ(trees["3"]["todos"].size(), 1u);
  EXPECT_EQ(trees["3"]["todos"][0]["id"], "3-b");
  EXPECT_TRUE(trees["3"]["todos"][0]["content"]["completed"]);
  // The item row is there because it was stamped as the owner of the content. The rank was not
  // touched, so its key is missing altogether instead of being sent with an old value.
  EXPECT_FALSE(trees["3"]["todos"][0].contains("rank"));
  ASSERT_EQ(trees["4"]["todos"].size(), 1u);
  EXPECT_EQ(trees["4"]["todos"][0]["id"], "4-a");
  EXPECT_TRUE(trees["4"]["todos"][0]["hidden"]);
  // Hiding writes to the item row and its list, not to the item's parts, so only the item's own
  // keys travel.
  EXPECT_FALSE(trees["4"]["todos"][0].contains("content"));
}

// The ordinary read needs the rank row to place an item, so "3-a" drops out of it. The changed
// read treats a missing part like an unchanged one and still returns the item. A mark of 0 lies
// below the counters given out, which start at 1, so both items are found.
TEST_F(SyncItemStorageTest, AnItemWithoutARankRowIsOnlyInTheChangedRead) {
  auto list = storeList("3");
  ASSERT_TRUE(execute("DELETE FROM kestroval_todo_item_rank WHERE id = '3-a'"));
  EXPECT_EQ(sql().getTodosFromTodoListWithID("3").size(), 1u);
  EXPECT_EQ(sql().getTodosFromTodoListWithIDModifiedSince("3", 0).size(), 2u);
}

// Two lists are stored so that clearing must reach past a single list, and the part tables are
// counted too, because rows left there would belong to no item.
TEST_F(SyncItemStorageTest, ClearingTodosEmptiesEveryTodoTable) {
  storeList("3");
  storeList("4");
  sql().clearTodos();
  for (const char* table : {"kestroval_todo_list", "kestroval_todo_list_detail", "kestroval_todo_item",
                            "kestroval_todo_item_content", "kestroval_todo_item_rank"}) {
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
}

TEST_F(SyncItemStorageTest, CountersAndTimesAbove32BitsSurvive) {
  // 2^31 + 5 = 2147483653, just above the largest signed 32-bit value of 2147483647. A counter
  // squeezed through an int anywhere on the way would come back changed.
  const int64_t big = (int64_t{1} << 31) + 5;
  auto list = KTTodoList::initWithInfo({{"todo_list_id", "9"}, {"edited", int64_t{1} << 42}, {"received", big}});
  // Saves the row with the values it carries and gives it no new stamp or counter, which is why
  // `big` can be read back unchanged.
  EXPECT_TRUE(sql().saveTodoLists({list}));
  EXPECT_EQ(sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier), big);
  EXPECT_EQ(scalar("SELECT edited FROM kestroval_todo_list WHERE id = ?", {"9"}), int64_t{1} << 42);
  auto fresh = KTTodoList::initWithInfo({{"todo_list_id", "9"}});
  // Takes over the counter stored for this id without raising it; only the client save that
  // follows moves it on, from `big` to `big` + 1.
  fresh->setReceivedVersion();
  EXPECT_EQ(fresh->received, big);
  fresh->saveFromClient();
  EXPECT_EQ(fresh->received, big + 1);
  // Names that are not synchronised tables are never written into a statement.
  EXPECT_EQ(sql().getMaxReceivedVersionFrom("kestroval_todo_list; DROP TABLE kestroval_note"), 0);
}

TEST_F(SyncItemStorageTest, ConcurrentClientSavesNeverShareACounter) {
  constexpr int kThreads = 4;
  constexpr int kSaves = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop variable moves on while the threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < kSaves; ++i) {
        // Ids are t * 100 + i, so the threads write 0-9, 100-109, 200-209 and 300-309. No save
        // overwrites another's row, and the table ends with 40 rows to compare.
        KTTodoList::initWithInfo({{"todo_list_id", std::to_string(t * 100 + i)}})->saveFromClient();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Two saves that both read the maximum before either had written would share a number and leave
  // fewer than 40 distinct values. The maximum of exactly 40 also shows that no number was
  // skipped.
  EXPECT_EQ(scalar("SELECT COUNT(DISTINCT received) FROM kestroval_todo_list"), kThreads * kSaves);
  EXPECT_EQ(sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier), kThreads * kSaves);
}

TEST_F(SyncItemStorageTest, NewItemForAMissingListMakesTheListTitledAfterItsGuide) {
  guides[3] = InstalledGuide{3, "Expo", "expo"};
  struct Case {
    std::string listId;
    std::string title;
  };
  // Guide 3 is installed and lends its name to the new list; no guide 8 is set up, so that list
  // gets the fallback title.
  for (const Case& c : {Case{"3", "Expo"}, Case{"8", "Todo List"}}) {
    auto item = KTTodo::initWithInfo({{"todo_list_id", c.listId}, {"rank", {{"rank", 1}}}, {"content", {{"title", "x"}}}});
    item->saveFromClientNewObject();
    auto list = sql().getTodoListWithID(c.listId);
    ASSERT_TRUE(list) << c.listId;
    EXPECT_EQ(list->detailObject()->title, c.title);
    EXPECT_FALSE(list->hidden);
    ASSERT_EQ(list->todoItems().size(), 1u);
    // The item and the list made for it come from one save and therefore carry the same counter.
    EXPECT_EQ(list->todoItems()[0]->received, list->received);
  }
  // A list row without its title row gets a title, in place.
  ASSERT_TRUE(execute("DELETE FROM kestroval_todo_list_detail WHERE id = '3'"));
  // The list row still exists, so the save has to add to it instead of making a new list. The
  // count stays 1, and the item from the loop is joined by this one, giving two.
  KTTodo::initWithInfo({{"todo_list_id", "3"}, {"rank", {{"rank", 2}}}, {"content", {{"title", "y"}}}})
      ->saveFromClientNewObject();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_list WHERE id = '3'"), 1);
  EXPECT_EQ(sql().getTodoListWithID("3")->todoItems().size(), 2u);
}

TEST_F(SyncItemStorageTest, PoiTodosKeepTheirListSoThatHidingOneReachesTheUpSync) {
  POI poi;
  poi.id = 5;
  // The link is what ties the item to the POI: its id=5 matches poi.id. The item has no other
  // reference to it.
  const std::string link = "kestroval://guide/0/poi/?id=5";
  auto item = KTTodo::initWithInfo({{"todo_list_id", "0"}, {"rank", {{"rank", 1}}},
                                    {"content", {{"title", "Booth"}, {"attachment_url", link}}}});
  item->saveFromClientNewObject();
  const int64_t mark = sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier);
  auto found = sql().getTodosFromPOI(poi);
  ASSERT_EQ(found.size(), 1u);
  // Without its list, hiding the item could not raise the list's counter above the mark, and the
  // changed read below would not return the list.
  ASSERT_TRUE(found[0]->parentObject.lock());
  found[0]->deleteTodoItem();
  auto changed = sql().getTodoListsModifiedSince(mark);
  ASSERT_EQ(changed.size(), 1u);
  ASSERT_EQ(changed[0]->todoItems().size(), 1u);
  EXPECT_TRUE(changed[0]->todoItems()[0]->hidden);
  EXPECT_TRUE(sql().getTodosFromPOI(poi).empty());
}

TEST_F(SyncItemStorageTest, MyScheduleItemsUpsertAndReadByGuideAndChange) {
  auto item = KTMyScheduleItem::initWithInfo(
      {{"event_id", 10}, {"guide_id", 3}, {"product_identifier", "expo"}, {"prior", 900000}, {"status", -1}});
  item->saveFromClient();
  auto other = KTMyScheduleItem::initWithInfo({{"event_id", 11}, {"guide_id", 4}});
  other->saveFromClient();
  auto stored = sql().getMyScheduleItemsForGuideID(3);
  ASSERT_EQ(stored.size(), 1u);
  // Saving writes the new time and counter back into `item`, so the stored copy can equal it in
  // full. The key count is checked as well, because a key dropped on both sides would not show in
  // the comparison.
  EXPECT_EQ(stored[0]->objectToDictionary(), item->objectToDictionary());
  EXPECT_EQ(stored[0]->objectToDictionary().size(), 8u);

  // `other` was saved last, so its counter is the highest so far and only the deletion below lies
  // above it.
  const int64_t mark = other->received;
  item->status = KTMyScheduleItem::kStatusAttending;
  // Deleting saves the whole row, so the status set just before goes along with the hidden flag:
  // it turns from -1 to 1 in the same step. The row count of 2 shows that the event 10 row was
  // updated in place.
  item->deleteScheduleItem();
  EXPECT_TRUE(sql().getMyScheduleItemsForGuideID(3).empty());
  auto changed = sql().getMyScheduleItemsModifiedSince(mark);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0]->hidden);
  EXPECT_EQ(changed[0]->status, 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 2);
  sql().clearMyScheduleItems();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 0);
}

// Event ids repeat from one guide to another: each guide's item of event 10 is its own row, saved, hidden
// and compared with incoming copies on its own.
TEST_F(SyncItemStorageTest, OneEventIdInTwoGuidesIsTwoItems) {
  // Both items share event 10 and differ in guide, so a row found by event id alone would let the
  // second save replace the first.
  auto kyoto = KTMyScheduleItem::initWithInfo(
      {{"event_id", 10}, {"guide_id", 3}, {"product_identifier", "kyoto"}, {"prior", 3600000}, {"status", 1}});
  ASSERT_TRUE(kyoto->saveFromClient());
  auto harbour = KTMyScheduleItem::initWithInfo(
      {{"event_id", 10}, {"guide_id", 4}, {"product_identifier", "harbour"}, {"prior", 0}, {"status", 1}});
  ASSERT_TRUE(harbour->saveFromClient());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 2);

  harbour->deleteScheduleItem();
  EXPECT_TRUE(sql().getMyScheduleItemsForGuideID(4).empty());
  auto kept = sql().getMyScheduleItemsForGuideID(3);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->productIdentifier, "kyoto");
  EXPECT_EQ(kept[0]->prior, 3600000);
  EXPECT_FALSE(kept[0]->hidden);

  // An incoming copy is compared with its own guide's row.
  auto incoming = KTMyScheduleItem::initWithInfo({{"event_id", 10}, {"guide_id", 3}, {"edited", kyoto->edited - 1}});
  // The clock does not move in this test, so both guides' rows carry the same `edited` time. The
  // counter is what tells them apart: a lookup that landed on the other guide's row would return
  // harbour's higher number below.
  EXPECT_EQ(incoming->editedTimestampFromDB(), kyoto->edited);
  incoming->setReceivedVersion();
  EXPECT_EQ(incoming->received, kyoto->received);
  Database db(sql().appSQLPath());
  ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
  // The copy is one millisecond older than the stored row and is refused. The next one is a
  // millisecond newer than its own guide's row and is taken, and it keeps that row's counter
  // instead of drawing the next one.
  EXPECT_EQ(incoming->takeIfNewerOnDatabase(db), false);
  auto newer = KTMyScheduleItem::initWithInfo({{"event_id", 10}, {"guide_id", 4}, {"edited", harbour->edited + 1}});
  EXPECT_EQ(newer->takeIfNewerOnDatabase(db), true);
  EXPECT_EQ(newer->received, harbour->received);
}

}  // namespace
}  // namespace kestroval::testing
