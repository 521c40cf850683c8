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

// The wire forms of the records changed after the mark, with the root table's largest counter. The counter
// is read first: a change saved while the records are read gets a higher counter and goes next time.
template <class Read, class Keep>
std::optional<Value> changesAfter(const char* rootTable, Read read, Keep keep) {
  const int64_t lastSynced = SQLManager::sharedSQLManager().getMaxReceivedVersionFrom(rootTable);
  auto records = read();
  if (records.empty()) return std::nullopt;
  Value objects = Value::array();
  for (const auto& record : records) {
    if (keep(*record)) objects.push_back(record->objectToDictionary());
  }
  return Value{{kKTChangedObjectsKey, objects}, {kKTLocalNodeLastSyncedKey, lastSynced}};
}

}  // namespace

std::optional<Value> KTTodoListLocalStore::changesSince(int64_t mark) {
  return changesAfter(
      KTTodoList::kIdentifier, [mark] { return SQLManager::sharedSQLManager().getTodoListsModifiedSince(mark); },
      [](const KTTodoList&) { return true; });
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

// Items without a product identifier are not sent, but the mark still moves past them.
std::optional<Value> KTMyScheduleItemLocalStore::changesSince(int64_t mark) {
  return changesAfter(
      KTMyScheduleItem::kIdentifier, [mark] { return SQLManager::sharedSQLManager().getMyScheduleItemsModifiedSince(mark); },
      [](const KTMyScheduleItem& item) { return item.productIdentifier.has_value(); });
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
