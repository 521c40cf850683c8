#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

#include "TwoDevicesFixture.h"
#include "SyncTestHelpers.h"
#include "platform/foundation/Sandbox.h"
#include "service/KTRemoteStore.h"

namespace {

using platform::Value;

// Both devices' to-do and my-schedule holdings, compared once they have synchronised.
class ConvergenceTest : public TwoDevicesFixture {
 protected:
  void settle() {
    fake.clearFaults();
    for (int round = 0; round < 2; ++round) {
      use(homeA);
      syncNow();
      use(homeB);
      syncNow();
    }
  }

  // Both devices' holdings after settling; they must be equal.
  synctest::Snapshot settledSnapshot() {
    settle();
    use(homeA);
    auto a = synctest::snapshot();
    use(homeB);
    auto b = synctest::snapshot();
    EXPECT_TRUE(a == b);
    return a;
  }
};

TEST_F(ConvergenceTest, OfflineEditsOnTwoDevicesConvergeWithNothingLost) {
  use(homeA);
  const std::string shared = synctest::addTodo("bread");
  syncNow();
  use(homeB);
  syncNow();
  ASSERT_EQ(synctest::snapshot().todos.count(shared), 1u);

  // Both offline: A renames the shared item and adds one; later B renames it again and adds its own.
  use(homeA);
  time.clock().advance(10);
  ASSERT_TRUE(synctest::retitleTodo(shared, "bread (A)"));
  const std::string fromA = synctest::addTodo("eggs");
  synctest::setScheduleItem(100, 1);
  use(homeB);
  time.clock().advance(10);
  ASSERT_TRUE(synctest::retitleTodo(shared, "bread (B)"));
  const std::string fromB = synctest::addTodo("tea");
  synctest::setScheduleItem(200, 2);

  // B reconnects first, then A: A's older rename must not win over B's newer one.
  use(homeB);
  syncNow();
  auto a = settledSnapshot();
  EXPECT_EQ(a.todos[shared], "bread (B)");
  EXPECT_EQ(a.todos[fromA], "eggs");
  EXPECT_EQ(a.todos[fromB], "tea");
  EXPECT_EQ(a.schedule, (std::map<int64_t, int>{{100, 1}, {200, 2}}));
}

// One down reply whose mark lies in the future: what the other device saves afterwards still arrives, for
// the to-dos and for the my-schedule items alike.
TEST_F(ConvergenceTest, AReplyMarkedInTheFutureHidesNothingFromTheNextSync) {
  use(homeA);
  const int64_t tenYears = int64_t{10} * 365 * 86400 * 1000;
  const std::string future = std::to_string(static_cast<int64_t>(time.clock().now() * 1000) + tenYears);
  for (const char* set : {"todolists", "tolvanescheduleitems"}) {
    auto fault = fakeservice::FakeFault::failing(std::string("/ua/v2/") + set + "/", 200,
                                                 R"({"objects": [], "meta": {"timestamp": )" + future + "}}", 1);
    fault.method = "GET";
    fake.addFault(fault);
  }
  syncNow();
  fake.clearFaults();

  use(homeB);
  time.clock().advance(10);
  const std::string fromB = synctest::addTodo("tea");
  synctest::setScheduleItem(300, 1);
  syncNow();

  use(homeA);
  syncNow();
  auto a = synctest::snapshot();
  EXPECT_EQ(a.todos[fromB], "tea");
  EXPECT_EQ(a.schedule, (std::map<int64_t, int>{{300, 1}}));
}

// The latest write of one record part wins on both sides: what each device should show once settled.
template <class V>
class LatestWrites {
 public:
  void write(const std::string& key, int64_t stamp, V value) {
    auto [it, added] = latest_.try_emplace(key, stamp, value);
    if (!added && stamp > it->second.first) it->second = {stamp, std::move(value)};
  }
  const std::map<std::string, std::pair<int64_t, V>>& all() const { return latest_; }

 private:
  std::map<std::string, std::pair<int64_t, V>> latest_;
};

// Random edits, deletes and syncs on two devices whose clocks disagree, with faults on the downloads and
// on the uploads (updates and deletes alike). Each armed fault must hit a request, and once the faults are
// off both devices hold what the latest write of every part says.
class RandomConvergenceTest : public ConvergenceTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  struct FaultKind {
    const char* name;
    enum Need { kNothing, kTodoChange, kScheduleChange, kDelete } need;
    std::optional<fakeservice::FakeFault> fault;
  };

  static fakeservice::FakeFault on(const char* method, fakeservice::FakeFault fault, const char* body = "") {
    fault.method = method;
    fault.bodyContains = body;
    return fault;
  }

  static std::vector<FaultKind> faultKinds() {
    using fakeservice::FakeFault;
    return {
        {"download fails", FaultKind::kNothing, on("GET", FakeFault::failing("/ua/v2/todolists/", 500, "{}", 1))},
        {"download dropped", FaultKind::kNothing, on("GET", FakeFault::dropping("/ua/v2/.*", 1))},
        {"download times out", FaultKind::kNothing, on("GET", FakeFault::delaying("/ua/v2/tolvanescheduleitems/", 0.6, 1))},
        {"to-do upload fails", FaultKind::kTodoChange, on("PATCH", FakeFault::failing("/ua/v2/todolists/", 500, "{}", 1))},
        {"to-do upload dropped", FaultKind::kTodoChange, on("PATCH", FakeFault::dropping("/ua/v2/todolists/", 1))},
        // The service stores it, but the device gives up first.
        {"to-do upload times out", FaultKind::kTodoChange, on("PATCH", FakeFault::delaying("/ua/v2/todolists/", 0.6, 1))},
        {"schedule upload fails", FaultKind::kScheduleChange,
         on("PATCH", FakeFault::failing("/ua/v2/tolvanescheduleitems/", 503, "", 1))},
        {"delete upload fails", FaultKind::kDelete, on("PATCH", FakeFault::failing("/ua/v2/.*", 500, "{}", 1), "\"hidden\":true")},
        {"no fault", FaultKind::kNothing, std::nullopt},
    };
  }

