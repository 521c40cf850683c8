/*
 * Turns entries of the main bundle's information dictionary into typed settings. A getter
 * typically pairs one lookup, infoValue for a top-level entry or featureValue for one inside
 * "KTFeatures", with one conversion: textOf, integerOf or platform::boolValue. The lookups pass on
 * whatever type is stored, so the conversion decides what a missing or oddly typed entry reads as.
 * isStandalone and isEnterprise are worked out from other getters and follow any change to those.
 */
#include "app/KTAppInfo.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"

namespace kestroval {

using platform::Value;

namespace {

Value infoValue(const char* key) { return platform::Bundle::mainBundle().objectForInfoDictionaryKey(key); }

Value featureValue(const char* key) {
  Value features = infoValue("KTFeatures");
  // A "KTFeatures" entry that is not a dictionary counts as missing, and the null returned then
  // goes through the caller's conversion like an absent feature.
  if (!features.is_object()) return Value();
  auto it = features.find(key);
  return it == features.end() ? Value() : *it;
}

// A text as stored; a number or flag stored where a text belongs reads as its text form.
std::optional<std::string> textOf(const Value& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return platform::stringValue(value);
  // Null, lists and dictionaries read as none. An empty text is still a value, so callers for whom
  // empty means absent must test for it, as isStandalone does.
  return std::nullopt;
}

// Narrows to int, so a stored number has to fit that range to keep its value.
int integerOf(const Value& value) { return static_cast<int>(platform::integerValue(value)); }

}  // namespace

Value KTAppInfo::infoDictionary() { return platform::Bundle::mainBundle().infoDictionary(); }

int KTAppInfo::applicationVersion() { return integerOf(infoValue("KTVersionCode")); }

std::optional<std::string> KTAppInfo::appShareName() { return textOf(infoValue("KTAppShareName")); }

std::optional<std::string> KTAppInfo::bundleVersion() { return textOf(infoValue("CFBundleVersion")); }

std::optional<std::string> KTAppInfo::shortVersion() { return textOf(infoValue("CFBundleShortVersionString")); }

std::optional<std::string> KTAppInfo::textSetting(const char* key) { return textOf(infoValue(key)); }

std::optional<std::string> KTAppInfo::guideProductId() { return textOf(infoValue("KTProductIdentifier")); }

bool KTAppInfo::isStandalone() {
  auto productId = guideProductId();
  // Both tests are needed: a product identifier that is present but empty leaves the build
  // multi-guide.
  return productId && !productId->empty();
}

int KTAppInfo::defaultStoreCategory() { return integerOf(infoValue("KTDefaultStoreCategory")); }

// Zero and negative categories both count as no category; 7, for instance, makes the build an
// enterprise one.
bool KTAppInfo::isEnterprise() { return defaultStoreCategory() > 0; }

bool KTAppInfo::isRedeemAvailable() { return platform::boolValue(infoValue("KTEnableRedeem")); }

std::optional<std::string> KTAppInfo::productName() { return textOf(infoValue("CFBundleDisplayName")); }

std::vector<std::string> KTAppInfo::urlSchemes() {
  std::vector<std::string> schemes;
  Value types = infoValue("CFBundleURLTypes");
  // Only the first URL type is looked at. A wrong shape at any level gives the empty list rather
  // than an error.
  if (!types.is_array() || types.empty() || !types[0].is_object()) return schemes;
  auto list = types[0].find("CFBundleURLSchemes");
  if (list == types[0].end() || !list->is_array()) return schemes;
  for (const auto& scheme : *list) {
    // Entries that are not text are skipped; the rest keep their stored order and letter case, and
    // duplicates stay.
    if (scheme.is_string()) schemes.push_back(scheme.get<std::string>());
  }
  return schemes;
}

std::optional<std::string> KTAppInfo::applicationPasscode() { return textOf(featureValue("PasscodeProtection")); }

std::optional<std::string> KTAppInfo::userAgreementURL() { return textOf(featureValue("AgreementURL")); }

bool KTAppInfo::shouldLaunchNativeGooglePlusURL() { return platform::boolValue(featureValue("GooglePlusNativeURL")); }

std::optional<std::string> KTAppInfo::nativeGooglePlusLoginClientID() {
  return textOf(featureValue("GooglePlusNativeLogin"));
}

bool KTAppInfo::shouldLaunchGoogleMaps() { return platform::boolValue(featureValue("GoogleMaps")); }

// Worded as a switch-off, so a build without the entry keeps login; shouldDisableAnalytics works
// the same way, while the "allow" and "launch" features stay off until set.
bool KTAppInfo::shouldDisableLogin() { return platform::boolValue(featureValue("DisableLogin")); }

bool KTAppInfo::shouldAllowNativeFacebookLogin() { return platform::boolValue(featureValue("FacebookNativeLogin")); }

bool KTAppInfo::shouldDisableAnalytics() { return platform::boolValue(featureValue("DisableAnalytics")); }

std::optional<std::string> KTAppInfo::analyticsProjectToken() { return textOf(infoValue("KTAnalyticsToken")); }

std::optional<std::string> KTAppInfo::mapServiceAPIKey() { return textOf(infoValue("KTMapServiceKey")); }

std::optional<std::string> KTAppInfo::crashReporterAPIKey() { return textOf(infoValue("KTCrashReporterKey")); }

}  // namespace kestroval
