#include "data/AppDatabaseMigrations.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/InstalledGuides.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/OVTaskManager.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "platform/foundation/Log.h"

namespace kestroval {

namespace {

// The tables' columns as their steps make them. Where a later step changed a table, its current form is
// built from the same text, so that a table made again at launch is the one the steps would have left.
constexpr const char* kUserColumns =
    "user_id TEXT PRIMARY KEY NOT NULL DEFAULT (null), first_name TEXT, last_name TEXT, gender TEXT, "
    "profile_image TEXT, cover_image TEXT";
constexpr const char* kConnectionColumns =
    "user_id TEXT PRIMARY KEY NOT NULL DEFAULT (null), first_name TEXT, last_name TEXT, gender TEXT, subtitle TEXT, "
    "profile_image TEXT, state INTEGER DEFAULT (null), network_request_status INTEGER DEFAULT (null), cover_image TEXT, "
    "guide_id TEXT, card_id TEXT, pending_state INTEGER, client_timestamp DOUBLE";
constexpr const char* kCardColumns =
    "guid TEXT DEFAULT (null), user_id TEXT DEFAULT (null), title TEXT, company TEXT, email TEXT, phone TEXT, "
    "website TEXT, facebook TEXT DEFAULT (null), twitter TEXT DEFAULT (null), linkedin TEXT DEFAULT (null), "
    "image TEXT DEFAULT (null), pending_state INTEGER DEFAULT (null), client_timestamp DOUBLE, "
    "network_request_status INTEGER DEFAULT (null)";
constexpr const char* kCardKey = ", PRIMARY KEY (guid, user_id)";
constexpr const char* kAccountColumns = "uuid TEXT PRIMARY KEY, name TEXT, provider TEXT, url TEXT";
constexpr const char* kTodoListColumns =
    "id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), hidden BOOL";
constexpr const char* kTodoListDetailColumns =
    "id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), title TEXT, "
    "FOREIGN KEY (id) REFERENCES kestroval_todo_list(id) ON DELETE CASCADE";
constexpr const char* kTodoItemColumns =
    "id TEXT PRIMARY KEY NOT NULL, todo_list_id TEXT, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), "
    "hidden BOOL, FOREIGN KEY (todo_list_id) REFERENCES kestroval_todo_list(id) ON DELETE CASCADE";
constexpr const char* kTodoItemContentColumns =
    "id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), title TEXT, "
    "completed BOOL, attachment_name TEXT, attachment_url TEXT, "
    "FOREIGN KEY (id) REFERENCES kestroval_todo_item(id) ON DELETE CASCADE";
constexpr const char* kTodoItemRankColumns =
    "id TEXT PRIMARY KEY NOT NULL, edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), rank INTEGER, "
    "FOREIGN KEY (id) REFERENCES kestroval_todo_item(id) ON DELETE CASCADE";
constexpr const char* kScheduleItemColumns =
    "id INTEGER PRIMARY KEY NOT NULL, guide_id INTEGER DEFAULT (null), product_identifier TEXT, "
    "edited INTEGER DEFAULT (null), received INTEGER DEFAULT (null), hidden BOOL, prior INTEGER";
constexpr const char* kKeyedScheduleItemColumns =
    "id INTEGER NOT NULL, guide_id INTEGER DEFAULT (null), product_identifier TEXT, edited INTEGER DEFAULT (null), "
    "received INTEGER DEFAULT (null), hidden BOOL, prior INTEGER, status INTEGER, PRIMARY KEY (id, guide_id)";
constexpr const char* kNoteColumns =
    "guide_id INTEGER, object_type INTEGER, object_id TEXT, content TEXT, last_updated INTEGER, "
    "PRIMARY KEY (guide_id, object_type, object_id)";
constexpr const char* kEventConnectionColumns = "event_id INTEGER, user_id TEXT";
// The message table comes with the prepared file; the guide-keyed step gives it this form.
constexpr const char* kKeyedMessageColumns =
    "id INTEGER NOT NULL, title TEXT, text TEXT, has_read INTEGER DEFAULT 0, guide_id INTEGER, inbox_id INTEGER, "
    "post_date TEXT, author_name TEXT, PRIMARY KEY (guide_id, id)";
constexpr const char* kMessageIndex =
    "CREATE INDEX IF NOT EXISTS kestroval_message_guide_inbox ON kestroval_message (guide_id, inbox_id, has_read)";

bool createTable(Database& db, const std::string& table, const std::string& columns) {
  return db.executeUpdate("CREATE TABLE " + table + " (" + columns + ")");
}

void dropTables(Database& db, std::initializer_list<const char*> tables) {
  for (const char* table : tables) (void)db.executeUpdate(std::string("DROP TABLE IF EXISTS ") + table);
}

platform::Value dictionaryEntry(const platform::Value& dict, const char* key) {
  if (!dict.is_object()) return platform::Value::object();
  auto it = dict.find(key);
  return it != dict.end() && it->is_object() ? *it : platform::Value::object();
}

bool tableExists(Database& db, const std::string& table) {
  bool found = false;
  const bool read = db.forFirstRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {table},
                                   [&](const ResultSet&) { found = true; });
  return read && found;
}

std::optional<int64_t> rowCount(Database& db, const std::string& table) {
  std::optional<int64_t> count;
  if (!db.forFirstRow("SELECT count(*) FROM " + table, {}, [&](const ResultSet& rows) {
        count = rows.longLongIntForColumnIndex(0);
      }))
    return std::nullopt;
  return count;
}

// Replaces a table by one made with another definition, copying the rows of the listed columns. Each
// statement runs only after the one before it succeeded, so that the old table goes only once its rows
// are in the new one; a failure leaves the old table as it was (the half-made one is dropped) and answers
// false. A table that is missing is made with the new definition, with nothing to copy.
// The old table may have had no key and hold one key twice, which the new one cannot take, and which no
// later launch would mend: of such rows the one stored last (the newest) is kept, rows without an id go,
// and the log says how many were left out.
bool rebuildTable(Database& db, const std::string& table, const std::string& columnsAndKey, const std::string& columns) {
  if (!tableExists(db, table)) return db.executeUpdate("CREATE TABLE " + table + " (" + columnsAndKey + ")");
  const std::string fresh = table + "_keyed";
  (void)db.executeUpdate("DROP TABLE IF EXISTS " + fresh);
  if (!db.executeUpdate("CREATE TABLE " + fresh + " (" + columnsAndKey + ")")) return false;
  const auto before = rowCount(db, table);
  if (!db.executeUpdate("INSERT OR REPLACE INTO " + fresh + " (" + columns + ") SELECT " + columns + " FROM " + table +
                        " WHERE id IS NOT NULL ORDER BY rowid") ||
      !db.executeUpdate("DROP TABLE " + table)) {
    (void)db.executeUpdate("DROP TABLE " + fresh);
    return false;
  }
  const auto after = rowCount(db, fresh);
  if (before && after && *after < *before) {
    KT_LOG(table + ": " + std::to_string(*before - *after) +
           " rows repeated a key or had no id; the newest row of each key is kept");
  }
  return db.executeUpdate("ALTER TABLE " + fresh + " RENAME TO " + table);
}

// The guide's own database, opened read-only: the copies must not point the data layer at a guide, and a
// guide that is not installed must not get a file.
std::unique_ptr<ResultSet> queryGuide(const InstalledGuide& guide, std::string_view sql, const SQLArguments& arguments,
                                      std::unique_ptr<Database>& holder) {
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(guide.productIdentifier, "guide.db");
  if (!path) return nullptr;
  holder = std::make_unique<Database>(*path);
  if (!holder->open(Database::OpenMode::ReadOnly)) return nullptr;
  return holder->executeQuery(sql, arguments);
}

bool guideHasEvent(const InstalledGuide& guide, int eventId) {
  std::unique_ptr<Database> db;
  auto rows = queryGuide(guide, "SELECT id FROM kestroval_event WHERE id = ?", {eventId}, db);
  return rows && rows->next();
}

std::optional<std::string> poiNameForId(const InstalledGuide& guide, int poiId, bool& found) {
  std::unique_ptr<Database> db;
  auto rows = queryGuide(guide, "SELECT name FROM kestroval_poi WHERE id = ?", {poiId}, db);
  found = rows && rows->next();
  return found ? rows->stringForColumn("name") : std::nullopt;
}

// The content of the item made from a legacy task. An attached POI is looked up in the task's own guide,
// and the link names that guide, which is the one open when its to-do list is shown.
platform::Value contentFromTask(const Task& task, const InstalledGuide& guide) {
  platform::Value content = {{"completed", task.isCompleted()}};
  if (task.name) content["title"] = *task.name;
  if (task.attachment && task.attachment->itemId) {
    const int poiId = static_cast<int>(*task.attachment->itemId);
    bool found = false;
    auto name = poiNameForId(guide, poiId, found);
    if (found) {
      content["attachment_url"] =
          "kestroval://guide/" + std::to_string(guide.guideId) + "/poi/?id=" + std::to_string(poiId);
      if (name) content["attachment_name"] = *name;
    }
  }
  return content;
}

// The copied items are sent only for a signed-in user; without one they wait for the first sync after
// sign-in.
void afterCopyWhenSignedIn(const std::function<void()>& afterCopy) {
  auto& doesUserExist = NeighbourServices::shared().doesUserExist;
  if (afterCopy && doesUserExist && doesUserExist()) afterCopy();
}

}  // namespace

