// The two local sync nodes over the application database.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/Database.h"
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

// Incoming records compared with their stored rows and written, all on one connection inside one exclusive
// transaction. A local edit saved meanwhile waits for the commit and then wins; read on other connections,
// it could land between the comparison and the write and be overwritten by the older row.
class IncomingBatch {
 public:
  explicit IncomingBatch(Database& db) : db_(db) {}

  // An incoming part is kept only when it is newer than the stored row; it keeps the device's own counter,
  // so that it never counts as a local change to send back.
  bool isNewer(KTSyncObject& record) {
    std::optional<bool> newer = record.takeIfNewerOnDatabase(db_);
    if (!newer) ok_ = false;
    return newer.value_or(false);
  }
  void write(KTSyncObject& record) {
    if (!record.saveOnDatabase(db_)) ok_ = false;
  }
  void takeIfNewer(KTSyncObject* record) {
    if (record && isNewer(*record)) write(*record);
  }
  bool ok() const { return ok_; }

  // Runs the work in one transaction, kept only when every comparison and write succeeded.
  template <class Work>
  static bool run(Work work) {
    bool ok = false;
    auto& sql = SQLManager::sharedSQLManager();
    const bool framed = sql.openDBAndExecuteStatementsAllOrNothing(sql.appSQLPath(), [&](Database& db) {
      IncomingBatch batch(db);
      work(batch);
      ok = batch.ok();
    });
    return ok && framed;
  }

 private:
  Database& db_;
  bool ok_ = true;
};

// The wire forms of the records changed after the mark, with the mark to store once they are accepted.
// The counter is read first: a change saved while the records are read gets a higher counter and goes next
// time. A record that may not be sent yet holds the mark below its counter, so that it goes once it can.
template <class Read, class Sendable>
std::optional<Value> changesAfter(const char* rootTable, Read read, Sendable sendable) {
  int64_t lastSynced = SQLManager::sharedSQLManager().getMaxReceivedVersionFrom(rootTable);
  auto records = read();
  Value objects = Value::array();
  for (const auto& record : records) {
    if (sendable(*record)) {
      objects.push_back(record->objectToDictionary());
    } else {
      lastSynced = std::min(lastSynced, record->received - 1);
    }
  }
  if (objects.empty()) return std::nullopt;
  return Value{{kKTChangedObjectsKey, objects}, {kKTLocalNodeLastSyncedKey, lastSynced}};
}

}  // namespace

std::optional<Value> KTTodoListLocalStore::changesSince(int64_t mark) {
  return changesAfter(
      KTTodoList::kIdentifier, [mark] { return SQLManager::sharedSQLManager().getTodoListsModifiedSince(mark); },
      [](const KTTodoList&) { return true; });
}

bool KTTodoListLocalStore::saveChanges(const Value& records) {
  if (!records.is_array() || records.empty()) return true;
  return IncomingBatch::run([&](IncomingBatch& batch) {
    for (const Value& record : records) {
      if (!record.is_object()) continue;
      // Each part on its own, owners before their parts.
      auto list = KTTodoList::initWithInfo(record);
      batch.takeIfNewer(list.get());
      batch.takeIfNewer(list->detailObject().get());
      for (const auto& todo : list->todoItems()) {
        batch.takeIfNewer(todo.get());
        batch.takeIfNewer(todo->contentObject().get());
        batch.takeIfNewer(todo->rankObject().get());
      }
    }
  });
}

// Items without a product identifier are not sent until they have one.
std::optional<Value> KTMyScheduleItemLocalStore::changesSince(int64_t mark) {
  return changesAfter(
      KTMyScheduleItem::kIdentifier, [mark] { return SQLManager::sharedSQLManager().getMyScheduleItemsModifiedSince(mark); },
      [](const KTMyScheduleItem& item) { return item.productIdentifier.has_value(); });
}

bool KTMyScheduleItemLocalStore::saveChanges(const Value& records) {
  if (!records.is_array() || records.empty()) return true;
  std::vector<std::shared_ptr<KTMyScheduleItem>> reminders;
  const bool ok = IncomingBatch::run([&](IncomingBatch& batch) {
    for (const Value& record : records) {
      if (!record.is_object()) continue;
      auto item = KTMyScheduleItem::initWithInfo(record);
      if (!batch.isNewer(*item)) continue;
      if (item->guideID) {
        if (auto guide = InstalledGuides::guideForId(static_cast<int>(*item->guideID))) {
          item->setProductIdentifier(guide->productIdentifier);
          reminders.push_back(item);
        }
      }
      batch.write(*item);
    }
  });
  // Reminders are set once the rows are stored, outside the transaction.
  if (auto reschedule = KTSessionShell::shared().setLocalNotification) {
    for (const auto& item : reminders) reschedule(*item);
  }
  return ok;
}

}  // namespace kestroval
