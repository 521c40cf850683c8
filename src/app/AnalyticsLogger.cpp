/*
 * Puts a single serial queue in front of the analytics tracker. Apart from platformId and
 * genderCode, the public methods go through onQueue, which drops the work when analytics is
 * disabled and otherwise runs it on the shared state and waits. Constructing that state starts the
 * tracker, so setup precedes the first event. The state also holds the key-value metadata that
 * callers leave for later events.
 */
#include "app/AnalyticsLogger.h"

#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"
#include "data/KTUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Text.h"
#include "platform/system/AnalyticsTracker.h"
#include "service/KTSecurity.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

using platform::Value;

namespace {

constexpr double kFlushIntervalSeconds = 30;

// What exists once analytics has been set up: the queue every call runs on and the metadata it guards.
struct AnalyticsState {
  AnalyticsState() : queue(kAnalyticsLoggerDispatchQueueLabel) {
    auto& tracker = platform::AnalyticsTracker::sharedTracker();
    tracker.startWithToken(KTAppInfo::analyticsProjectToken().value_or(""));
    tracker.setFlushInterval(kFlushIntervalSeconds);
    std::string installId = KTSecurity::uniqueId();
    // An empty install id is sent as null, so it cannot pass for a real one.
    tracker.registerSuperProperties(
        {{"platform_id", AnalyticsLogger::platformId()}, {"device_id", installId.empty() ? Value() : Value(installId)}});
  }
  platform::SerialQueue queue;
  Value metadata = Value::object();  // touched on the queue only
};

platform::SharedSlot<AnalyticsState>& stateSlot() {
  // A function-local static is built on first use and in a thread-safe way, so other files' static
  // initialisation order does not matter.
  static platform::SharedSlot<AnalyticsState> slot;
  return slot;
}

// Runs the work on the analytics queue and waits; nothing at all when analytics is switched off.
void onQueue(const std::function<void(AnalyticsState&)>& work) {
  // Checked before the slot is touched, so a disabled build never starts the tracker from here.
  if (KTAppInfo::shouldDisableAnalytics()) return;
  auto state = stateSlot().pointer();
  // Because sync waits, work may capture the caller's locals by reference and write results into
  // them.
  state->queue.sync([&] { work(*state); });
}

}  // namespace

std::string AnalyticsLogger::platformId() {
  // Standalone is tested first and wins if both checks hold. An enterprise app with store category
  // 7 gives "enterprise_7".
  if (KTAppInfo::isStandalone()) return "standalone_" + KTAppInfo::guideProductId().value_or("");
  if (KTAppInfo::isEnterprise()) return "enterprise_" + std::to_string(KTAppInfo::defaultStoreCategory());
  return "kestroval";
}

std::string AnalyticsLogger::genderCode(const std::optional<std::string>& gender) {
  if (!gender) return "unknown";
  // Only the input is lowercased, so the two constants must be lower case themselves to match.
  std::string lower = platform::lowercaseString(*gender);
  if (lower == kKTFemaleGenderValue) return "f";
  if (lower == kKTMaleGenderValue) return "m";
  return "unknown";
}

void AnalyticsLogger::setupAnalyticsLoggerIfNeeded() {
  // Empty work is enough, since onQueue fetches the state before running anything.
  onQueue([](AnalyticsState&) {});
}

void AnalyticsLogger::logEventWithUserInfo(const std::optional<std::string>& event, const Value& userInfo) {
  onQueue([&](AnalyticsState&) {
    auto user = KTUserSessionManager::sharedManager().currentUser();
    auto& tracker = platform::AnalyticsTracker::sharedTracker();
    // Registered again before each event because the user can change between events; after
    // sign-out, null replaces the previous id.
    tracker.registerSuperProperties(
        {{"guide_user_id", user ? Value(user->userID) : Value()},
         {"guide_user_gender", genderCode(user ? std::optional<std::string>(user->gender) : std::nullopt)}});
    tracker.track(event.value_or(kAnalyticsLoggerUnnamedEvent), userInfo.is_null() ? Value::object() : userInfo);
  });
}

void AnalyticsLogger::setAnalyticsMetaDataObjectForKey(const Value& object, const std::string& key) {
  onQueue([&](AnalyticsState& state) {
    // Storing null erases the entry, so an entry that is found is never null.
    if (object.is_null()) {
      state.metadata.erase(key);
    } else {
      state.metadata[key] = object;
    }
  });
}

std::optional<Value> AnalyticsLogger::analyticsMetaDataObjectForKey(const std::string& key) {
  std::optional<Value> found;
  onQueue([&](AnalyticsState& state) {
    auto it = state.metadata.find(key);
    // Copied while on the queue, so the caller's value is unaffected by later changes to the
    // metadata.
    if (it != state.metadata.end()) found = *it;
  });
  return found;
}

void AnalyticsLogger::removeAnalyticsMetaDataObjectForKey(const std::string& key) {
  // Erasing a key that is not there does nothing.
  onQueue([&](AnalyticsState& state) { state.metadata.erase(key); });
}

}  // namespace kestroval
