#pragma once
// Whether the network can be reached: the general internet connection, or one host. A monitor that was
// started posts kReachabilityChangedNotification (sender: the monitor) when its status changes, on the
// thread that changed it. Tests set the status with setSimulatedStatus.
#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);

  NetworkStatus currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
  const std::string& hostName() const { return host_; }  // empty for the general connection

  // Change notifications are posted only for started monitors.
  bool startNotifier();
  void stopNotifier();

  // Simulated status for tests and for the demo: the general status, and optionally one host's. Started
  // monitors whose status changes post their notification. Clearing returns to the real status.
  static void setSimulatedStatus(std::optional<NetworkStatus> status);
  static void setSimulatedStatusForHost(const std::string& hostName, std::optional<NetworkStatus> status);

  ~Reachability();

 private:
  explicit Reachability(std::string host);
  void recheck();
  std::string host_;
  bool started_ = false;
  // Set from whichever thread changes the status.
  std::atomic<NetworkStatus> last_{NetworkStatus::NotReachable};
  friend struct ReachabilityRegistry;
};

}  // namespace platform
