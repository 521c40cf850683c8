// The to-do record family: dictionary forms, row mapping and row writes.
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/InstalledGuides.h"
#include "data/KTTodoList.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OptionalValues.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

// A part written whole: inserted, or updated when its id is stored already. A row just inserted holds the
// values already, so the update runs only after an ignored insert: a download of new items writes each
// row once instead of twice.
bool insertOrUpdate(Database& db, std::string_view insert, const SQLArguments& insertArguments, std::string_view update,
                    const SQLArguments& updateArguments) {
  const bool inserted = db.executeUpdate(insert, insertArguments);
  if (inserted && db.changes() > 0) return true;
  return db.executeUpdate(update, updateArguments) && inserted;
}

bool hasEntries(const platform::Value& info, const char* key) {
  auto it = info.is_object() ? info.find(key) : info.end();
  return info.is_object() && it != info.end() && !it->empty() && !it->is_null();
}

// A part (rank, content, detail) is read only from a dictionary: a reply's number or text in its place is
// left out, as a wrong element is.
bool hasPartDictionary(const platform::Value& info, const char* key) { return hasEntries(info, key) && info.at(key).is_object(); }

// A part's dictionary with its key replaced by its owner's id.
platform::Value withId(platform::Value info, const std::string& id, const char* key = "id") {
  info[key] = id;
  return info;
}

void readStamps(const ResultSet& rows, const std::string& prefix, platform::Value& info) {
  info["edited"] = rows.longLongIntForColumn(prefix + "edited");
  info["received"] = rows.longLongIntForColumn(prefix + "received");
}

bool idPresent(const ResultSet& rows, const std::string& column) {
  auto id = rows.stringForColumn(column);
  return id && !id->empty();
}

}  // namespace

// ---- list title

std::shared_ptr<KTTodoListDetail> KTTodoListDetail::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTTodoListDetail> detail(new KTTodoListDetail(info));
  detail->todoListID = platform::stringForKey(info, "id");
  detail->title = platform::stringForKey(info, "title");
  return detail;
}

platform::Value KTTodoListDetail::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = platform::Value::object();
  if (!idPresent(rows, "tild_id")) return info;
  info["id"] = rows.stringForColumn("tild_id").value_or("");
  readStamps(rows, "tild_", info);
  info["title"] = rows.stringForColumn("tild_title").value_or("");
  return info;
}

platform::Value KTTodoListDetail::objectToDictionary() const {
  return {{"id", todoListID}, {"edited", edited}, {"received", received}, {"title", title}};
}

bool KTTodoListDetail::saveOnDatabase(Database& db) {
  return insertOrUpdate(db, "INSERT OR IGNORE INTO kestroval_todo_list_detail (id, edited, received, title) VALUES (?, ?, ?, ?)",
                        {todoListID, edited, received, title},
                        "UPDATE kestroval_todo_list_detail SET edited = ?, received = ?, title = ? WHERE id = ?",
                        {edited, received, title, todoListID});
}

bool KTTodoListDetail::save() {
  return SQLManager::sharedSQLManager().saveTodoListDetails({std::static_pointer_cast<KTTodoListDetail>(shared_from_this())});
}

// ---- item rank

std::shared_ptr<KTTodoRank> KTTodoRank::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTTodoRank> rank(new KTTodoRank(info));
  rank->todoID = platform::stringForKey(info, "id");
  rank->rank = static_cast<int32_t>(platform::integerForKey(info, "rank"));
  return rank;
}

platform::Value KTTodoRank::objectToDictionary() const {
  return {{"id", todoID}, {"edited", edited}, {"received", received}, {"rank", rank}};
}

bool KTTodoRank::saveOnDatabase(Database& db) {
  return insertOrUpdate(db, "INSERT OR IGNORE INTO kestroval_todo_item_rank (id, edited, received, rank) VALUES (?, ?, ?, ?)",
                        {todoID, edited, received, rank},
                        "UPDATE kestroval_todo_item_rank SET edited = ?, received = ?, rank = ? WHERE id = ?",
                        {edited, received, rank, todoID});
}

bool KTTodoRank::save() {
  return SQLManager::sharedSQLManager().saveTodoRanks({std::static_pointer_cast<KTTodoRank>(shared_from_this())});
}

std::string KTTodoRank::description() const { return platform::stringWithFormat("Rank: %d", rank); }

// ---- item content