void CreateUserTablesMigration::up() {
  (void)createTable(*db, "kestroval_user", kUserColumns);
  (void)createTable(*db, "kestroval_connection", kConnectionColumns);
  (void)createTable(*db, "kestroval_card", std::string(kCardColumns) + kCardKey);
  (void)createTable(*db, "kestroval_account", kAccountColumns);
}

void CreateUserTablesMigration::down() {
  dropTables(*db, {"kestroval_user", "kestroval_connection", "kestroval_card", "kestroval_account"});
}

void CreateTodoScheduleTablesMigration::up() {
  (void)createTable(*db, "kestroval_todo_list", kTodoListColumns);
  (void)createTable(*db, "kestroval_todo_list_detail", kTodoListDetailColumns);
  (void)createTable(*db, "kestroval_todo_item", kTodoItemColumns);
  (void)createTable(*db, "kestroval_todo_item_content", kTodoItemContentColumns);
  (void)createTable(*db, "kestroval_todo_item_rank", kTodoItemRankColumns);
  (void)createTable(*db, "kestroval_tolvane_schedule_item", kScheduleItemColumns);
}

void CreateTodoScheduleTablesMigration::down() {
  dropTables(*db, {"kestroval_todo_list", "kestroval_todo_list_detail", "kestroval_todo_item",
                   "kestroval_todo_item_content", "kestroval_todo_item_rank", "kestroval_tolvane_schedule_item"});
}

