#include "platform/system/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace platform {

struct ReachabilityRegistry {
  std::mutex mutex;
  std::vector<std::weak_ptr<Reachability>> started;
  std::optional<NetworkStatus> general;
  std::map<std::string, NetworkStatus> hosts;

  static ReachabilityRegistry& shared() {
    static ReachabilityRegistry* registry = new ReachabilityRegistry();
    return *registry;
  }

  // Re-evaluates every started monitor outside the lock, so that observers may ask again.
  void recheckAll() {
    std::vector<std::shared_ptr<Reachability>> monitors;
    {
      std::lock_guard lock(mutex);
      std::erase_if(started, [](const auto& w) { return w.expired(); });
      for (auto& w : started) {
        if (auto m = w.lock()) monitors.push_back(m);
      }
    }
    for (auto& m : monitors) m->recheck();
  }
};

namespace {

// A route off this machine exists when an interface other than loopback is up with an address.
NetworkStatus systemStatus() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
  bool up = false;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING) || (i->ifa_flags & IFF_LOOPBACK)) {
      continue;
    }
    if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) up = true;
  }
  freeifaddrs(list);
  return up ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

}  // namespace

Reachability::Reachability(std::string host) : host_(std::move(host)) {}

Reachability::~Reachability() = default;

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability(""));
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName) {
  return std::shared_ptr<Reachability>(new Reachability(hostName));
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  auto& registry = ReachabilityRegistry::shared();
  std::lock_guard lock(registry.mutex);
  // No host can be reached without the general connection.
  if (registry.general == NetworkStatus::NotReachable) return NetworkStatus::NotReachable;
  if (!host_.empty()) {
    auto it = registry.hosts.find(host_);
    if (it != registry.hosts.end()) return it->second;
  }
  if (registry.general) return *registry.general;
  return systemStatus();
}

bool Reachability::startNotifier() {
  auto& registry = ReachabilityRegistry::shared();
  last_ = currentReachabilityStatus();
  std::lock_guard lock(registry.mutex);
  if (!started_) registry.started.push_back(weak_from_this());
  started_ = true;
  return true;
}

void Reachability::stopNotifier() {
  auto& registry = ReachabilityRegistry::shared();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.started, [this](const auto& w) {
    auto m = w.lock();
    return !m || m.get() == this;
  });
  started_ = false;
}

void Reachability::recheck() {
  NetworkStatus now = currentReachabilityStatus();
  if (last_.exchange(now) == now) return;
  NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this);
}

void Reachability::setSimulatedStatus(std::optional<NetworkStatus> status) {
  auto& registry = ReachabilityRegistry::shared();
  {
    std::lock_guard lock(registry.mutex);
    registry.general = status;
  }
  registry.recheckAll();
}

void Reachability::setSimulatedStatusForHost(const std::string& hostName, std::optional<NetworkStatus> status) {
  auto& registry = ReachabilityRegistry::shared();
  {
    std::lock_guard lock(registry.mutex);
    if (status) {
      registry.hosts[hostName] = *status;
    } else {
      registry.hosts.erase(hostName);
    }
  }
  registry.recheckAll();
}

}  // namespace platform
