// Down sync and up sync of 5,000 to-do items and of 5,000 my-schedule items between the application
// database and the fake service on 127.0.0.1, through the same sync nodes the sync managers use: the
// request, the JSON on both sides, the service's merge and the database reads and writes. Each direction
// should take well under a second.
#include <benchmark/benchmark.h>

#include "RatioReport.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data/AppDatabase.h"
#include "data/InstalledGuides.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/Reachability.h"
#include "service/KTHTTPClient.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTSyncRemoteStores.h"
#include "service/KTTodoListLocalStore.h"
#include "support/TempSandbox.h"

namespace {

using platform::Value;

constexpr int kItems = 5000;
constexpr const char* kToken = "bench-session";

struct SyncBench {
  support::TempSandbox sandbox;
  fakeservice::FakeService fake;
  std::unique_ptr<kestroval::KTSyncHTTPClient> client;

  SyncBench() {
    platform::RunLoop::makeCurrentThreadMain();
    if (!fake.start()) throw std::runtime_error("the fake service did not start");
    fake.addSessionToken(kToken);
    kestroval::KTHTTPClient::setSessionTokenProvider([] { return std::optional<std::string>(kToken); });
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    client = std::make_unique<kestroval::KTSyncHTTPClient>(fake.baseURL());
    if (!kestroval::AppDatabase::prepare()) throw std::runtime_error("no application database");
    kestroval::InstalledGuides::setLookup([](int id) -> std::optional<kestroval::InstalledGuide> {
      return kestroval::InstalledGuide{id, "Guide", "guide" + std::to_string(id)};
    });
  }

  // kItems local changes of each kind, as the screens would have saved them.
  void fillLocal() {
    auto& sql = kestroval::SQLManager::sharedSQLManager();
    sql.clearTodos();
    sql.clearMyScheduleItems();
    Value todos = Value::array();
    for (int i = 0; i < kItems; ++i) {
      todos.push_back({{"id", "item-" + std::to_string(i)},
                       {"content", {{"title", "Visit stand " + std::to_string(i)}, {"completed", i % 3 == 0}}},
                       {"rank", {{"rank", i}}}});
    }
    kestroval::KTTodoList::initWithInfo({{"todo_list_id", "42"}, {"detail", {{"title", "Guide 42"}}}, {"todos", todos}})
        ->saveFromClientNewObject();
    std::vector<std::shared_ptr<kestroval::KTMyScheduleItem>> items;
    for (int i = 1; i <= kItems; ++i) {
      items.push_back(kestroval::KTMyScheduleItem::initWithInfo(
          {{"event_id", i}, {"guide_id", 42}, {"product_identifier", "guide42"}, {"status", 1}, {"prior", 600000},
           {"edited", 1'800'000'000'000 + i}, {"received", 1}}));
    }
    sql.saveMyScheduleItems(items);
  }
};

SyncBench& bench() {
  static SyncBench b;
  return b;
}

// One direction per run: up sends every local change to an empty service; down fetches everything the
// service holds into an empty database, as a new device does.
template <class Local, class Remote>
void sync(benchmark::State& state, bool up) {
  SyncBench& b = bench();
  b.fillLocal();
  Local local;
  Remote remote(*b.client);
  auto upload = [&] {
    auto changes = local.changesSince(0);
    return changes && remote.saveChanges((*changes)["objects"]);
  };
  auto download = [&] {
    auto reply = remote.changesSince(0);
    return reply && local.saveChanges((*reply)["objects"]);
  };
  b.fake.setState("sync", Value::object());
  if (!up && !upload()) state.SkipWithError("the service could not be filled");
  for (auto _ : state) {
    state.PauseTiming();
    if (up) {
      b.fake.setState("sync", Value::object());
    } else {
      kestroval::SQLManager::sharedSQLManager().clearTodos();
      kestroval::SQLManager::sharedSQLManager().clearMyScheduleItems();
    }
    state.ResumeTiming();
    if (!(up ? upload() : download())) {
      state.SkipWithError("the sync failed");
      break;
    }
  }
  b.fake.clearRequests();
}

void BM_UpSyncTodos(benchmark::State& state) {
  sync<kestroval::KTTodoListLocalStore, kestroval::KTTodoListRemoteStore>(state, true);
}
void BM_DownSyncTodos(benchmark::State& state) {
  sync<kestroval::KTTodoListLocalStore, kestroval::KTTodoListRemoteStore>(state, false);
}
void BM_UpSyncMyScheduleItems(benchmark::State& state) {
  sync<kestroval::KTMyScheduleItemLocalStore, kestroval::KTMyScheduleItemRemoteStore>(state, true);
}
void BM_DownSyncMyScheduleItems(benchmark::State& state) {
  sync<kestroval::KTMyScheduleItemLocalStore, kestroval::KTMyScheduleItemRemoteStore>(state, false);
}
BENCHMARK(BM_DownSyncTodos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpSyncTodos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownSyncMyScheduleItems)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpSyncMyScheduleItems)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithoutBareTwin(
      argc, argv,
      "a sync is the service's merge, the JSON and the database together with no bare program doing the same; "
      "the figure is held to its budget (each direction well under a second, a 5,000-item down sync under 500 ms)");
}