std::shared_ptr<KTTodoContent> KTTodoContent::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTTodoContent> content(new KTTodoContent(info));
  content->todoID = platform::stringForKey(info, "id");
  content->title = internal::optionalText(info, "title");
  content->completed = platform::boolForKey(info, "completed");
  content->attachmentName = internal::optionalText(info, "attachment_name");
  content->attachmentURL = internal::optionalText(info, "attachment_url");
  return content;
}

platform::Value KTTodoContent::objectToDictionary() const {
  platform::Value info = {{"id", todoID}, {"edited", edited}, {"received", received}, {"completed", completed}};
  if (title) info["title"] = *title;
  if (attachmentName) info["attachment_name"] = *attachmentName;
  if (attachmentURL) info["attachment_url"] = *attachmentURL;
  return info;
}

bool KTTodoContent::saveOnDatabase(Database& db) {
  return insertOrUpdate(
      db,
      "INSERT OR IGNORE INTO kestroval_todo_item_content (id, edited, received, title, completed, attachment_name, "
      "attachment_url) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {todoID, edited, received, title, completed, attachmentName, attachmentURL},
      "UPDATE kestroval_todo_item_content SET edited = ?, received = ?, title = ?, completed = ?, attachment_name = ?, "
      "attachment_url = ? WHERE id = ?",
      {edited, received, title, completed, attachmentName, attachmentURL, todoID});
}

bool KTTodoContent::save() {
  return SQLManager::sharedSQLManager().saveTodoContents({std::static_pointer_cast<KTTodoContent>(shared_from_this())});
}

std::string KTTodoContent::description() const {
  return platform::stringWithFormat("Title: %s, Completed: %s, Attachment URL: %s", title.value_or("").c_str(),
                                    completed ? "YES" : "NO", attachmentURL.value_or("").c_str());
}

// ---- item

std::shared_ptr<KTTodo> KTTodo::initWithInfo() { return initWithInfo(platform::Value()); }

std::shared_ptr<KTTodo> KTTodo::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTTodo> todo(new KTTodo(info));
  auto id = internal::optionalText(info, "id");
  todo->todoID = id ? *id : platform::newUUIDString();
  todo->todoListID = internal::optionalText(info, "todo_list_id");
  todo->hidden = platform::boolForKey(info, "hidden");
  if (hasPartDictionary(info, "rank")) todo->setRankObject(KTTodoRank::initWithInfo(withId(info["rank"], todo->todoID)));
  if (hasPartDictionary(info, "content"))
    todo->setContentObject(KTTodoContent::initWithInfo(withId(info["content"], todo->todoID)));
  return todo;
}

// Read straight into the records, without a dictionary between: a list of thousands of items is read every
// time it is shown. A part whose id is missing is left out; the parts carry the item's id.
std::shared_ptr<KTTodo> KTTodo::modelFromResultSet(const ResultSet& rows) {
  auto todo = std::make_shared<KTTodo>();
  todo->todoID = rows.stringForColumn("ti_id").value_or("");
  todo->todoListID = rows.stringForColumn("ti_todo_list_id");
  todo->edited = rows.longLongIntForColumn("ti_edited");
  todo->received = rows.longLongIntForColumn("ti_received");
  todo->hidden = rows.boolForColumn("ti_hidden");
  if (idPresent(rows, "tir_id")) {
    auto rank = std::make_shared<KTTodoRank>();
    rank->todoID = todo->todoID;
    rank->edited = rows.longLongIntForColumn("tir_edited");
    rank->received = rows.longLongIntForColumn("tir_received");
    rank->rank = rows.intForColumn("tir_rank");
    todo->setRankObject(std::move(rank));
  }
  if (idPresent(rows, "tic_id")) {
    auto content = std::make_shared<KTTodoContent>();
    content->todoID = todo->todoID;
    content->edited = rows.longLongIntForColumn("tic_edited");
    content->received = rows.longLongIntForColumn("tic_received");
    content->title = rows.stringForColumn("tic_title");
    content->completed = rows.boolForColumn("tic_completed");
    content->attachmentName = rows.stringForColumn("tic_attachment_name");
    content->attachmentURL = rows.stringForColumn("tic_attachment_url");
    todo->setContentObject(std::move(content));
  }
  return todo;
}

void KTTodo::setRankObject(std::shared_ptr<KTTodoRank> rank) {
  rankObject_ = std::move(rank);
  if (rankObject_) rankObject_->parentObject = weak_from_this();
}

void KTTodo::setContentObject(std::shared_ptr<KTTodoContent> content) {
  contentObject_ = std::move(content);
  if (contentObject_) contentObject_->parentObject = weak_from_this();
}

