#include "service/KTUserDataSync.h"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/foundation/SharedSlot.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTSyncRemoteStores.h"
#include "service/KTSyncStatusStore.h"
#include "service/KTTodoListLocalStore.h"
#include "service/KTUserActions.h"
#include "service/KTUserStore.h"

namespace kestroval {

namespace {
constexpr double kSyncInterval = 60;
constexpr double kUserTimerInterval = 120;

std::shared_ptr<KTSyncManager> makeManager(const char* identifier, std::shared_ptr<KTSyncNode> local,
                                           std::shared_ptr<KTSyncNode> remote) {
  return KTSyncManager::initWithStatusLocalNodeRemoteNodeIdentifier(std::make_shared<KTSyncStatusStore>(identifier),
                                                                    std::move(local), std::move(remote), identifier);
}
}  // namespace

KTUserDataSync& KTUserDataSync::shared() {
  static platform::SharedSlot<KTUserDataSync> slot(
      [] { return std::shared_ptr<KTUserDataSync>(new KTUserDataSync()); });
  return slot.get();
}

std::shared_ptr<KTSyncManager> KTUserDataSync::todoSyncManager() {
  if (!todo_) {
    todo_ = makeManager(kKTSyncTodoIdentifier, std::make_shared<KTTodoListLocalStore>(),
                        std::make_shared<KTTodoListRemoteStore>());
  }
  return todo_;
}

std::shared_ptr<KTSyncManager> KTUserDataSync::myScheduleItemManager() {
  if (!mySchedule_) {
    mySchedule_ = makeManager(kKTSyncMyScheduleItemIdentifier, std::make_shared<KTMyScheduleItemLocalStore>(),
                              std::make_shared<KTMyScheduleItemRemoteStore>());
  }
  return mySchedule_;
}

void KTUserDataSync::syncUserData() {
  syncDownUserData();
  syncUpUserData();
}

void KTUserDataSync::syncUpUserData() {
  todoSyncManager()->syncUp();
  myScheduleItemManager()->syncUp();
}

void KTUserDataSync::syncDownUserData() {
  todoSyncManager()->syncDown();
  myScheduleItemManager()->syncDown();
}

void KTUserDataSync::beginSyncTimer() {
  if (isSyncTimerValid()) return;
  syncTimer_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kSyncInterval, true,
                                                 [](platform::Timer&) { KTUserDataSync::shared().syncUserData(); });
}

void KTUserDataSync::cancelSyncTimer() {
  if (syncTimer_) syncTimer_->invalidate();
  syncTimer_.reset();
}

void KTUserDataSync::beginUserTimers() {
  auto& actions = KTUserActions::sharedActions();
  actions.setRetryInterval(kUserTimerInterval);
  actions.beginNetworkRetryTimer();
  auto& store = KTUserStore::sharedStore();
  store.getUserConnectionsCompletion(platform::Value(), nullptr);
  store.setRefreshInterval(kUserTimerInterval);
  store.beginRefreshDataTimer();
}

void KTUserDataSync::cancelUserTimers() {
  KTUserActions::sharedActions().invalidateTimer();
  KTUserStore::sharedStore().invalidateTimer();
}

void KTUserDataSync::endSyncsWithin(double seconds) {
  cancelSyncTimer();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // Offline, the service's queue holds a sync's request unsent, and the sync waits for it without touching
  // anything: there is nothing to wait for.
  auto& client = KTSyncHTTPClient::sharedClient();
  for (const auto& manager : {todo_, mySchedule_}) {
    while (manager && manager->syncTaskQueue().operationCount() > 0 && !client.operationQueue().isSuspended() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void KTUserDataSync::resetSyncStatus() {
  todoSyncManager()->resetSyncStatus();
  myScheduleItemManager()->resetSyncStatus();
}

std::vector<platform::URLRequest> KTUserDataSync::pendingChangeRequests(const std::string& token) {
  std::vector<platform::URLRequest> requests;
  if (token.empty()) return requests;
  for (const auto& manager : {todoSyncManager(), myScheduleItemManager()}) {
    auto* remote = dynamic_cast<KTRemoteStore*>(&manager->remoteNode());
    if (!remote || !remote->serviceClient().isNetworkReachable()) continue;
    auto changes = manager->localNode().changesSince(manager->status().syncedUp());
    if (!changes || !changes->is_object()) continue;
    platform::Value objects = changes->value(kKTChangedObjectsKey, platform::Value::array());
    if (objects.empty()) continue;
    auto request = remote->saveChangesRequest(objects);
    request.setValueForHTTPHeaderField(token, "Authorization");
    requests.push_back(std::move(request));
  }
  return requests;
}

}  // namespace kestroval
