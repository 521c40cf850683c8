// The two local sync nodes over the application database.
#include <nlohmann/json.hpp>

#include "data/InstalledGuides.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSessionShell.h"
#include "service/KTTodoListLocalStore.h"

namespace kestroval {

using platform::Value;

namespace {

// An incoming part is kept only when it is newer than the stored row; it keeps the device's own counter,
// so that it never counts as a local change to send back.
bool takeIfNewer(KTSyncObject& record) {
  if (record.edited <= record.editedTimestampFromDB()) return false;
  record.setReceivedVersion();
  return true;
}

}  // namespace

std::optional<Value> KTTodoListLocalStore::changesSince(int64_t mark) {
  auto& sql = SQLManager::sharedSQLManager();
  // Read the counter first: a change saved while the lists are read gets a higher counter and goes next time.
  const int64_t lastSynced = sql.getMaxReceivedVersionFrom(KTTodoList::kIdentifier);
  auto lists = sql.getTodoListsModifiedSince(mark);
  if (lists.empty()) return std::nullopt;
  Value objects = Value::array();
  for (const auto& list : lists) objects.push_back(list->objectToDictionary());
  return Value{{kKTChangedObjectsKey, objects}, {kKTLocalNodeLastSyncedKey, lastSynced}};
}

bool KTTodoListLocalStore::saveChanges(const Value& records) {
  std::vector<std::shared_ptr<KTTodoList>> lists;
  std::vector<std::shared_ptr<KTTodoListDetail>> details;
  std::vector<std::shared_ptr<KTTodo>> todos;
  std::vector<std::shared_ptr<KTTodoRank>> ranks;
  std::vector<std::shared_ptr<KTTodoContent>> contents;
  std::vector<std::shared_ptr<KTTodoList>> keepAlive;
  if (records.is_array()) {
    for (const Value& record : records) {
      if (!record.is_object()) continue;
      auto list = KTTodoList::initWithInfo(record);
      keepAlive.push_back(list);
      if (takeIfNewer(*list)) lists.push_back(list);
      if (const auto& detail = list->detailObject(); detail && takeIfNewer(*detail)) details.push_back(detail);
      for (const auto& todo : list->todoItems()) {
        if (takeIfNewer(*todo)) todos.push_back(todo);
        if (const auto& rank = todo->rankObject(); rank && takeIfNewer(*rank)) ranks.push_back(rank);
        if (const auto& content = todo->contentObject(); content && takeIfNewer(*content)) contents.push_back(content);
      }
    }
  }
  auto& sql = SQLManager::sharedSQLManager();
  return sql.saveTodoLists(lists) && sql.saveTodoListDetails(details) && sql.saveTodos(todos) &&
         sql.saveTodoContents(contents) && sql.saveTodoRanks(ranks);
}

std::optional<Value> KTMyScheduleItemLocalStore::changesSince(int64_t mark) {
  auto& sql = SQLManager::sharedSQLManager();
  const int64_t lastSynced = sql.getMaxReceivedVersionFrom(KTMyScheduleItem::kIdentifier);
  auto items = sql.getMyScheduleItemsModifiedSince(mark);
  if (items.empty()) return std::nullopt;
  Value objects = Value::array();
  for (const auto& item : items) {
    if (item->productIdentifier) objects.push_back(item->objectToDictionary());
  }
  return Value{{kKTChangedObjectsKey, objects}, {kKTLocalNodeLastSyncedKey, lastSynced}};
}

bool KTMyScheduleItemLocalStore::saveChanges(const Value& records) {
  std::vector<std::shared_ptr<KTMyScheduleItem>> taken;
  if (records.is_array()) {
    for (const Value& record : records) {
      if (!record.is_object()) continue;
      auto item = KTMyScheduleItem::initWithInfo(record);
      if (!takeIfNewer(*item)) continue;
      taken.push_back(item);
      if (!item->guideID) continue;
      if (auto guide = InstalledGuides::guideForId(static_cast<int>(*item->guideID))) {
        item->setProductIdentifier(guide->productIdentifier);
        if (auto reschedule = KTSessionShell::shared().setLocalNotification) reschedule(*item);
      }
    }
  }
  return SQLManager::sharedSQLManager().saveMyScheduleItems(taken);
}

}  // namespace kestroval
