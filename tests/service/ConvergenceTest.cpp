#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "SessionFixture.h"
#include "SyncTestHelpers.h"
#include "platform/foundation/Sandbox.h"
#include "service/KTRemoteStore.h"

namespace {

using platform::Value;

// Two devices signed in as one user, each with its own home (database, defaults, keychain); the test
// switches between them as the user picks up one or the other.
class ConvergenceTest : public SessionFixture {
 protected:
  void SetUp() override {
    platform::Sandbox::setHome(sandbox.home());
    SessionFixture::SetUp();
    homeA = sandbox.home();
    signIn();
    homeB = other.home();
    use(homeB);
    ASSERT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    signIn();
    use(homeA);
  }

  void use(const std::filesystem::path& home) {
    waitForSync();
    platform::Sandbox::setHome(home);
    session().clearMemoryCaches();
  }

  // One full exchange of the current device: down then up for both sets.
  void syncNow() {
    data().syncUserData();
    waitForSync();
  }

  void settle() {
    fake.clearFaults();
    for (int round = 0; round < 2; ++round) {
      use(homeA);
      syncNow();
      use(homeB);
      syncNow();
    }
  }

  support::TempSandbox other;  // made after the fixture's own home, so it is switched back explicitly
  std::filesystem::path homeA, homeB;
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
  settle();

  use(homeA);
  auto a = synctest::snapshot();
  use(homeB);
  auto b = synctest::snapshot();
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.todos[shared], "bread (B)");
  EXPECT_EQ(a.todos[fromA], "eggs");
  EXPECT_EQ(a.todos[fromB], "tea");
  EXPECT_EQ(a.schedule, (std::map<int64_t, int>{{100, 1}, {200, 2}}));
}

TEST_F(ConvergenceTest, RandomEditsThroughFaultsEndEqualOnBothSides) {
  std::mt19937 random(20261214);
  std::map<std::string, std::string> expected;  // item -> title of its latest edit
  std::map<int64_t, int> expectedSchedule;
  std::vector<std::string> items;
  const std::filesystem::path homes[] = {homeA, homeB};
  // Short time-outs, so that a slow reply becomes a timed-out request.
  for (const auto& manager : {data().todoSyncManager(), data().myScheduleItemManager()}) {
    dynamic_cast<kestroval::KTRemoteStore&>(manager->remoteNode()).setTimeoutInterval(0.3);
  }
  for (int step = 0; step < 60; ++step) {
    use(homes[random() % 2]);
    time.clock().advance(1 + random() % 5);
    const int action = random() % 6;
    if (action == 0 || items.empty()) {
      std::string title = "item " + std::to_string(step);
      items.push_back(synctest::addTodo(title));
      expected[items.back()] = title;
    } else if (action == 1 || action == 2) {
      const std::string& id = items[random() % items.size()];
      std::string title = "title " + std::to_string(step);
      if (synctest::retitleTodo(id, title)) expected[id] = title;  // the device may not have the item yet
    } else if (action == 3) {
      const int64_t event = 1 + random() % 4;
      const int status = 1 + random() % 2;
      synctest::setScheduleItem(event, status);
      expectedSchedule[event] = status;
    } else {
      fake.clearFaults();
      switch (random() % 6) {
        case 0: fake.addFault(fakeservice::FakeFault::dropping("/ua/v2/.*", 1)); break;
        case 1: fake.addFault(fakeservice::FakeFault::failing("/ua/v2/.*", 500, "{}", 2)); break;
        case 2: fake.addFault(fakeservice::FakeFault::failing("/ua/v2/tolvanescheduleitems/", 503, "", 1)); break;
        case 3: fake.addFault(fakeservice::FakeFault::delaying("/ua/v2/todolists/", 0.05, 1)); break;
        case 4: fake.addFault(fakeservice::FakeFault::delaying("/ua/v2/.*", 0.6, 1)); break;  // times out
        default: break;
      }
      syncNow();
    }
  }
  settle();
  use(homeA);
  auto a = synctest::snapshot();
  use(homeB);
  auto b = synctest::snapshot();
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.todos, expected);
  EXPECT_EQ(a.schedule, expectedSchedule);
}

}  // namespace
