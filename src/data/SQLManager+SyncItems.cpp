// To-do lists and my-schedule items: reads into record trees, upserting saves, changes since a counter.
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "data/ContentLink.h"
#include "data/Database.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/POI.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/Event.h"
#include "data/internal/OpenGuide.h"
#include "data/internal/SQLReads.h"
#include "data/internal/ScheduleItemReads.h"

namespace kestroval {

namespace {

// Both tables have id, edited and received columns, so the til_ and tild_ prefixes keep them apart
// in one row. A statement using this list must give its tables the aliases til and tild.
constexpr const char* kListColumns =
    "til.id AS til_id, til.edited AS til_edited, til.received AS til_received, til.hidden AS til_hidden, "
    "tild.id AS tild_id, tild.edited AS tild_edited, tild.received AS tild_received, tild.title AS tild_title";
// Needs the aliases ti, tic and tir in the FROM clause. With outer joins the tic_ or tir_ columns
// may all be NULL, so a reader of the row cannot count on content or rank being there.
constexpr const char* kItemColumns =
    "ti.id AS ti_id, ti.todo_list_id AS ti_todo_list_id, ti.edited AS ti_edited, ti.received AS ti_received, "
    "ti.hidden AS ti_hidden, tic.id AS tic_id, tic.edited AS tic_edited, tic.received AS tic_received, "
    "tic.title AS tic_title, tic.completed AS tic_completed, tic.attachment_name AS tic_attachment_name, "
    "tic.attachment_url AS tic_attachment_url, tir.id AS tir_id, tir.edited AS tir_edited, "
    "tir.received AS tir_received, tir.rank AS tir_rank";
// Inner joins: an item lacking its content row or its rank row is not returned. The hidden flag is
// not tested here, so each statement built on this adds NOT ti.hidden itself.
constexpr const char* kVisibleItemsJoin =
    " FROM kestroval_todo_item AS ti JOIN kestroval_todo_item_content AS tic ON ti.id = tic.id "
    "JOIN kestroval_todo_item_rank AS tir ON ti.id = tir.id";
constexpr const char* kScheduleColumns =
    "msi.id AS msi_id, msi.product_identifier AS msi_product_identifier, msi.guide_id AS msi_guide_id, "
    "msi.edited AS msi_edited, msi.received AS msi_received, msi.hidden AS msi_hidden, msi.prior AS msi_prior, "
    "msi.status AS msi_status";

// The names that may be written into the statements of the counter and stamp reads.
bool isSynchronisedTable(const std::string& table) {
  // Compares the whole name exactly, so a different case or an added space is refused.
  for (const char* known : {KTTodoList::kIdentifier, KTTodoListDetail::kIdentifier, KTTodo::kIdentifier,
                            KTTodoRank::kIdentifier, KTTodoContent::kIdentifier, KTMyScheduleItem::kIdentifier}) {
    if (table == known) return true;
  }
  return false;
}

QueryResult<std::shared_ptr<KTTodo>> readTodos(Database& db, const std::string& sql, const SQLArguments& arguments) {
  return internal::readAll<KTTodo>(db, sql, arguments);
}

QueryResult<std::shared_ptr<KTTodo>> readVisibleTodos(Database& db, const std::string& listId) {
  return readTodos(db,
                   std::string("SELECT ") + kItemColumns + kVisibleItemsJoin +
                       " WHERE ti.todo_list_id = ? AND NOT ti.hidden ORDER BY tir.rank",
                   {listId});
}

// The counter tests on content and rank stand in the ON clauses, so an older part leaves NULL
// columns instead of removing the item. With count 10, an item received at 12 with content at 8
// and rank at 11 comes back with its rank but no content. Hidden items are included, which lets a
// caller see that an item was hidden. The arguments start with two counts because the ON
// placeholders precede those of the WHERE.
QueryResult<std::shared_ptr<KTTodo>> readChangedTodos(Database& db, const std::string& listId, int64_t count) {
  return readTodos(db,
                   std::string("SELECT ") + kItemColumns +
                       " FROM kestroval_todo_item AS ti "
                       "LEFT OUTER JOIN kestroval_todo_item_content AS tic ON ti.id = tic.id AND tic.received > ? "
                       "LEFT OUTER JOIN kestroval_todo_item_rank AS tir ON ti.id = tir.id AND tir.received > ? "
                       "WHERE ti.todo_list_id = ? AND ti.received > ?",
                   {count, count, listId, count});
}

QueryResult<std::shared_ptr<KTMyScheduleItem>> readScheduleItems(Database& db, const std::string& sql,
                                                                 const SQLArguments& arguments) {
  return internal::readAll<KTMyScheduleItem>(db, sql, arguments);
}

// Every record or none: one failed row undoes the others and the answer is false.
template <class Record>
bool saveAll(SQLManager& manager, const std::vector<std::shared_ptr<Record>>& records) {
  // The save stands before "&& ok" so that later records are still attempted after one fails;
  // swapping the operands would skip them. An empty vector leaves ok true, and the answer then
  // rests on the transaction alone. The pointers are dereferenced unchecked, so the vector must
  // not hold null.
  bool ok = true;
  bool framed = manager.openDBAndExecuteStatementsAllOrNothing(manager.appSQLPath(), [&](Database& db) {
    for (const auto& record : records) ok = record->saveOnDatabase(db) && ok;
  });
  return ok && framed;
}

}  // namespace

// Null covers a failed read, an unknown id and a list without a detail row, since the join is an
// inner one. Hidden lists are returned as well: the flag is read but not filtered on.
std::shared_ptr<KTTodoList> KTTodoList::readWithoutItemsWithID(Database& db, const std::string& todoListId) {
  std::shared_ptr<KTTodoList> list;
  if (!db.forFirstRow(std::string("SELECT ") + kListColumns +
                          " FROM kestroval_todo_list AS til JOIN kestroval_todo_list_detail AS tild "
                          "ON til.id = tild.id WHERE til.id = ?",
                      {todoListId}, [&](const ResultSet& rows) { list = initWithInfo(dictionaryFromResultSet(rows)); }))
    return nullptr;
  return list;
}

// A failed item read gives up the whole list, because a list returned without its items would look
// like an empty one.
std::shared_ptr<KTTodoList> KTTodoList::readWithID(Database& db, const std::string& todoListId) {
  auto list = readWithoutItemsWithID(db, todoListId);
  if (!list) return nullptr;
  auto items = readVisibleTodos(db, list->todoListID);
  if (items.failed()) return nullptr;
  list->setTodoItems(std::move(items));
  return list;
}

// The list may already be set when the database call reports failure, so its result is checked
// before the list is handed out.
std::shared_ptr<KTTodoList> SQLManager::getTodoListWithID(const std::string& todoListId) {
  std::shared_ptr<KTTodoList> list;
  if (!openDBAndSelectStatements(appSQLPath(), [&](Database& db) { list = KTTodoList::readWithID(db, todoListId); }))
    return nullptr;
  return list;
}

QueryResult<std::shared_ptr<KTTodo>> SQLManager::getTodosFromTodoListWithID(const std::string& todoListId) {
  return internal::selectInto<std::shared_ptr<KTTodo>>(
      *this, appSQLPath(), [&](Database& db, auto& out) { out = readVisibleTodos(db, todoListId); });
}

// Hidden items do not count towards the maximum. MAX over no items still yields one row, holding
// NULL, so having no items is not a failed read.
int SQLManager::getMaxTodoRankFromTodoListWithID(const std::string& todoListId) {
  int rank = 0;
  // A failed read (logged) answers 0.
  bool ok = openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow(
        "SELECT MAX(tir.rank) FROM kestroval_todo_item AS ti JOIN kestroval_todo_item_rank AS tir ON ti.id = tir.id "
        "WHERE ti.todo_list_id = ? AND NOT ti.hidden",
        {todoListId}, [&](const ResultSet& rows) { rank = rows.intForColumnIndex(0); });
  });
  return ok ? rank : 0;
}