std::optional<std::string> KTTodo::title() const { return contentObject_ ? contentObject_->title : std::nullopt; }
void KTTodo::setTitle(std::optional<std::string> title) {
  if (contentObject_) contentObject_->title = std::move(title);
}
bool KTTodo::isCompleted() const { return contentObject_ && contentObject_->completed; }
void KTTodo::setCompleted(bool completed) {
  if (contentObject_) contentObject_->completed = completed;
}
std::optional<std::string> KTTodo::attachmentURL() const {
  return contentObject_ ? contentObject_->attachmentURL : std::nullopt;
}
std::optional<std::string> KTTodo::attachmentName() const {
  return contentObject_ ? contentObject_->attachmentName : std::nullopt;
}
int32_t KTTodo::rank() const { return rankObject_ ? rankObject_->rank : 0; }
void KTTodo::setRank(int32_t rank) {
  if (rankObject_) rankObject_->rank = rank;
}

platform::Value KTTodo::objectToDictionary() const {
  platform::Value info = {{"id", todoID}, {"edited", edited}, {"received", received}, {"hidden", hidden}};
  if (todoListID) info["todo_list_id"] = *todoListID;
  if (rankObject_) info["rank"] = rankObject_->objectToDictionary();
  if (contentObject_) info["content"] = contentObject_->objectToDictionary();
  return info;
}

bool KTTodo::saveOnDatabase(Database& db) {
  return insertOrUpdate(
      db, "INSERT OR IGNORE INTO kestroval_todo_item (id, todo_list_id, edited, received, hidden) VALUES (?, ?, ?, ?, ?)",
      {todoID, todoListID, edited, received, hidden},
      "UPDATE kestroval_todo_item SET todo_list_id = ?, edited = ?, received = ?, hidden = ? WHERE id = ?",
      {todoListID, edited, received, hidden, todoID});
}

bool KTTodo::save() { return SQLManager::sharedSQLManager().saveTodos({std::static_pointer_cast<KTTodo>(shared_from_this())}); }

std::string KTTodo::description() const {
  std::string text = platform::stringWithFormat("Todo GUID: %s, Hidden: %s ", todoID.c_str(), hidden ? "YES" : "NO");
  text += "\n" + (contentObject_ ? contentObject_->description() : std::string("(null)"));
  text += "\n" + (rankObject_ ? rankObject_->description() : std::string("(null)"));
  return text;
}

void KTTodo::deleteTodoItem() {
  hidden = true;
  saveFromClient();
}

bool KTTodo::saveFromClientNewObject() {
  auto& manager = SQLManager::sharedSQLManager();
  bool saved = false;
  bool framed = manager.openDBAndExecuteStatementsAllOrNothing(manager.appSQLPath(),
                                                   [&](Database& db) { saved = saveFromClientNewObjectOnDatabase(db); });
  return saved && framed;
}

bool KTTodo::saveFromClientNewObjectOnDatabase(Database& db) {
  const int64_t time = currentTimestamp();
  const std::string listId = todoListID.value_or("");
  // The item joins a list, so its counter is the list table's: a counter taken from the item table could
  // fall below the last uploaded one and the change would never be sent. For the same reason nothing is
  // written when that read fails.
  std::optional<int64_t> latest;
  if (!db.forFirstRow("SELECT MAX(received) FROM kestroval_todo_list", {},
                      [&](const ResultSet& rows) { latest = rows.longLongIntForColumnIndex(0); }) ||
      !latest)
    return false;
  const int64_t counter = *latest + 1;
  const int failures = db.failureCount();

  // Only the list row and its title: the save stamps the list and never needs its items.
  auto list = KTTodoList::readWithoutItemsWithID(db, listId);
  // A list that failed to read is not a missing list: making a new one would replace the stored one.
  if (db.failureCount() != failures) return false;
  bool saved = true;
  if (list) {
    list->edited = time;
    list->received = counter;
    saved = list->saveOnDatabase(db);
  } else {
    auto guide = InstalledGuides::guideForId(static_cast<int>(platform::parseLeadingInteger(listId)));
    list = KTTodoList::initWithInfo(
        {{"todo_list_id", listId},
         {"edited", time},
         {"received", counter},
         {"detail", {{"title", guide ? guide->name : std::string("Todo List")}, {"edited", time}, {"received", counter}}}});
    saved = list->saveOnDatabase(db);
    saved = list->detailObject()->saveOnDatabase(db) && saved;
  }
  parentObject = list;
  for (KTSyncObject* part : std::initializer_list<KTSyncObject*>{this, rankObject_.get(), contentObject_.get()}) {
    if (!part) continue;
    part->edited = time;
    part->received = counter;
    saved = part->saveOnDatabase(db) && saved;
  }
  return saved;
}

