#pragma once
// The device's push subscription: the channels it holds (kept in the user default "pushPreferences" so
// that they survive restarts) and the device token. Every save sends the whole list with the bundle
// identifier and the token through the service's request queue; the service replaces the device's
// subscriptions with it. Main thread only.
//
// The token is sent once however often the platform hands it over, and a token that arrives before any
// channel exists is kept and goes out with the first subscription. One subscription is on the wire at a
// time: a save made meanwhile is sent when the running one ends, so an older list can never overtake a
// newer one and win at the service.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;

inline constexpr const char* kKTPushPreferencesDefaultsKey = "pushPreferences";
inline constexpr const char* kKTPushChannelsKey = "channels";
inline constexpr const char* kKTPushSubscriptionPath = "pushSubscription/";
inline constexpr const char* kKTPushSubscriptionSaveRequestTag = "pushSubscriptionSaveRequest";

class KTPushManager {
 public:
  static KTPushManager& sharedManager();

  // The list under "channels"; none when the key is absent.
  std::optional<std::vector<std::string>> channels() const;
  // Appends the text to the list under the key (callers test for duplicates first) and stores the
  // preferences in the user defaults.
  void addUniqueObjectForKey(const std::string& object, const std::string& key);
  // Removes every entry equal to the text from the list under the key and stores the preferences;
  // nothing when the key holds no list.
  void removeObjectForKey(const std::string& object, const std::string& key);

  // Keeps the token as text; true when it differs from the one held.
  bool setDeviceTokenFromData(const std::string& tokenBytes);
  // The platform's token: kept, and the subscription sent when it is new to this process.
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes);
  const std::optional<std::string>& deviceToken() const { return deviceToken_; }
  const std::string& bundleID() const { return bundleID_; }
  const platform::Value& pushPreferences() const { return pushPreferences_; }

  // Sends the subscription: nothing without a token or before any channel list exists.
  void save();
  // The request's parameters: every preference as "[a,b]", then "bundle_id" and "device_token".
  platform::Value subscriptionParameters() const;

  // The token bytes as lowercase hexadecimal, two characters a byte.
  static std::string deviceTokenText(const std::string& tokenBytes);

  KTPushManager();
  ~KTPushManager();
  KTPushManager(const KTPushManager&) = delete;
  KTPushManager& operator=(const KTPushManager&) = delete;

 private:
  void storePreferences();
  void sendingEnded(const KTServiceRequest& request);

  platform::Value pushPreferences_;
  std::string bundleID_;
  std::optional<std::string> deviceToken_;
  std::shared_ptr<KTQueuedRequestDelegate> delegate_;
  std::shared_ptr<KTServiceRequest> sending_;  // the subscription last handed to the queue
  bool saveWaiting_ = false;
};

}  // namespace kestroval
