/*
 * Looks up each address in steps: a value set at run time wins over the one in the main bundle,
 * and a built-in default fills in when the result is empty. The overrides sit in one shared map
 * that is read again on every call, so a change shows at the next lookup.
 */
#include "feeds/twitter/KTTwitterSettings.h"

#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {

struct TwitterSettingOverrides {
  std::map<std::string, std::string> values;
};

TwitterSettingOverrides& twitterSettingOverrides() {
  static platform::SharedSlot<TwitterSettingOverrides> slot;
  return slot.get();
}

std::string twitterSetting(const std::string& key, const std::string& usual) {
  auto& overrides = twitterSettingOverrides().values;
  std::string value;
  if (auto it = overrides.find(key); it != overrides.end()) {
    value = it->second;
  } else {
    value = platform::Bundle::mainBundle().stringForInfoDictionaryKey(key);
  }
  if (value.empty()) value = usual;
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

}  // namespace

std::string KTTwitterSettings::apiBaseURL() { return twitterSetting("KTTwitterAPIBaseURL", "https://api.twitter.com"); }
std::string KTTwitterSettings::mobileSiteURL() {
  return twitterSetting("KTTwitterMobileSiteURL", "https://mobile.twitter.com");
}
std::string KTTwitterSettings::siteURL() { return twitterSetting("KTTwitterSiteURL", "https://twitter.com"); }
std::string KTTwitterSettings::shortLinkHost() { return twitterSetting("KTShortLinkHost", "go.kestroval.example"); }

std::string KTTwitterSettings::facebookMobileSiteURL() {
  return twitterSetting("KTFacebookMobileSiteURL", "https://m.facebook.com");
}

void KTTwitterSettings::setOverride(const std::string& key, std::optional<std::string> value) {
  auto& overrides = twitterSettingOverrides().values;
  if (value) {
    overrides[key] = *value;
  } else {
    // Erasing a key that was never set does nothing.
    overrides.erase(key);
  }
}

}  // namespace kestroval
