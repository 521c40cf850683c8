#include "service/KTSyncManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "service/KTAdditions.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

using platform::Value;

std::shared_ptr<KTSyncManager> KTSyncManager::initWithStatusLocalNodeRemoteNodeIdentifier(
    std::shared_ptr<KTSyncStatus> status, std::shared_ptr<KTSyncNode> localNode,
    std::shared_ptr<KTSyncNode> remoteNode, std::string identifier) {
  std::shared_ptr<KTSyncManager> manager(new KTSyncManager());
  manager->status_ = std::move(status);
  manager->localNode_ = std::move(localNode);
  manager->remoteNode_ = std::move(remoteNode);
  manager->identifier_ = std::move(identifier);
  // One task at a time: an up task and a down task of one set must not interleave their marks.
  manager->queue_.setMaxConcurrentOperationCount(1);
  std::weak_ptr<KTSyncManager> weak = manager;
  auto& center = platform::NotificationCenter::defaultCenter();
  manager->observers_.push_back(
      center.addObserver(manager->syncUpSuccessInUpDownFlowNotificationName(), nullptr, [weak](auto&) {
        if (auto self = weak.lock()) self->syncUpSuccessful();
      }));
  manager->observers_.push_back(
      center.addObserver(manager->syncDownSuccessInUpDownFlowNotificationName(), nullptr, [weak](auto&) {
        if (auto self = weak.lock()) self->syncDownSuccessful();
      }));
  return manager;
}

KTSyncManager::~KTSyncManager() {
  observers_.clear();
  queue_.cancelAllOperations();
}

namespace {

// Notification names are joined by "-" to the manager's identifier ("SyncUpSuccess-Todo").
std::string joinedName(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (auto part : parts) {
    if (!name.empty()) name += '-';
    name.append(part);
  }
  return name;
}

}  // namespace

std::string KTSyncManager::syncUpSuccessNotificationName() const {
  return joinedName({kKTSyncUpSuccess, identifier_});
}
std::string KTSyncManager::syncDownSuccessNotificationName() const {
  return joinedName({kKTSyncDownSuccess, identifier_});
}
std::string KTSyncManager::syncUpDownSuccessNotificationName() const {
  return joinedName({kKTSyncUpDownSuccess, identifier_});
}
std::string KTSyncManager::syncUpSuccessInUpDownFlowNotificationName() const {
  return joinedName({kKTSyncUpSuccess, kKTSyncUpDownSuccess, identifier_});
}
std::string KTSyncManager::syncDownSuccessInUpDownFlowNotificationName() const {
  return joinedName({kKTSyncDownSuccess, kKTSyncUpDownSuccess, identifier_});
}

void KTSyncManager::syncUp() { syncUpWithNotificationName(syncUpSuccessNotificationName()); }
void KTSyncManager::syncDown() { syncDownWithNotificationName(syncDownSuccessNotificationName()); }
void KTSyncManager::syncUpDown() { syncUpWithNotificationName(syncUpSuccessInUpDownFlowNotificationName()); }
void KTSyncManager::syncUpWithNotificationName(const std::string& name) { queueTask(true, name); }
void KTSyncManager::syncDownWithNotificationName(const std::string& name) { queueTask(false, name); }

bool KTSyncManager::shouldSync() const { return KTUserSessionManager::sharedManager().doesUserExist(); }

void KTSyncManager::resetSyncStatus() {
  {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  status_->setSyncedDown(0);
  status_->setSyncedUp(0);
}

void KTSyncManager::queueTask(bool up, const std::string& notificationName) {
  if (!shouldSync()) return;
  const std::string key = (up ? "up:" : "down:") + notificationName;
  {
    std::lock_guard lock(mutex_);
    if (!waiting_.insert(key).second) return;  // the same task is already waiting: it will do this work
  }
  std::weak_ptr<KTSyncManager> weak = weak_from_this();
  queue_.addOperationWithBlock([weak, up, key, notificationName] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      self->waiting_.erase(key);
    }
    if (up) {
      self->syncUpTask(notificationName);
    } else {
      self->syncDownTask(notificationName);
    }
  });
}

bool KTSyncManager::stillCurrent(uint64_t generation) const {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return false;
  }
  return shouldSync();
}

bool KTSyncManager::syncUpTask(const std::string& notificationName) {
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    generation = generation_;
  }
  std::optional<Value> changes = localNode_->changesSince(status_->syncedUp());
  if (!changes || !changes->is_object()) return false;
  Value objects = changes->value(kKTChangedObjectsKey, Value::array());
  if (!remoteNode_->saveChanges(objects)) return false;
  if (!stillCurrent(generation)) return false;
  status_->setSyncedUp(platform::integerForKey(*changes, kKTLocalNodeLastSyncedKey));
  postOnMain(notificationName);
  return true;
}

bool KTSyncManager::syncDownTask(const std::string& notificationName) {
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    generation = generation_;
  }
  // The device's own time when it asked, in the service's unit: the bound of any mark a reply may set.
  const int64_t askedAt = static_cast<int64_t>(std::llround(platform::Clock::currentTime() * 1000));
  std::optional<Value> reply = remoteNode_->changesSince(askableDownMark(status_->syncedDown(), askedAt));
  if (!reply || !reply->is_object()) return false;
  Value cleaned = dictionaryByRemovingNulls(*reply);
  if (cleaned.empty()) return false;
  // A reply that arrives after the user signed out belongs to nobody on this device any more.
  if (!stillCurrent(generation)) return false;
  if (!localNode_->saveChanges(cleaned.value(kKTChangedObjectsKey, Value::array()))) return false;
  int64_t timestamp = 0;
  if (cleaned.contains("meta") && cleaned["meta"].is_object()) timestamp = platform::integerForKey(cleaned["meta"], "timestamp");
  if (!stillCurrent(generation)) return false;
  status_->setSyncedDown(acceptedDownMark(timestamp, status_->syncedDown(), askedAt));
  postOnMain(notificationName);
  return true;
}

// The down mark is the service's own stamp, never one of the device's clock: only a reply sets it. A reply
// can still be wrong; a mark later than the device's time when it asked would hide for good whatever other
// devices save before the service's clock reaches it. Such a mark is not taken: the mark stays, and the
// next sync asks again from there. Asking from a mark too early only brings records again, and a record
// is stored once per id with its newer edit kept, so nothing is lost either way.
int64_t KTSyncManager::acceptedDownMark(int64_t replyMark, int64_t currentMark, int64_t askedAt) {
  return replyMark > askedAt ? currentMark : replyMark;
}

// A stored mark later than the device's time (kept from before this rule) asks for everything once.
int64_t KTSyncManager::askableDownMark(int64_t storedMark, int64_t now) { return storedMark > now ? 0 : storedMark; }

void KTSyncManager::syncUpSuccessful() { syncDownWithNotificationName(syncDownSuccessInUpDownFlowNotificationName()); }

// Posted through the main queue, so that every observer of the down notification hears it first.
void KTSyncManager::syncDownSuccessful() { postOnMain(syncUpDownSuccessNotificationName()); }

void KTSyncManager::waitUntilAllTasksAreFinished() { queue_.waitUntilAllOperationsAreFinished(); }

void KTSyncManager::postOnMain(const std::string& name) {
  platform::dispatchMain([name] { platform::NotificationCenter::defaultCenter().post(name); });
}

}  // namespace kestroval