OVTaskManager::TaskData TodoDataMigration::dataToMigrate() const {
  return OVTaskManager::initWithCoder(dataManager)->dataToMigrate();
}

void TodoDataMigration::up() {
  for (const auto& [guideId, tasks] : dataToMigrate()) {
    if (guideId < INT32_MIN || guideId > INT32_MAX) continue;
    auto guide = InstalledGuides::guideForId(static_cast<int>(guideId));
    if (!guide) continue;
    auto list = KTTodoList::initWithInfo(
        {{"todo_list_id", std::to_string(guide->guideId)}, {"detail", {{"title", guide->name}}}});
    list->saveFromClientNewObjectOnDatabase(*db);
    for (const auto& [taskId, task] : tasks) {
      // The rank column is 32-bit; an id beyond it keeps the largest rank instead of wrapping.
      const int64_t rank = std::clamp<int64_t>(task.id, INT32_MIN, INT32_MAX);
      auto todo = KTTodo::initWithInfo({{"todo_list_id", list->todoListID},
                                        {"rank", {{"rank", rank}}},
                                        {"content", contentFromTask(task, *guide)}});
      todo->setParentObject(list);
      todo->saveFromClientNewObjectOnDatabase(*db);
    }
  }
  afterCopyWhenSignedIn(afterCopy_);
}

platform::Value MyScheduleDataMigration::dataToMigrate() const { return dictionaryEntry(dataManager, "alertData"); }

void MyScheduleDataMigration::up() {
  const platform::Value data = dataToMigrate();
  for (const auto& [guideKey, reminders] : data.items()) {
    const auto guideId = platform::parseLeadingInteger(guideKey);
    auto guide = InstalledGuides::guideForId(static_cast<int>(guideId));
    if (!guide || !reminders.is_object()) continue;
    for (const auto& [eventKey, minutesValue] : reminders.items()) {
      const auto eventId = platform::parseLeadingInteger(eventKey);
      if (!guideHasEvent(*guide, static_cast<int>(eventId))) continue;
      const int64_t minutes = platform::integerValue(minutesValue);
      // The column is 64-bit but the item's lead time is a 32-bit number of milliseconds: a reminder of
      // more than about 24 days is kept at the largest lead time instead of wrapping to a negative one.
      const int64_t prior = minutes < 0 ? 0 : minutes > INT32_MAX / 60000 ? INT32_MAX : minutes * 60000;
      auto item = KTMyScheduleItem::initWithInfo({{"event_id", eventId},
                                                  {"guide_id", guideId},
                                                  {"product_identifier", guide->productIdentifier},
                                                  {"prior", prior}});
      // The status column comes with a later step (which then marks every copied item attending), so this
      // copy writes the other columns; the counter is still read inside the runner's transaction.
      item->edited = KTSyncObject::currentTimestamp();
      // The table was made empty by an earlier step of this run; a failed read (logged) counts from there.
      item->received = item->maxReceivedVersionNumberOnDatabase(*db).value_or(0) + 1;
      item->saveOnDatabaseWithoutStatus(*db);
    }
  }
  afterCopyWhenSignedIn(afterCopy_);
}