// ---- list

std::shared_ptr<KTTodoList> KTTodoList::initWithInfo() { return initWithInfo(platform::Value()); }

std::shared_ptr<KTTodoList> KTTodoList::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTTodoList> list(new KTTodoList(info));
  auto id = internal::optionalText(info, "todo_list_id");
  list->todoListID = id ? *id : platform::newUUIDString();
  list->hidden = platform::boolForKey(info, "hidden");
  if (hasPartDictionary(info, "detail")) list->setDetailObject(KTTodoListDetail::initWithInfo(withId(info["detail"], list->todoListID)));
  if (hasEntries(info, "todos") && info["todos"].is_array()) {
    std::vector<std::shared_ptr<KTTodo>> items;
    for (const auto& element : info["todos"]) {
      // Anything but a dictionary cannot become an item and is left out.
      if (element.is_object()) items.push_back(KTTodo::initWithInfo(withId(element, list->todoListID, "todo_list_id")));
    }
    list->setTodoItems(std::move(items));
  }
  return list;
}

platform::Value KTTodoList::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = platform::Value::object();
  info["todo_list_id"] = rows.stringForColumn("til_id").value_or("");
  readStamps(rows, "til_", info);
  info["hidden"] = rows.boolForColumn("til_hidden");
  info["detail"] = KTTodoListDetail::dictionaryFromResultSet(rows);
  return info;
}

void KTTodoList::setDetailObject(std::shared_ptr<KTTodoListDetail> detail) {
  detailObject_ = std::move(detail);
  if (detailObject_) detailObject_->parentObject = weak_from_this();
}

void KTTodoList::setTodoItems(std::vector<std::shared_ptr<KTTodo>> items) {
  todoItems_ = std::move(items);
  for (auto& item : todoItems_) {
    if (item) item->parentObject = weak_from_this();
  }
}

platform::Value KTTodoList::objectToDictionary() const {
  platform::Value info = {{"todo_list_id", todoListID}, {"edited", edited}, {"received", received}, {"hidden", hidden}};
  if (detailObject_) info["detail"] = detailObject_->objectToDictionary();
  if (!todoItems_.empty()) {
    platform::Value todos = platform::Value::array();
    for (const auto& item : todoItems_) todos.push_back(item->objectToDictionary());
    info["todos"] = std::move(todos);
  }
  return info;
}

bool KTTodoList::saveOnDatabase(Database& db) {
  return insertOrUpdate(db, "INSERT OR IGNORE INTO kestroval_todo_list (id, edited, received, hidden) VALUES (?, ?, ?, ?)",
                        {todoListID, edited, received, hidden},
                        "UPDATE kestroval_todo_list SET edited = ?, received = ?, hidden = ? WHERE id = ?",
                        {edited, received, hidden, todoListID});
}

bool KTTodoList::save() {
  return SQLManager::sharedSQLManager().saveTodoLists({std::static_pointer_cast<KTTodoList>(shared_from_this())});
}

std::string KTTodoList::description() const {
  return platform::stringWithFormat("TODO LIST ID: %s, TITLE: %s", todoListID.c_str(),
                                    detailObject_ ? detailObject_->title.c_str() : "(null)");
}

bool KTTodoList::saveFromClientNewObject() {
  auto& manager = SQLManager::sharedSQLManager();
  bool saved = false;
  bool framed = manager.openDBAndExecuteStatementsAllOrNothing(manager.appSQLPath(),
                                                   [&](Database& db) { saved = saveFromClientNewObjectOnDatabase(db); });
  return saved && framed;
}

bool KTTodoList::saveFromClientNewObjectOnDatabase(Database& db) {
  const int64_t time = currentTimestamp();
  auto latest = maxReceivedVersionNumberOnDatabase(db);
  if (!latest) return false;
  const int64_t counter = *latest + 1;
  bool saved = true;
  auto stampAndSave = [&](KTSyncObject* part) {
    if (!part) return;
    part->edited = time;
    part->received = counter;
    saved = part->saveOnDatabase(db) && saved;
  };
  stampAndSave(this);
  stampAndSave(detailObject_.get());
  for (auto& item : todoItems_) {
    stampAndSave(item.get());
    stampAndSave(item->rankObject().get());
    stampAndSave(item->contentObject().get());
  }
  return saved;
}

}  // namespace kestroval