// Finds items by exact equality of their attachment URL with the link contentLink builds for the
// POI, so links stored in another form would not match. The items may come from different lists,
// ordered by rank across them.
QueryResult<std::shared_ptr<KTTodo>> SQLManager::getTodosFromPOI(const POI& poi) {
  return internal::selectInto<std::shared_ptr<KTTodo>>(*this, appSQLPath(), [&](Database& db, auto& todos) {
    todos = readTodos(db,
                      std::string("SELECT ") + kItemColumns + kVisibleItemsJoin +
                          " WHERE tic.attachment_url = ? AND NOT ti.hidden ORDER BY tir.rank",
                      {contentLink("poi", poi.id)});
    for (auto& todo : todos) {
      if (!todo->todoListID) continue;
      // The parent is read without its items, which avoids loading a whole list for each match. It
      // is queried anew for each item, even when two items share a list.
      todo->holdParentObject(KTTodoList::readWithoutItemsWithID(db, *todo->todoListID));
    }
  });
}

// Returns lists whose own row was received after the count, hidden ones included, each with its
// changed items. The detail follows the same outer-join rule as item content: a list at 12 with a
// detail at 8 and a count of 10 arrives with NULL detail columns.
QueryResult<std::shared_ptr<KTTodoList>> SQLManager::getTodoListsModifiedSince(int64_t count) {
  return internal::selectInto<std::shared_ptr<KTTodoList>>(*this, appSQLPath(), [&](Database& db, auto& lists) {
    // A failure of any read is counted on the connection and fails the whole result.
    (void)db.forEachRow(std::string("SELECT ") + kListColumns +
                            " FROM kestroval_todo_list AS til LEFT OUTER JOIN kestroval_todo_list_detail AS "
                            "tild ON til.id = tild.id AND tild.received > ? WHERE til.received > ?",
                        {count, count}, [&](const ResultSet& rows) {
                          lists.push_back(KTTodoList::initWithInfo(KTTodoList::dictionaryFromResultSet(rows)));
                        });
    // Items are read in a second pass, after the walk over the list rows has ended, so no item
    // query runs inside that walk.
    for (auto& list : lists) list->setTodoItems(readChangedTodos(db, list->todoListID, count));
  });
}