void CreateNoteTableMigration::up() { (void)createTable(*db, "kestroval_note", kNoteColumns); }

void CreateNoteTableMigration::down() { dropTables(*db, {"kestroval_note"}); }

void GoogleLoginTableMigration::up() {
  (void)db->executeUpdate("ALTER TABLE kestroval_card ADD COLUMN google TEXT");
  (void)db->executeUpdate("UPDATE kestroval_card SET google = '{}'");
}

void EventConnectionsTableMigration::up() {
  (void)createTable(*db, "kestroval_event_connection", kEventConnectionColumns);
}

void EventConnectionsTableMigration::down() { dropTables(*db, {"kestroval_event_connection"}); }

void MyScheduleItemStatusFieldTableMigration::up() {
  (void)db->executeUpdate("ALTER TABLE kestroval_tolvane_schedule_item ADD COLUMN status INTEGER");
  (void)db->executeUpdate("UPDATE kestroval_tolvane_schedule_item SET status = 1");
}

void GuideKeyedUserRowsMigration::up() {
  // Rows left behind in an old table would be lost to every read that names its guide: the step is done
  // only when both tables are rebuilt with all their rows.
  if (!rebuildTable(*db, "kestroval_tolvane_schedule_item", kKeyedScheduleItemColumns,
                    "id, guide_id, product_identifier, edited, received, hidden, prior, status") ||
      !rebuildTable(*db, "kestroval_message", kKeyedMessageColumns,
                    "id, title, text, has_read, guide_id, inbox_id, post_date, author_name") ||
      !db->executeUpdate(kMessageIndex)) {
    markFailed();
    return;
  }
  if (db->executeUpdate("ALTER TABLE kestroval_event_connection ADD COLUMN guide_id INTEGER"))
    (void)db->executeUpdate("DELETE FROM kestroval_event_connection");
}

std::vector<std::string> restoreMissingApplicationTables(Database& db) {
  struct Table {
    const char* name;
    std::string columns;
  };
  static const Table kCurrentTables[] = {
      {"kestroval_user", kUserColumns},
      {"kestroval_connection", kConnectionColumns},
      {"kestroval_card", std::string(kCardColumns) + ", google TEXT" + kCardKey},
      {"kestroval_account", kAccountColumns},
      {"kestroval_todo_list", kTodoListColumns},
      {"kestroval_todo_list_detail", kTodoListDetailColumns},
      {"kestroval_todo_item", kTodoItemColumns},
      {"kestroval_todo_item_content", kTodoItemContentColumns},
      {"kestroval_todo_item_rank", kTodoItemRankColumns},
      {"kestroval_tolvane_schedule_item", kKeyedScheduleItemColumns},
      {"kestroval_note", kNoteColumns},
      {"kestroval_event_connection", std::string(kEventConnectionColumns) + ", guide_id INTEGER"},
      {"kestroval_message", kKeyedMessageColumns},
  };
  std::vector<std::string> made;
  for (const auto& table : kCurrentTables) {
    if (tableExists(db, table.name) || !createTable(db, table.name, table.columns)) continue;
    made.push_back(table.name);
    if (made.back() == "kestroval_message") (void)db.executeUpdate(kMessageIndex);
  }
  return made;
}

SchemaMigrations applicationMigrations(LegacyData legacy) {
  SchemaMigrations list;
  list.push_back(CreateUserTablesMigration::migration());
  list.push_back(CreateTodoScheduleTablesMigration::migration());
  list.push_back(std::make_unique<TodoDataMigration>(std::move(legacy.taskManager), std::move(legacy.afterTodoCopy)));
  list.push_back(std::make_unique<MyScheduleDataMigration>(std::move(legacy.attendanceManager),
                                                           std::move(legacy.afterMyScheduleCopy)));
  list.push_back(CreateNoteTableMigration::migration());
  list.push_back(GoogleLoginTableMigration::migration());
  list.push_back(EventConnectionsTableMigration::migration());
  list.push_back(MyScheduleItemStatusFieldTableMigration::migration());
  list.push_back(GuideKeyedUserRowsMigration::migration());
  return list;
}

}  // namespace kestroval
