#pragma once
// The build's settings, read from the application bundle's information property list on every call
// (nothing cached, so the values are those of the running bundle). Safe from any thread.
//
// Readings: a boolean absent reads NO, an integer absent reads 0, a text absent reads none. The feature
// entries live in the dictionary under "KTFeatures"; without it each reads its absent value.
// Keys and secrets of outside services are build settings too; none is compiled in, none is logged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

class KTAppInfo {
 public:
  KTAppInfo() = delete;

  static platform::Value infoDictionary();

  // "KTVersionCode": the version code every minimum-application-version test compares with.
  static int applicationVersion();
  // "KTAppShareName".
  static std::optional<std::string> appShareName();
  // "CFBundleVersion": the build number.
  static std::optional<std::string> bundleVersion();
  // "KTProductIdentifier": the guide a single-guide build carries.
  static std::optional<std::string> guideProductId();
  // True when "KTProductIdentifier" is a non-empty text.
  static bool isStandalone();
  // "KTDefaultStoreCategory": the catalog category the build is limited to; 0 for the whole catalog.
  static int defaultStoreCategory();
  static bool isEnterprise();
  // "KTEnableRedeem".
  static bool isRedeemAvailable();
  // "CFBundleShortVersionString": the version shown to the user.
  static std::optional<std::string> shortVersion();
  // Any other text setting of the information property list (addresses and contacts of the maker).
  static std::optional<std::string> textSetting(const char* key);
  // "CFBundleDisplayName".
  static std::optional<std::string> productName();
  // "CFBundleURLSchemes" of the first entry of "CFBundleURLTypes"; empty when there is none.
  static std::vector<std::string> urlSchemes();

  // "KTFeatures" entries.
  // "PasscodeProtection": lowercase hexadecimal SHA-256 digest of the passcode; present turns the gate on.
  static std::optional<std::string> applicationPasscode();
  // "AgreementURL": a web address or the name of a resource file.
  static std::optional<std::string> userAgreementURL();
  static bool shouldLaunchNativeGooglePlusURL();                      // "GooglePlusNativeURL"
  static std::optional<std::string> nativeGooglePlusLoginClientID();  // "GooglePlusNativeLogin"
  static bool shouldLaunchGoogleMaps();                               // "GoogleMaps"
  static bool shouldDisableLogin();                                   // "DisableLogin"
  static bool shouldAllowNativeFacebookLogin();                       // "FacebookNativeLogin"
  static bool shouldDisableAnalytics();                               // "DisableAnalytics"

  // Keys of the outside services the launch and the analytics logger start with.
  static std::optional<std::string> analyticsProjectToken();  // "KTAnalyticsToken"
  static std::optional<std::string> mapServiceAPIKey();       // "KTMapServiceKey"
  static std::optional<std::string> crashReporterAPIKey();    // "KTCrashReporterKey"
};

}  // namespace kestroval