// Looks at the items regardless of the list's own counter, so it also finds changes in a list that
// getTodoListsModifiedSince would leave out.
QueryResult<std::shared_ptr<KTTodo>> SQLManager::getTodosFromTodoListWithIDModifiedSince(const std::string& todoListId,
                                                                                         int64_t count) {
  return internal::selectInto<std::shared_ptr<KTTodo>>(
      *this, appSQLPath(), [&](Database& db, auto& out) { out = readChangedTodos(db, todoListId, count); });
}

// This and the save methods after it differ just in record type: saveAll calls that type's
// saveOnDatabase inside one transaction for the whole vector.
bool SQLManager::saveTodoLists(const std::vector<std::shared_ptr<KTTodoList>>& lists) { return saveAll(*this, lists); }
bool SQLManager::saveTodoListDetails(const std::vector<std::shared_ptr<KTTodoListDetail>>& details) {
  return saveAll(*this, details);
}
bool SQLManager::saveTodos(const std::vector<std::shared_ptr<KTTodo>>& todos) { return saveAll(*this, todos); }
bool SQLManager::saveTodoRanks(const std::vector<std::shared_ptr<KTTodoRank>>& ranks) { return saveAll(*this, ranks); }
bool SQLManager::saveTodoContents(const std::vector<std::shared_ptr<KTTodoContent>>& contents) {
  return saveAll(*this, contents);
}

// The statement's own result is dropped; the answer is that of openDBAndExecuteStatements.
bool SQLManager::clearTodos() {
  return openDBAndExecuteStatements(appSQLPath(),
                                    [](Database& db) { (void)db.executeUpdate("DELETE FROM kestroval_todo_list"); });
}

// The statement sets no order, so callers must not rely on the sequence of the items.
QueryResult<std::shared_ptr<KTMyScheduleItem>> SQLManager::getMyScheduleItemsForGuideID(int64_t guideId) {
  return internal::selectInto<std::shared_ptr<KTMyScheduleItem>>(*this, appSQLPath(), [&](Database& db, auto& items) {
    items = readScheduleItems(db,
                              std::string("SELECT ") + kScheduleColumns +
                                  " FROM kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? AND NOT msi.hidden",
                              {static_cast<long long>(guideId)});
  });
}

// The item's id column holds the event id, which is looked up together with the open guide's id.
// Without an open guide, null is returned before a database is touched.
std::shared_ptr<KTMyScheduleItem> SQLManager::getMyScheduleItemForEventID(int64_t eventId) {
  const std::string guide = sqlPath();
  const auto guideId = internal::openGuideID();
  if (guide.empty() || !guideId) return nullptr;
  // Every row's mark asks this, and most rows have no item: the item is read from the application database
  // alone, and only an item found has the guide asked whether it still holds the event (no attachment of
  // one database to the other for each row). A failed read (logged) answers no item.
  std::shared_ptr<KTMyScheduleItem> item;
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto items = readScheduleItems(db,
                                   std::string("SELECT ") + kScheduleColumns +
                                       " FROM kestroval_tolvane_schedule_item AS msi WHERE msi.id = ? AND "
                                       "msi.guide_id = ? AND NOT msi.hidden",
                                   {static_cast<long long>(eventId), static_cast<long long>(*guideId)});
    if (!items.empty()) item = items.front();
  });
  if (!ok || !item) return nullptr;
  bool held = false;
  ok = openDBAndSelectStatements(guide, [&](Database& db) {
    (void)db.forFirstRow("SELECT 1 FROM kestroval_event WHERE id = ?", {static_cast<long long>(eventId)},
                         [&](const ResultSet&) { held = true; });
  });
  // An item saved for an event that the guide no longer holds stays stored but is answered as
  // null, and so is a failed check of the guide.
  return ok && held ? item : nullptr;
}

