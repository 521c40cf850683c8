#include "data/KTSyncObject.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "platform/foundation/Clock.h"

namespace kestroval {

KTSyncObject::KTSyncObject(const platform::Value& info) {
  edited = platform::integerForKey(info, "edited");
  received = platform::integerForKey(info, "received");
}

int64_t KTSyncObject::currentTimestamp() {
  return static_cast<int64_t>(std::llround(platform::Clock::currentTime() * 1000.0));
}

std::shared_ptr<const KTSyncObject> KTSyncObject::root() const {
  std::shared_ptr<const KTSyncObject> node = shared_from_this();
  while (auto parent = node->parentObject.lock()) node = parent;
  return node;
}

std::optional<int64_t> KTSyncObject::maxReceivedVersionNumberOnDatabase(Database& db) const {
  int64_t counter = 0;
  if (!db.forFirstRow("SELECT MAX(received) AS max_received FROM " + root()->identifier(), {},
                      [&](const ResultSet& rows) { counter = rows.longLongIntForColumnIndex(0); }))
    return std::nullopt;
  return counter;
}

int64_t KTSyncObject::maxReceivedVersionNumber() const {
  return SQLManager::sharedSQLManager().getMaxReceivedVersionFrom(root()->identifier());
}

void KTSyncObject::setEditedAndReceivedValues(int64_t timestamp) {
  edited = timestamp;
  received = maxReceivedVersionNumber() + 1;
}

void KTSyncObject::stampChain(int64_t timestamp, int64_t counter) {
  for (KTSyncObject* node = this; node;) {
    node->edited = timestamp;
    node->received = counter;
    auto parent = node->parentObject.lock();
    node = parent.get();  // owners outlive this call: the caller holds the chain
  }
}

bool KTSyncObject::saveChainOnDatabase(Database& db) {
  std::vector<std::shared_ptr<KTSyncObject>> chain;
  for (auto node = shared_from_this(); node; node = node->parentObject.lock()) chain.push_back(node);
  bool ok = true;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) ok = (*it)->saveOnDatabase(db) && ok;
  return ok;
}

bool KTSyncObject::saveFromClientWithTimestampOnDatabase(int64_t timestamp, Database& db) {
  auto counter = maxReceivedVersionNumberOnDatabase(db);
  if (!counter) return false;
  stampChain(timestamp, *counter + 1);
  return saveChainOnDatabase(db);
}

bool KTSyncObject::saveFromClientWithTimestamp(int64_t timestamp) {
  auto& manager = SQLManager::sharedSQLManager();
  bool saved = false;
  bool framed = manager.openDBAndExecuteStatementsAllOrNothing(
      manager.appSQLPath(), [&](Database& db) { saved = saveFromClientWithTimestampOnDatabase(timestamp, db); });
  return saved && framed;
}

bool KTSyncObject::saveFromClient() { return saveFromClientWithTimestamp(currentTimestamp()); }

int64_t KTSyncObject::storedStamp(const char* column) const {
  int64_t value = 0;
  auto& manager = SQLManager::sharedSQLManager();
  (void)manager.openDBAndSelectStatements(manager.appSQLPath(), [&](Database& db) {
    (void)db.forFirstRow(std::string("SELECT ") + column + " FROM " + identifier() + " WHERE " + rowCondition(),
                         rowConditionArguments(), [&](const ResultSet& rows) { value = rows.longLongIntForColumnIndex(0); });
  });
  return value;
}

int64_t KTSyncObject::editedTimestampFromDB() const { return storedStamp("edited"); }

void KTSyncObject::setReceivedVersion() { received = storedStamp("received"); }

std::optional<bool> KTSyncObject::takeIfNewerOnDatabase(Database& db) {
  auto rows = db.executeQuery("SELECT edited, received FROM " + identifier() + " WHERE " + rowCondition(),
                              rowConditionArguments());
  if (!rows) return std::nullopt;
  int64_t storedEdited = 0;
  int64_t storedReceived = 0;
  if (rows->next()) {
    storedEdited = rows->longLongIntForColumnIndex(0);
    storedReceived = rows->longLongIntForColumnIndex(1);
  } else if (!rows->succeeded()) {
    return std::nullopt;
  }
  if (edited <= storedEdited) return false;
  received = storedReceived;
  return true;
}

}  // namespace kestroval
