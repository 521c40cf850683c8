#include "service/KTServiceSettings.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {

struct Overrides {
  std::mutex mutex;
  std::optional<std::string> service, media, salt;
};

Overrides& overrides() {
  static Overrides o;
  return o;
}

// Each test case starts from the shipped settings.
[[maybe_unused]] const bool kServiceOverridesReset = (platform::addSharedObjectReset(&overrides(), [] {
  std::lock_guard lock(overrides().mutex);
  overrides().service.reset();
  overrides().media.reset();
  overrides().salt.reset();
}), true);

std::string infoString(const char* key) {
  platform::Value value = platform::Bundle::mainBundle().objectForInfoDictionaryKey(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

std::string withTrailingSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

std::string pick(const std::optional<std::string>& override, const char* key) {
  return override ? *override : infoString(key);
}

}  // namespace

std::string KTServiceSettings::serviceBaseURL() {
  std::lock_guard lock(overrides().mutex);
  return withTrailingSlash(pick(overrides().service, "KTServiceBaseURL"));
}

std::string KTServiceSettings::mediaBaseURL() {
  std::lock_guard lock(overrides().mutex);
  return withTrailingSlash(pick(overrides().media, "KTMediaBaseURL"));
}

std::string KTServiceSettings::deviceIdentitySalt() {
  std::lock_guard lock(overrides().mutex);
  return pick(overrides().salt, "KTDeviceIdentitySalt");
}

void KTServiceSettings::setServiceBaseURL(std::optional<std::string> url) {
  std::lock_guard lock(overrides().mutex);
  overrides().service = std::move(url);
}

void KTServiceSettings::setMediaBaseURL(std::optional<std::string> url) {
  std::lock_guard lock(overrides().mutex);
  overrides().media = std::move(url);
}

void KTServiceSettings::setDeviceIdentitySalt(std::optional<std::string> salt) {
  std::lock_guard lock(overrides().mutex);
  overrides().salt = std::move(salt);
}

}  // namespace kestroval