  // The devices' clocks: A's is right, B's runs ahead or behind by a part of a second up to three seconds.
  void at(int device) {
    use(homes[device]);
    time.clock().set(now + (device == 1 ? skew : 0.0));
    current = device;
  }
  int64_t stamp() const { return kestroval::KTSyncObject::currentTimestamp(); }

  void addTodo(const std::string& title) {
    const std::string id = synctest::addTodo(title);
    items.push_back(id);
    visible.write(id, stamp(), true);
    titles.write(id, stamp(), title);
  }
  bool retitleTodo(const std::string& id, const std::string& title) {
    if (!synctest::retitleTodo(id, title)) return false;  // the device may not have the item yet
    visible.write(id, stamp(), true);                        // the item is written with its content
    titles.write(id, stamp(), title);
    return true;
  }
  bool deleteTodo(const std::string& id) {
    if (!synctest::deleteTodo(id)) return false;
    visible.write(id, stamp(), false);
    return true;
  }
  void setScheduleItem(int64_t event, int status) {
    synctest::setScheduleItem(event, status);
    schedule.write(std::to_string(event), stamp(), status);
  }
  bool removeScheduleItem(int64_t event) {
    if (!synctest::removeScheduleItem(event)) return false;
    schedule.write(std::to_string(event), stamp(), 0);
    return true;
  }

  // One random edit on the current device; `need` picks an edit that the next upload must carry.
  bool edit(FaultKind::Need need, int step) {
    const std::string title = "title " + std::to_string(step);
    switch (need) {
      case FaultKind::kTodoChange:
        if (items.empty() || random() % 2 || !retitleTodo(items[random() % items.size()], title)) addTodo(title);
        return true;
      case FaultKind::kScheduleChange: setScheduleItem(1 + random() % 4, 1 + random() % 2); return true;
      case FaultKind::kDelete:
        if (!items.empty() && deleteTodo(items[random() % items.size()])) return true;
        return removeScheduleItem(1 + random() % 4);
      case FaultKind::kNothing: break;
    }
    switch (random() % 5) {
      case 0: addTodo("item " + std::to_string(step)); break;
      case 1: if (!items.empty()) retitleTodo(items[random() % items.size()], title); break;
      case 2: if (!items.empty()) deleteTodo(items[random() % items.size()]); break;
      case 3: setScheduleItem(1 + random() % 4, 1 + random() % 2); break;
      default: removeScheduleItem(1 + random() % 4); break;
    }
    return true;
  }

  synctest::Snapshot expected() const {
    synctest::Snapshot s;
    for (const auto& [id, shown] : visible.all()) {
      if (shown.second) s.todos[id] = titles.all().at(id).second;
    }
    for (const auto& [event, status] : schedule.all()) {
      if (status.second != 0) s.schedule[std::stoll(event)] = status.second;
    }
    return s;
  }

  std::mt19937 random{GetParam()};
  double now = 1.8e9;
  double skew = 0;
  int current = 0;
  std::filesystem::path homes[2];
  std::vector<std::string> items;
  LatestWrites<bool> visible;
  LatestWrites<std::string> titles;
  LatestWrites<int> schedule;  // 0: taken off the schedule
};

TEST_P(RandomConvergenceTest, EditsAndDeletesThroughFaultsAndSkewedClocksEndEqualOnBothSides) {
  homes[0] = homeA;
  homes[1] = homeB;
  skew = (static_cast<int>(random() % 6001) - 3000 + 0.5) / 1000.0;  // never a whole second: no equal stamps
  for (const auto& home : homes) {
    use(home);
    // Short time-outs, so that a slow reply becomes a timed-out request.
    for (const auto& manager : {data().todoSyncManager(), data().myScheduleItemManager()}) {
      dynamic_cast<kestroval::KTRemoteStore&>(manager->remoteNode()).setTimeoutInterval(0.3);
    }
  }
  const auto kinds = faultKinds();
  std::map<std::string, int> fired;
  for (int step = 0; step < 50; ++step) {
    now += 1 + random() % 5;
    at(random() % 2);
    if (random() % 2) {
      edit(FaultKind::kNothing, step);
      continue;
    }
    const FaultKind& kind = kinds[random() % kinds.size()];
    SCOPED_TRACE(testing::Message() << "step " << step << ": " << kind.name);
    fake.clearFaults();
    const bool armed = kind.fault && (kind.need == FaultKind::kNothing || edit(kind.need, step));
    if (armed) fake.addFault(*kind.fault);
    const size_t before = fake.faultsFired();
    syncNow();
    if (armed) {
      EXPECT_EQ(fake.faultsFired(), before + 1) << "the fault hit no request";
      ++fired[kind.name];
    }
  }
  settle();
  use(homeA);
  const auto a = synctest::snapshot();
  use(homeB);
  const auto b = synctest::snapshot();
  const auto want = expected();
  EXPECT_EQ(a.todos, want.todos);
  EXPECT_EQ(a.schedule, want.schedule);
  EXPECT_EQ(b.todos, want.todos);
  EXPECT_EQ(b.schedule, want.schedule);
  // The run met failed uploads, not only failed downloads.
  EXPECT_GT(fired["to-do upload fails"] + fired["to-do upload dropped"] + fired["schedule upload fails"] +
                fired["delete upload fails"],
            0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomConvergenceTest, ::testing::Values(20261214u, 7u, 31337u, 4242u));

}  // namespace
