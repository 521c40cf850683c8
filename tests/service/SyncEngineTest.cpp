/*
 * Runs the sync engine's local stores, status marks and managers against the application database
 * and a fake service. A case seeds rows through a store's saveChanges or a client save, brings in
 * a second version or runs a sync task, and reads the result back through the shared SQLManager or
 * a connection of its own. Two values decide most outcomes: a row's edited time settles which copy
 * stays, and the local change counter settles what goes up. Cases that talk to the service sign in
 * first, and those that queue work call waitForSync before checking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "SessionFixture.h"
#include "SyncTestHelpers.h"
#include "data/Database.h"
#include "data/ResultSet.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSyncStatusStore.h"
#include "service/KTTodoListLocalStore.h"

namespace {

using platform::Value;
using kestroval::KTSyncManager;

class SyncEngineTest : public SessionFixture {};

// The stored row's edited time in one of the to-do tables (0 without the row).
int64_t editedTime(const std::string& table, const std::string& id) {
  kestroval::Database db(kestroval::SQLManager::sharedSQLManager().appSQLPath());
  // A failed open gives -1, which matches neither the 0 of a missing row nor an edited time the
  // cases expect, so it shows up as a failed comparison.
  if (!db.open(kestroval::Database::OpenMode::ReadWrite)) return -1;
  // Stays 0 when no row matches. The table name is joined into the statement because SQL
  // placeholders stand for values, not for names; the id is bound.
  int64_t edited = 0;
  (void)db.forFirstRow("SELECT edited FROM " + table + " WHERE id = ?", {id},
                       [&](const kestroval::ResultSet& rows) { edited = rows.longLongIntForColumnIndex(0); });
  return edited;
}

// List, detail, item and content are each judged by their own edited time, and a tie leaves the
// stored row. In "item newer, content older" the item goes from 1000 to 1500 while its content,
// offered at 900, stays at 1000.
TEST_F(SyncEngineTest, IncomingRowIsKeptOnlyWhenItsEditedIsNewer) {
  // Stored rows at edited 1000; incoming parts with the given edited times.
  struct Case {
    const char* name;
    int64_t list, detail, item, content;
    // True where the incoming part should replace the stored one; the row then ends at the
    // incoming time instead of 1000.
    bool listKept, detailKept, itemKept, contentKept;
  };
  const Case cases[] = {
      {"all older", 900, 900, 900, 900, false, false, false, false},
      {"all equal", 1000, 1000, 1000, 1000, false, false, false, false},
      {"detail alone newer", 1000, 1500, 1000, 1000, false, true, false, false},
      {"item newer, content older", 1000, 1000, 1500, 900, false, false, true, false},
      {"all newer", 2000, 2000, 2000, 2000, true, true, true, true},
  };
  kestroval::KTTodoListLocalStore node;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the previous case's rows would win over the new seed: after "detail alone
    // newer" the detail stands at 1500, and a seed at 1000 would be turned away as older.
    kestroval::SQLManager::sharedSQLManager().clearTodos();
    ASSERT_TRUE(node.saveChanges(Value::array({{{"todo_list_id", "42"}, {"edited", 1000}, {"hidden", false},
                                                {"detail", {{"title", "old"}, {"edited", 1000}}},
                                                {"todos", Value::array({{{"id", "t1"}, {"edited", 1000},
                                                                         {"content", {{"title", "old"}, {"edited", 1000}}},
                                                                         {"rank", {{"rank", 1}, {"edited", 1000}}}}})}}})));
    // Same ids as the seed, so each part meets a stored row. The save has to answer true even when
    // every part loses: turning down an old row is not a failure. The rank keeps 1000 in both
    // saves and is not checked.
    ASSERT_TRUE(node.saveChanges(Value::array({{{"todo_list_id", "42"}, {"edited", c.list}, {"hidden", true},
                                                {"detail", {{"title", "new"}, {"edited", c.detail}}},
                                                {"todos", Value::array({{{"id", "t1"}, {"edited", c.item}, {"hidden", true},
                                                                         {"content", {{"title", "new"}, {"edited", c.content}}},
                                                                         {"rank", {{"rank", 1}, {"edited", 1000}}}}})}}})));
    auto& sql = kestroval::SQLManager::sharedSQLManager();
    EXPECT_EQ(editedTime("kestroval_todo_list", "42"), c.listKept ? c.list : 1000);
    EXPECT_EQ(editedTime("kestroval_todo_list_detail", "42"),
              c.detailKept ? c.detail : 1000);
    EXPECT_EQ(editedTime("kestroval_todo_item", "t1"), c.itemKept ? c.item : 1000);
    EXPECT_EQ(editedTime("kestroval_todo_item_content", "t1"),
              c.contentKept ? c.content : 1000);
    // Rows from the service never count as local changes.
    EXPECT_EQ(sql.getMaxReceivedVersionFrom("kestroval_todo_list"), 0);
  }
}

// Many items in one batch, each row's statements run with that row's values: a second batch where every
// other item is newer changes exactly those, and nothing of one row reaches another.
TEST_F(SyncEngineTest, AManyItemBatchStoresEveryRowAsItCame) {
  constexpr int kCount = 300;
  // Derives every value from the item's index, so a value bound to the wrong row shows. Item 9 of
  // the first batch is titled "first 9", is completed (9 % 3 is 0), visible (9 % 7 is 2) and has
  // rank 300 - 9 = 291.
  auto batch = [](int64_t edited, const std::function<bool(int)>& included, const std::string& titlePrefix) {
    Value todos = Value::array();
    for (int i = 0; i < kCount; ++i) {
      if (!included(i)) continue;
      todos.push_back({{"id", "t" + std::to_string(i)}, {"edited", edited}, {"hidden", i % 7 == 0},
                       {"content", {{"title", titlePrefix + std::to_string(i)}, {"completed", i % 3 == 0}, {"edited", edited}}},
                       {"rank", {{"rank", kCount - i}, {"edited", edited}}}});
    }
    return Value::array({{{"todo_list_id", "42"}, {"edited", edited}, {"detail", {{"title", "List"}, {"edited", edited}}},
                          {"todos", todos}}});
  };
  kestroval::KTTodoListLocalStore node;
  kestroval::SQLManager::sharedSQLManager().clearTodos();
  ASSERT_TRUE(node.saveChanges(batch(1000, [](int) { return true; }, "first ")));
  // Every even item newer, every odd one older than what is stored.
  ASSERT_TRUE(node.saveChanges(batch(2000, [](int i) { return i % 2 == 0; }, "second ")));
  // Offers the odd items at 500 against their stored 1000, so they must keep their "first" titles;
  // the even ones are not in this batch at all.
  ASSERT_TRUE(node.saveChanges(batch(500, [](int i) { return i % 2 == 1; }, "stale ")));
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto stored = sql.getTodosFromTodoListWithID("42");
  // Tells a failed read from an empty list; otherwise the checks that hidden items are absent
  // would pass on nothing.
  ASSERT_TRUE(stored.succeeded());
  std::map<std::string, std::shared_ptr<kestroval::KTTodo>> byId;
  // Keyed by id, so the checks do not lean on the order in which the list returns its items.
  for (const auto& todo : stored) byId[todo->todoID] = todo;
  int visible = 0;
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    std::string id = "t" + std::to_string(i);
    // Read straight from the table, because hidden items have a stored row too although the list
    // leaves them out.
    EXPECT_EQ(editedTime("kestroval_todo_item", id), i % 2 == 0 ? 2000 : 1000);
    if (i % 7 == 0) {
      EXPECT_FALSE(byId.count(id)) << "hidden items are not listed";
      continue;
    }
    ++visible;
    auto it = byId.find(id);
    // Ends the test here, since the lines below dereference the iterator.
    ASSERT_NE(it, byId.end());
    EXPECT_EQ(it->second->title(), std::optional<std::string>((i % 2 == 0 ? "second " : "first ") + std::to_string(i)));
    EXPECT_EQ(it->second->isCompleted(), i % 3 == 0);
    EXPECT_EQ(it->second->rank(), kCount - i);
  }
  // Compares the raw result, not the map, which would fold duplicates together. Of 300 items the
  // 43 multiples of 7 are hidden, so 257 must be listed.
  EXPECT_EQ(static_cast<int>(stored.size()), visible);
  EXPECT_EQ(sql.getMaxReceivedVersionFrom("kestroval_todo_list"), 0);
}

TEST_F(SyncEngineTest, IncomingScheduleItemTakesTheInstalledGuideAndKeepsTheLocalCounter) {
  std::vector<int64_t> reminded;
  // Notes which events ask for a reminder. It is in place before the local save as well, so the
  // expected {8} also shows that saving event 7 from the client asks for none.
  kestroval::KTSessionShell::shared().setLocalNotification = [&](const kestroval::KTMyScheduleItem& item) {
    reminded.push_back(*item.eventID);
  };
  synctest::setScheduleItem(7, 1);  // a local change: counter 1, edited now
  // Taken right after the local edit: the case counts on the clock not having moved, so that now -
  // 1 falls below the stored edited time.
  const int64_t now = kestroval::KTSyncObject::currentTimestamp();
  kestroval::KTMyScheduleItemLocalStore node;
  ASSERT_TRUE(node.saveChanges(Value::array({
      {{"event_id", 7}, {"guide_id", 42}, {"status", 2}, {"edited", now - 1}},   // older than the device's
      {{"event_id", 8}, {"guide_id", 42}, {"status", 4}, {"edited", now + 5}},   // new, guide installed
      {{"event_id", 9}, {"guide_id", 77}, {"status", 1}, {"edited", now + 5}},   // guide not installed
  })));
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto seven = sql.getMyScheduleItemsModifiedSince(0);
  ASSERT_EQ(seven.size(), 1u);  // only the device's own change counts for the up sync
  EXPECT_EQ(*seven[0]->eventID, 7);
  EXPECT_EQ(seven[0]->status, 1);
  EXPECT_EQ(reminded, std::vector<int64_t>{8});
  // Events 7 and 8; event 9 belongs to guide 77.
  auto items = sql.getMyScheduleItemsForGuideID(42);
  EXPECT_EQ(items.size(), 2u);
  auto changes = node.changesSince(0);
  ASSERT_TRUE(changes);
  EXPECT_EQ((*changes)["objects"].size(), 1u);
  // The new mark is the highest counter sent, here event 7's 1. Event 8 came from the service and
  // adds nothing to it.
  EXPECT_EQ((*changes)["lastSynced"], 1);
}

// True when another connection holds the database's write lock (asked without waiting for it).
bool isWriteLocked(const std::string& path) {
  kestroval::Database db(path);
  if (!db.open(kestroval::Database::OpenMode::ReadWrite) || !db.executeUpdate("PRAGMA busy_timeout = 0")) return false;
  // A refused transaction means somebody else holds the lock. One that starts is rolled back
  // straight away, so the probe does not block the edit that follows it.
  if (!db.beginTransaction()) return true;
  (void)db.rollback();
  return false;
}

// The incoming edited time, stored + 5, lies between the first local edit and the user's second
// one. It beats the row the down sync compared it with, but must not overwrite the edit that lands
// in between.
TEST_F(SyncEngineTest, AUserEditLandingWhileADownSyncStoresTheSameItemIsKept) {
  synctest::setScheduleItem(7, 1);  // a local change with counter 1
  const int64_t stored = kestroval::KTSyncObject::currentTimestamp();
  time.clock().advance(10);
  const int64_t userEdit = kestroval::KTSyncObject::currentTimestamp();
  const std::string appDB = kestroval::SQLManager::sharedSQLManager().appSQLPath();

  // The user's edit runs on another thread at the moment the down sync has compared the incoming item
  // with the stored row and is about to write it (the installed-guide lookup comes in between). The down
  // sync goes on once the edit is stored or waits for the database.
  std::mutex mutex;
  std::condition_variable signal;
  bool editArrived = false;
  std::thread editor;
  // Sets the flag under the mutex before notifying, so the waiting side cannot miss it between
  // testing the flag and going to sleep.
  auto arrive = [&] {
    std::lock_guard lock(mutex);
    editArrived = true;
    signal.notify_all();
  };
  kestroval::InstalledGuides::setLookup([&](int id) -> std::optional<kestroval::InstalledGuide> {
    // The first lookup starts the edit; later ones find the thread joinable and answer at once.
    if (!editor.joinable()) {
      editor = std::thread([&] {
        // Decides when to report arrival. If the down sync holds the write lock, the edit cannot
        // be stored until this lookup returns, so it reports before saving; reporting afterwards
        // would leave each side waiting for the other. If the lock is free, it reports after
        // saving, so the down sync goes on with the edit already stored.
        const bool waits = isWriteLocked(appDB);
        if (waits) arrive();
        kestroval::KTMyScheduleItem::initWithInfo(
            {{"event_id", 7}, {"guide_id", 42}, {"product_identifier", "guide42"}, {"status", 2}, {"prior", 0}})
            ->saveFromClientWithTimestamp(userEdit);
        if (!waits) arrive();
      });
      std::unique_lock lock(mutex);
      // The time limit turns an edit that does not arrive into a failed expectation instead of a
      // hanging test.
      EXPECT_TRUE(signal.wait_for(lock, std::chrono::seconds(30), [&] { return editArrived; }));
    }
    return kestroval::InstalledGuide{id, "Guide 42", "guide42"};
  });

  kestroval::KTMyScheduleItemLocalStore node;
  const bool saved = node.saveChanges(Value::array({{{"event_id", 7}, {"guide_id", 42}, {"status", 4}, {"edited", stored + 5}}}));
  // Shows that the lookup ran during the save, and guards the join, which throws on a thread that
  // was not started.
  ASSERT_TRUE(editor.joinable());
  // The edit may still have been waiting for the database when saveChanges returned, so the rows
  // are read after it has finished.
  editor.join();
  EXPECT_TRUE(saved);
  auto changed = kestroval::SQLManager::sharedSQLManager().getMyScheduleItemsModifiedSince(1);
  ASSERT_EQ(changed.size(), 1u);  // still a local change to send, with a counter above the first one
  EXPECT_EQ(changed[0]->status, 2);
  EXPECT_EQ(changed[0]->edited, userEdit);
}

TEST_F(SyncEngineTest, AScheduleItemWithoutAProductIdentifierHoldsTheUpMarkUntilItCanGo) {
  // Knows guide 42 alone, so event 6 of guide 77 is saved without a product identifier. It takes
  // counter 2, between the two sendable items.
  kestroval::InstalledGuides::setLookup([](int id) -> std::optional<kestroval::InstalledGuide> {
    if (id == 42) return kestroval::InstalledGuide{42, "Guide 42", "guide42"};
    return std::nullopt;
  });
  kestroval::KTMyScheduleItemLocalStore node;
  synctest::setScheduleItem(5, 1);  // counter 1
  kestroval::KTMyScheduleItem::initWithInfo({{"event_id", 6}, {"guide_id", 77}, {"status", 1}})->saveFromClient();
  synctest::setScheduleItem(7, 1);  // counter 3
  // Sorts the ids, as the order of the objects is not part of what is checked.
  auto events = [](const Value& changes) {
    std::vector<int64_t> ids;
    for (const auto& object : changes["objects"]) ids.push_back(object["event_id"].get<int64_t>());
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // Event 7 goes up although the mark stops at 1, so it will be sent again from the held mark.
  // Moving the mark to 3 would have skipped event 6 at counter 2.
  auto changes = node.changesSince(0);
  ASSERT_TRUE(changes);
  EXPECT_EQ(events(*changes), (std::vector<int64_t>{5, 7}));
  EXPECT_EQ((*changes)["lastSynced"], 1);  // not past event 6, which has not gone
  // Only the unsendable item changed: nothing to send, and the mark stays.
  kestroval::KTMyScheduleItem::initWithInfo({{"event_id", 6}, {"guide_id", 77}, {"status", 2}})->saveFromClient();
  // The second edit gave event 6 counter 4, so it is the one change above 3 and still cannot go.
  EXPECT_FALSE(node.changesSince(3));

  // The guide arrives; a newer copy from the service gives the item its product identifier and keeps the
  // device's counter, so the held mark lets it go.
  kestroval::InstalledGuides::setLookup([](int id) -> std::optional<kestroval::InstalledGuide> {
    return kestroval::InstalledGuide{id, "Guide", "guide" + std::to_string(id)};
  });
  // Must lie after the device's own edit, or the service's copy would be turned down and event 6
  // would stay without its product identifier.
  const int64_t later = kestroval::KTSyncObject::currentTimestamp() + 1000;
  ASSERT_TRUE(node.saveChanges(Value::array({{{"event_id", 6}, {"guide_id", 77}, {"status", 2}, {"edited", later}}})));
  changes = node.changesSince(1);
  ASSERT_TRUE(changes);
  EXPECT_EQ(events(*changes), (std::vector<int64_t>{6, 7}));
  // Nothing is held back any more, so the mark moves to the highest counter sent, event 6's 4.
  EXPECT_EQ((*changes)["lastSynced"], 4);
}

TEST_F(SyncEngineTest, MarksAdvanceOnlyOnSuccess) {
  signIn();
  auto manager = data().todoSyncManager();
  synctest::addTodo("milk");
  struct Case {
    const char* name;
    // Without a fault the fake service answers normally.
    std::optional<fakeservice::FakeFault> fault;
    bool up;
    // Expected both of the task's answer and of whether its mark moves.
    bool advances;
  };
  // The rows share one manager and one unsent item, so their order matters: the failing up syncs
  // come first and must leave the change pending for "up: accepted".
  const Case cases[] = {
      {"up: 500", fakeservice::FakeFault::failing("/ua/v2/todolists/", 500, "{}"), true, false},
      {"up: dropped", fakeservice::FakeFault::dropping("/ua/v2/todolists/"), true, false},
      {"up: expired session", fakeservice::FakeFault::failing("/ua/v2/todolists/", 401, R"({"code": 3})"), true, false},
      {"up: accepted", std::nullopt, true, true},
      {"down: 500", fakeservice::FakeFault::failing("/ua/v2/todolists/", 500, "{}"), false, false},
      {"down: not JSON", [] { fakeservice::FakeFault f; f.pathPattern = "/ua/v2/todolists/"; f.notJSON = true; return f; }(),
       false, false},
      {"down: answered", std::nullopt, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.clearFaults();
    if (c.fault) fake.addFault(*c.fault);
    const int64_t before = c.up ? manager->status().syncedUp() : manager->status().syncedDown();
    // Calls the task directly instead of queueing it, so its answer and the mark can be read on
    // the next lines. The local name hides the fixture's list of posted notifications.
    bool posted = c.up ? manager->syncUpTask("x") : manager->syncDownTask("x");
    const int64_t after = c.up ? manager->status().syncedUp() : manager->status().syncedDown();
    EXPECT_EQ(posted, c.advances);
    EXPECT_EQ(after != before, c.advances);
  }
  fake.clearFaults();
  // The item was offered several times, yet the service holds it once.
  EXPECT_EQ(fakeservice::syncRecords(fake, "todolists").size(), 1u);
}

TEST_F(SyncEngineTest, NothingIsQueuedOrPostedWithoutASignedInUser) {
  // Recording starts before the calls, so a notification posted by any of them would be seen.
  for (const char* name : {"SyncUpSuccess-Todo", "SyncDownSuccess-Todo", "SyncUpDownSuccess-Todo"}) record(name);
  auto manager = data().todoSyncManager();
  synctest::addTodo("milk");
  manager->syncUp();
  manager->syncDown();
  manager->syncUpDown();
  waitForSync();
  EXPECT_TRUE(posted.empty());
  EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(SyncEngineTest, UpDownFlowPostsInOrderAndStopsWhenThereIsNothingToSend) {
  signIn();
  auto manager = data().myScheduleItemManager();
  // The steps inside the combined flow have notification names of their own, so the list shows
  // which step finished and when.
  for (const auto& name : {manager->syncUpSuccessInUpDownFlowNotificationName(), manager->syncDownSuccessInUpDownFlowNotificationName(),
                           manager->syncUpDownSuccessNotificationName()}) {
    record(name);
  }
  manager->syncUpDown();  // nothing changed locally since the sign-in sync
  waitForSync();
  // With nothing to send, the flow stops before its down step too: not even that step's
  // notification is posted.
  EXPECT_TRUE(posted.empty());

  synctest::setScheduleItem(5, 1);
  manager->syncUpDown();
  waitForSync();
  EXPECT_EQ(posted, (std::vector<std::string>{"SyncUpSuccess-SyncUpDownSuccess-MyScheduleItem",
                                              "SyncDownSuccess-SyncUpDownSuccess-MyScheduleItem",
                                              "SyncUpDownSuccess-MyScheduleItem"}));
}

TEST_F(SyncEngineTest, RequestsWhileOfflineAreCoalescedIntoOneWaitingTask) {
  signIn();
  auto manager = data().todoSyncManager();
  synctest::addTodo("milk");
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  support::pumpMainLoop();
  fake.clearRequests();
  // Forty requests in all, twenty of each kind.
  for (int i = 0; i < 20; ++i) {
    manager->syncUp();
    manager->syncDown();
  }
  // At most one task runs (blocked on the suspended client) and one of each kind waits.
  EXPECT_LE(manager->syncTaskQueue().operationCount(), 3u);
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  support::pumpMainLoop();
  waitForSync();
  // Two of a kind at the most: the task that was already running and the one that waited.
  EXPECT_LE(fake.requestsTo("PATCH", "/ua/v2/todolists/").size(), 2u);
  EXPECT_LE(fake.requestsTo("GET", "/ua/v2/todolists/").size(), 2u);
  EXPECT_EQ(fakeservice::syncRecords(fake, "todolists").size(), 1u);
}

TEST_F(SyncEngineTest, StatusStoreKeepsWideMarksPerIdentifier) {
  kestroval::KTSyncStatusStore todo("Todo"), schedule("MyScheduleItem");
  // Needs more than 32 bits: the value is 12884901895, and cut to 32 bits it would read back as 7.
  todo.setSyncedDown(4294967296LL * 3 + 7);
  todo.setSyncedUp(12);
  EXPECT_EQ(todo.syncedDown(), 4294967296LL * 3 + 7);
  EXPECT_EQ(schedule.syncedDown(), 0);
  // The defaults key ends in the store's identifier, which keeps the two marks apart; under a
  // changed key, marks already stored would not be found.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kUserDefaultsSyncedUpKeyTodo"), 12);
}

// A mark kept from a reply that lay in the future is not believed: the next down sync asks for everything.
TEST_F(SyncEngineTest, AStoredMarkLaterThanTheDevicesTimeAsksForEverything) {
  signIn();
  auto manager = data().todoSyncManager();
  // The clock counts seconds and the marks milliseconds.
  const int64_t now = static_cast<int64_t>(time.clock().now() * 1000);
  struct Case {
    int64_t stored;
    std::string since;
  };
  // A mark 5 ms in the past is sent as it stands; one a day ahead (86,400,000 ms) is replaced by
  // 0.
  for (const Case& c : std::vector<Case>{{now - 5, std::to_string(now - 5)}, {now + 86'400'000, "0"}}) {
    SCOPED_TRACE(c.stored);
    manager->status().setSyncedDown(c.stored);
    // Drops the requests made by the sign-in and the previous case, so exactly one GET is left to
    // look at.
    fake.clearRequests();
    manager->syncDownTask("x");
    auto gets = fake.requestsTo("GET", "/ua/v2/todolists/");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].param("since"), c.since);
  }
}

TEST_F(SyncEngineTest, DownSyncAsksSinceTheStoredMarkAndResetAsksForEverything) {
  signIn();
  auto manager = data().todoSyncManager();
  // 2^32 + 3, which would arrive as 3 if any step cut it to 32 bits. It has to lie before the
  // device's time, or 0 would be asked for instead.
  manager->status().setSyncedDown(4294967299LL);
  fake.clearRequests();
  manager->syncDownTask("x");
  auto gets = fake.requestsTo("GET", "/ua/v2/todolists/");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0].param("since"), "4294967299");
  EXPECT_EQ(gets[0].param("limit"), "0");
  EXPECT_FALSE(gets[0].header("Authorization").empty());
  manager->resetSyncStatus();
  manager->syncDownTask("x");
  // The requests were not cleared after the first down sync, so the last one is the one made after
  // the reset.
  EXPECT_EQ(fake.requestsTo("GET", "/ua/v2/todolists/").back().param("since"), "0");
}

}  // namespace
