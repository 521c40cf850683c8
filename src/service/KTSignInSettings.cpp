#include "service/KTSignInSettings.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {
std::mutex gSignInMutex;
std::map<std::string, std::string> gOverrides;

std::optional<std::string> overridden(const std::string& key) {
  std::lock_guard lock(gSignInMutex);
  auto it = gOverrides.find(key);
  if (it == gOverrides.end()) return std::nullopt;
  return it->second;
}

platform::Value feature(const std::string& key) {
  platform::Value features = platform::Bundle::mainBundle().objectForInfoDictionaryKey("KTFeatures");
  if (!features.is_object() || !features.contains(key)) return platform::Value();
  return features[key];
}
}  // namespace

std::string KTSignInSettings::value(const std::string& key) {
  if (auto v = overridden(key)) return *v;
  return platform::Bundle::mainBundle().stringForInfoDictionaryKey(key);
}

std::optional<std::string> KTSignInSettings::nativeGooglePlusLoginClientID() {
  std::string id;
  if (auto v = overridden("GooglePlusNativeLogin")) {
    id = *v;
  } else if (auto f = feature("GooglePlusNativeLogin"); f.is_string()) {
    id = f.get<std::string>();
  }
  if (id.empty()) return std::nullopt;
  return id;
}

bool KTSignInSettings::shouldAllowNativeFacebookLogin() {
  if (auto v = overridden("FacebookNativeLogin")) return *v == "1" || *v == "true";
  platform::Value f = feature("FacebookNativeLogin");
  return f.is_boolean() ? f.get<bool>() : (f.is_number() && f.get<double>() != 0);
}

void KTSignInSettings::setOverride(const std::string& key, std::optional<std::string> value) {
  std::lock_guard lock(gSignInMutex);
  if (value) {
    gOverrides[key] = *value;
  } else {
    gOverrides.erase(key);
  }
}

namespace {
// Each test case starts from the shipped settings.
[[maybe_unused]] const bool kSignInOverridesReset =
    (platform::addSharedObjectReset(&gOverrides, &KTSignInSettings::clearOverrides), true);
}  // namespace

void KTSignInSettings::clearOverrides() {
  std::lock_guard lock(gSignInMutex);
  gOverrides.clear();
}

}  // namespace kestroval
