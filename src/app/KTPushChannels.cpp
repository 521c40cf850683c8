/*
 * Works out channel names and turns each change of subscription into an edit of KTPushManager's
 * list followed by a save. The refresh reads the open guide and either drops its channel or
 * subscribes it once. The guides that had their first subscription are marked in a user default of
 * their own, apart from the channel list, so a channel can be gone while its guide's mark remains.
 */
#include "app/KTPushChannels.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "app/KTPushManager.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/RemoteNotifications.h"

namespace kestroval {

using platform::Value;

namespace {

// A list that does not exist yet counts as not holding the channel.
bool holdsChannel(const std::string& channel) {
  auto channels = KTPushManager::sharedManager().channels();
  return channels && std::find(channels->begin(), channels->end(), channel) != channels->end();
}

// The duplicate test belongs here because addUniqueObjectForKey appends without looking. A channel
// already held also causes no request.
void addChannelAndSave(const std::string& channel) {
  if (holdsChannel(channel)) return;
  auto& push = KTPushManager::sharedManager();
  push.addUniqueObjectForKey(channel, kKTPushChannelsKey);
  push.save();
}

// A missing or wrongly typed default becomes an empty array, so callers can search it and append
// to it directly.
Value initSubscribed() {
  Value list = platform::UserDefaults::standardUserDefaults().arrayForKey(kKTInitSubscribedDefaultsKey);
  return list.is_array() ? list : Value::array();
}

void storeInitSubscribed(const Value& list) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(list, kKTInitSubscribedDefaultsKey);
  defaults.synchronize();
}

}  // namespace

std::string KTPushChannels::guideChannel(int guideId) { return "g" + std::to_string(guideId); }

std::string KTPushChannels::globalAppChannel() {
  std::string applicationId = platform::stringValue(KTAppInfo::infoDictionary().value("KTApplicationId", Value()));
  return "a" + (applicationId.empty() ? std::string("0") : applicationId);
}

void KTPushChannels::registerForPushNotifications() {
  platform::RemoteNotifications::sharedNotifications().registerForRemoteNotificationTypes(
      platform::kRemoteNotificationTypeBadge | platform::kRemoteNotificationTypeSound |
      platform::kRemoteNotificationTypeAlert);
}

void KTPushChannels::subscribeToPushNotificationsForGuideID(int guideId) { addChannelAndSave(guideChannel(guideId)); }

void KTPushChannels::unsubscribeToPushNotificationsForGuideID(int guideId) {
  const std::string channel = guideChannel(guideId);
  if (!holdsChannel(channel)) return;
  auto& push = KTPushManager::sharedManager();
  push.removeObjectForKey(channel, kKTPushChannelsKey);
  push.save();
}

void KTPushChannels::subscribeToGlobalAppNotifications() { addChannelAndSave(globalAppChannel()); }

void KTPushChannels::refreshPushChannelSubscriptions() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return;
  const int guideId = guide->guideId();
  if (!guide->optionsAllowPush()) {
    // Dropping the mark along with the channel lets the guide be subscribed afresh if it allows
    // push again later.
    unsubscribeToPushNotificationsForGuideID(guideId);
    removeFromFirstTimeSubscribedForGuide(guideId);
    return;
  }
  // This stands before the mark test, so the platform is asked at each refresh of a guide that
  // allows push, not just the first.
  registerForPushNotifications();
  Value subscribed = initSubscribed();
  const std::string mark = std::to_string(guideId);
  // Marks are stored as text: guide 7 is found as "7", and a JSON number 7 would not compare
  // equal.
  if (std::find(subscribed.begin(), subscribed.end(), Value(mark)) != subscribed.end()) return;
  subscribed.push_back(mark);
  storeInitSubscribed(subscribed);
  subscribeToGlobalAppNotifications();
  subscribeToPushNotificationsForGuideID(guideId);
}

void KTPushChannels::removeFromFirstTimeSubscribedForGuide(int guideId) {
  const Value subscribed = initSubscribed();
  const Value mark = std::to_string(guideId);
  Value kept = Value::array();
  for (const auto& entry : subscribed) {
    if (entry != mark) kept.push_back(entry);
  }
  // The sizes differ only when an entry was dropped; otherwise the defaults are left untouched.
  if (kept.size() != subscribed.size()) storeInitSubscribed(kept);
}

}  // namespace kestroval
