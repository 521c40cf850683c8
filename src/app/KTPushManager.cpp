/*
 * Keeps the push preferences as a JSON object mirrored in the user defaults and sends them whole
 * with the device token. Edits change and store the object but send nothing until save() is
 * called. save() hands one request at a time to the service's queue; completion and permanent
 * failure both lead to sendingEnded(), which clears the place and starts a save that was held
 * back.
 */
#include "app/KTPushManager.h"

#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

using platform::Value;

KTPushManager& KTPushManager::sharedManager() {
  static platform::SharedSlot<KTPushManager> slot;
  return slot.get();
}

KTPushManager::KTPushManager() : delegate_(std::make_shared<KTQueuedRequestDelegate>()) {
  Value stored = platform::UserDefaults::standardUserDefaults().dictionaryForKey(kKTPushPreferencesDefaultsKey);
  // Later code indexes this value by key, so anything stored that is not an object is replaced by
  // an empty one.
  pushPreferences_ = stored.is_object() ? stored : Value::object();
  bundleID_ = platform::stringValue(KTAppInfo::infoDictionary().value("CFBundleIdentifier", Value()));

  // The queue calls back on the main thread, where this manager lives; the manager outlives its delegate.
  delegate_->requestDidCompleteWithResponse = [this](KTServiceRequest& request, const std::string&) {
    KT_LOG("push subscription saved, status " + std::to_string(request.statusCode()));
    sendingEnded(request);
  };
  // sendingEnded() is not called here: the request is still to be retried, so sending_ stays set
  // and a waiting save goes on waiting.
  delegate_->requestDidTemporarilyFailWithError = [](KTServiceRequest&, const platform::Error& error) {
    KT_LOG("push subscription not sent, will retry: " + error.localizedDescription);
    return false;
  };
  delegate_->requestDidPermanentlyFailWithError = [this](KTServiceRequest& request, const platform::Error& error) {
    KT_LOG("push subscription failed: " + error.localizedDescription);
    sendingEnded(request);
  };
}

KTPushManager::~KTPushManager() = default;

std::optional<std::vector<std::string>> KTPushManager::channels() const {
  auto it = pushPreferences_.find(kKTPushChannelsKey);
  if (it == pushPreferences_.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const auto& channel : *it) list.push_back(platform::stringValue(channel));
  return list;
}

void KTPushManager::addUniqueObjectForKey(const std::string& object, const std::string& key) {
  // Indexing creates a null entry for a missing key, which the next line turns into an array.
  Value& list = pushPreferences_[key];
  if (!list.is_array()) list = Value::array();
  list.push_back(object);
  storePreferences();
}

void KTPushManager::removeObjectForKey(const std::string& object, const std::string& key) {
  auto it = pushPreferences_.find(key);
  if (it == pushPreferences_.end() || !it->is_array()) return;
  Value kept = Value::array();
  for (const auto& entry : *it) {
    if (entry != object) kept.push_back(entry);
  }
  *it = kept;
  storePreferences();
}

void KTPushManager::storePreferences() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(pushPreferences_, kKTPushPreferencesDefaultsKey);
  defaults.synchronize();
}

std::string KTPushManager::deviceTokenText(const std::string& tokenBytes) {
  return platform::hexString(platform::bytesFromString(tokenBytes));
}

bool KTPushManager::setDeviceTokenFromData(const std::string& tokenBytes) {
  std::string text = deviceTokenText(tokenBytes);
  // With no token held yet the comparison is unequal, so the first token counts as new.
  if (deviceToken_ == text) return false;
  deviceToken_ = std::move(text);
  return true;
}

void KTPushManager::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& tokenBytes) {
  if (setDeviceTokenFromData(tokenBytes)) save();
}

Value KTPushManager::subscriptionParameters() const {
  Value params = Value::object();
  for (const auto& [key, list] : pushPreferences_.items()) {
    std::string joined;
    // A list of "a5" and "g12" becomes "[a5,g12]"; an empty list, or a value that is not a list,
    // becomes "[]".
    if (list.is_array()) {
      for (const auto& entry : list) joined += (joined.empty() ? "" : ",") + platform::stringValue(entry);
    }
    params[key] = "[" + joined + "]";
  }
  params["bundle_id"] = bundleID_;
  params["device_token"] = deviceToken_.value_or("");
  return params;
}

// An emptied list is still sent, because channels() then gives an empty vector rather than none;
// this is how removing the last channel reaches the service.
void KTPushManager::save() {
  // Without a token the list stays in the user defaults until the first token sends it; without a list
  // the token waits for the first subscription.
  if (!deviceToken_ || !channels()) return;
  // The running request carries the parameters it was built with. However many saves arrive
  // meanwhile, one flag is enough, as the follow-up reads the preferences afresh.
  if (sending_ && sending_->inProgress()) {
    saveWaiting_ = true;
    return;
  }
  saveWaiting_ = false;
  sending_ = KTServiceRequest::serviceRequestWithGraphPath(kKTPushSubscriptionPath, subscriptionParameters(), "POST",
                                                           "", delegate_);
  KTService::sharedService()->queueRequestWithTag(sending_, kKTPushSubscriptionSaveRequestTag);
}

void KTPushManager::sendingEnded(const KTServiceRequest& request) {
  // A callback from a request that is no longer the current one must not clear the place of its
  // successor.
  if (&request != sending_.get()) return;
  // Cleared before save(), which would otherwise look at the finished request. The parameter is
  // not used after this, since the reset may release it.
  sending_.reset();
  if (saveWaiting_) save();
}

}  // namespace kestroval
