#include "platform/system/Reachability.h"

#include "platform/foundation/NotificationCenter.h"

using platform::NetworkStatus;
using platform::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Reachability::setSimulatedStatusForHost("service.test", std::nullopt);
    Reachability::setSimulatedStatusForHost("media.test", std::nullopt);
    Reachability::setSimulatedStatus(std::nullopt);
  }

  // Counts the change notifications whose sender is the monitor.
  struct Watch {
    std::shared_ptr<Reachability> monitor;
    int changes = 0;
    std::shared_ptr<platform::NotificationCenter::Token> token;
    explicit Watch(std::shared_ptr<Reachability> m) : monitor(std::move(m)) {
      token = platform::NotificationCenter::defaultCenter().addObserver(
          platform::kReachabilityChangedNotification, monitor.get(), [this](const platform::Notification& n) {
            EXPECT_EQ(n.sender, monitor.get());
            ++changes;
          });
    }
  };
};

TEST_F(ReachabilityTest, HostStatusFollowsItsOwnSettingWithinTheGeneralOne) {
  struct Case {
    std::optional<NetworkStatus> general;
    std::optional<NetworkStatus> host;
    NetworkStatus generalSeen;
    NetworkStatus hostSeen;
    NetworkStatus otherHostSeen;
  };
  const Case cases[] = {
      {NetworkStatus::ReachableViaWiFi, std::nullopt, NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWiFi,
       NetworkStatus::ReachableViaWiFi},
      {NetworkStatus::ReachableViaWiFi, NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi,
       NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi},
      {NetworkStatus::ReachableViaWWAN, NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWWAN,
       NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWWAN},
      // No host is reachable without the general connection.
      {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi, NetworkStatus::NotReachable,
       NetworkStatus::NotReachable, NetworkStatus::NotReachable},
  };
  auto general = Reachability::reachabilityForInternetConnection();
  auto host = Reachability::reachabilityWithHostName("service.test");
  auto other = Reachability::reachabilityWithHostName("media.test");
  EXPECT_EQ(general->hostName(), "");
  EXPECT_EQ(host->hostName(), "service.test");
  for (const auto& c : cases) {
    Reachability::setSimulatedStatus(c.general);
    Reachability::setSimulatedStatusForHost("service.test", c.host);
    EXPECT_EQ(general->currentReachabilityStatus(), c.generalSeen);
    EXPECT_EQ(host->currentReachabilityStatus(), c.hostSeen);
    EXPECT_EQ(other->currentReachabilityStatus(), c.otherHostSeen);
    EXPECT_EQ(host->isReachable(), c.hostSeen != NetworkStatus::NotReachable);
  }
}

TEST_F(ReachabilityTest, StartedMonitorsPostOncePerChangeOfTheirOwnStatus) {
  Reachability::setSimulatedStatus(NetworkStatus::ReachableViaWiFi);
  Watch general(Reachability::reachabilityForInternetConnection());
  Watch host(Reachability::reachabilityWithHostName("service.test"));
  Watch idle(Reachability::reachabilityWithHostName("service.test"));  // never started
  ASSERT_TRUE(general.monitor->startNotifier());
  ASSERT_TRUE(host.monitor->startNotifier());

  // Another host changing concerns neither monitor.
  Reachability::setSimulatedStatusForHost("media.test", NetworkStatus::NotReachable);
  EXPECT_EQ(general.changes, 0);
  EXPECT_EQ(host.changes, 0);

  Reachability::setSimulatedStatusForHost("service.test", NetworkStatus::NotReachable);
  EXPECT_EQ(general.changes, 0);
  EXPECT_EQ(host.changes, 1);

  // Setting the same status again is no change.
  Reachability::setSimulatedStatusForHost("service.test", NetworkStatus::NotReachable);
  EXPECT_EQ(host.changes, 1);

  // The general connection going away is a change for the general monitor only: the host was
  // unreachable already.
  Reachability::setSimulatedStatus(NetworkStatus::NotReachable);
  EXPECT_EQ(general.changes, 1);
  EXPECT_EQ(host.changes, 1);

  Reachability::setSimulatedStatus(NetworkStatus::ReachableViaWiFi);
  Reachability::setSimulatedStatusForHost("service.test", std::nullopt);
  EXPECT_EQ(general.changes, 2);
  EXPECT_EQ(host.changes, 2);
  EXPECT_EQ(host.monitor->currentReachabilityStatus(), NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(idle.changes, 0);

  // A stopped monitor posts nothing more.
  host.monitor->stopNotifier();
  Reachability::setSimulatedStatusForHost("service.test", NetworkStatus::NotReachable);
  EXPECT_EQ(host.changes, 2);
}

TEST_F(ReachabilityTest, ObserversMayAskAgainWhileBeingTold) {
  auto monitor = Reachability::reachabilityForInternetConnection();
  Reachability::setSimulatedStatus(NetworkStatus::ReachableViaWiFi);
  monitor->startNotifier();
  std::vector<NetworkStatus> seen;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kReachabilityChangedNotification, monitor.get(),
      [&](const platform::Notification&) { seen.push_back(monitor->currentReachabilityStatus()); });
  Reachability::setSimulatedStatus(NetworkStatus::NotReachable);
  Reachability::setSimulatedStatus(NetworkStatus::ReachableViaWWAN);
  EXPECT_EQ(seen, (std::vector<NetworkStatus>{NetworkStatus::NotReachable, NetworkStatus::ReachableViaWWAN}));
}

}  // namespace