// The ids travel as one bound JSON array, such as "[12,15]", which json_each turns into rows, so
// the statement stays the same for any number of events; "[]" matches nothing. A schema name
// cannot be bound and is pasted into the SQL, so it must be a fixed name like "main" and not
// outside text.
bool internal::forEachScheduleItemOfEvents(Database& db, std::string_view schema, int64_t guideId,
                                           const std::string& eventIdsJSON,
                                           const std::function<void(std::shared_ptr<KTMyScheduleItem>)>& each) {
  return db.forEachRow(std::string("SELECT ") + kScheduleColumns + " FROM " + std::string(schema) +
                           ".kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? AND NOT msi.hidden "
                           "AND msi.id IN (SELECT value FROM json_each(?))",
                       {static_cast<long long>(guideId), eventIdsJSON},
                       [&](const ResultSet& rows) { each(KTMyScheduleItem::modelFromResultSet(rows)); });
}

// Fills the schedule items of many events with one query instead of one per event. The caches are
// cleared first, before the early return, so that no event keeps an item from an earlier guide or
// an earlier read.
void SQLManager::readMyScheduleItemsOfEvents(const std::vector<std::shared_ptr<Event>>& events) {
  for (const auto& event : events)
    if (event) event->clearMyScheduleItemCache();
  const auto guideId = internal::openGuideID();
  if (!guideId || sqlPath().empty()) return;
  std::string ids = "[";
  // The comma depends on the text's length, not on the loop position, because null events are
  // skipped. Ids 12 and 15 with a null before them grow as "[", "[12", "[12,15" and end as
  // "[12,15]".
  for (const auto& event : events)
    if (event) ids += (ids.size() > 1 ? "," : "") + std::to_string(event->id);
  ids += "]";
  std::unordered_map<int64_t, std::shared_ptr<KTMyScheduleItem>> items;
  bool read = false;
  bool framed = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    read = internal::forEachScheduleItemOfEvents(db, "main", *guideId, ids, [&](std::shared_ptr<KTMyScheduleItem> item) {
      // std::move only casts here: the pointer is taken inside the assignment, after the key has
      // been read from the item. Items without an event id are left out.
      if (item->eventID) items[*item->eventID] = std::move(item);
    });
  });
  // After a failed read each event reads its own item when first asked.
  if (!read || !framed) return;
  for (const auto& event : events) {
    if (!event) continue;
    auto found = items.find(event->id);
    // An event without an item is given null explicitly, which records the outcome of the read
    // instead of leaving the event in its cleared state.
    event->setMyScheduleItem(found == items.end() ? nullptr : found->second);
  }
}

bool SQLManager::saveMyScheduleItems(const std::vector<std::shared_ptr<KTMyScheduleItem>>& items) {
  return saveAll(*this, items);
}

// Covers the items of every guide and includes hidden ones, unlike getMyScheduleItemsForGuideID.
QueryResult<std::shared_ptr<KTMyScheduleItem>> SQLManager::getMyScheduleItemsModifiedSince(int64_t count) {
  return internal::selectInto<std::shared_ptr<KTMyScheduleItem>>(*this, appSQLPath(), [&](Database& db, auto& items) {
    items = readScheduleItems(
        db, std::string("SELECT ") + kScheduleColumns + " FROM kestroval_tolvane_schedule_item AS msi WHERE msi.received > ?",
        {static_cast<long long>(count)});
  });
}

// There is no WHERE clause, so the items of every guide go, not just those of the open one.
bool SQLManager::clearMyScheduleItems() {
  return openDBAndExecuteStatements(
      appSQLPath(), [](Database& db) { (void)db.executeUpdate("DELETE FROM kestroval_tolvane_schedule_item"); });
}

// A table name cannot be bound as a parameter, so it is joined into the SQL and must first pass
// isSynchronisedTable. Received values 4, 9 and 7 give 9, which can then serve as the count for
// the ModifiedSince reads. An unknown name gives 0 without opening the database, so 0 does not
// tell a caller which case occurred.
int64_t SQLManager::getMaxReceivedVersionFrom(const std::string& table) {
  int64_t count = 0;
  if (!isSynchronisedTable(table)) return count;
  // A failed read is logged; it answers 0 as before.
  (void)openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow("SELECT MAX(received) AS max_received FROM " + table, {},
                         [&](const ResultSet& rows) { count = rows.longLongIntForColumnIndex(0); });
  });
  return count;
}

}  // namespace kestroval
