/*
 * Checks how settings in the bundle's Info.plist come out of the KTAppInfo accessors. A table of
 * named closures turns each listed accessor's result into a platform::Value, so numbers, booleans,
 * optional texts and lists can all be compared by one equality. A test writes a new list into the
 * sandbox home, which also switches the resources path, and then calls the accessors; these take
 * no bundle argument and depend on that path. The list therefore has to be installed before the
 * call, and a test that installs none reads the resources it started with.
 */
#include "app/KTAppInfo.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "InfoListFixture.h"
#include "support/TempSandbox.h"

using kestroval::KTAppInfo;
using platform::Value;

namespace {

class KTAppInfoTest : public ::testing::Test {
 protected:
  // A failed ASSERT inside the fixture ends only that call, so the test carries on against the
  // resources set before it, although it is reported as failed.
  void useInfoEntries(const std::string& entries) { info.useInfoEntries(entries); }
  // The sandbox must be declared before the info fixture, which writes below the sandbox's home.
  // Members are destroyed in reverse, so the old resources path is put back before the sandbox
  // goes.
  support::TempSandbox sandbox;
  support::InfoListFixture info;
};

// Keeps an absent text apart from an empty one: no value becomes null, while "" stays "". The
// KTProductIdentifier rows below depend on this difference.
Value text(const std::optional<std::string>& value) { return value ? Value(*value) : Value(); }

// Built at the first call and shared from then on. The closures read a setting when they are
// invoked, not when the table is built, so one table serves every list a test installs.
const std::map<std::string, std::function<Value()>>& accessors() {
  static const std::map<std::string, std::function<Value()>> table = {
      {"applicationVersion", [] { return Value(KTAppInfo::applicationVersion()); }},
      {"appShareName", [] { return text(KTAppInfo::appShareName()); }},
      {"bundleVersion", [] { return text(KTAppInfo::bundleVersion()); }},
      {"guideProductId", [] { return text(KTAppInfo::guideProductId()); }},
      {"isStandalone", [] { return Value(KTAppInfo::isStandalone()); }},
      {"defaultStoreCategory", [] { return Value(KTAppInfo::defaultStoreCategory()); }},
      {"isEnterprise", [] { return Value(KTAppInfo::isEnterprise()); }},
      {"isRedeemAvailable", [] { return Value(KTAppInfo::isRedeemAvailable()); }},
      {"productName", [] { return text(KTAppInfo::productName()); }},
      {"urlSchemes", [] { return Value(KTAppInfo::urlSchemes()); }},
      {"applicationPasscode", [] { return text(KTAppInfo::applicationPasscode()); }},
      {"userAgreementURL", [] { return text(KTAppInfo::userAgreementURL()); }},
      {"shouldLaunchNativeGooglePlusURL", [] { return Value(KTAppInfo::shouldLaunchNativeGooglePlusURL()); }},
      {"nativeGooglePlusLoginClientID", [] { return text(KTAppInfo::nativeGooglePlusLoginClientID()); }},
      {"shouldLaunchGoogleMaps", [] { return Value(KTAppInfo::shouldLaunchGoogleMaps()); }},
      {"shouldDisableLogin", [] { return Value(KTAppInfo::shouldDisableLogin()); }},
      {"shouldAllowNativeFacebookLogin", [] { return Value(KTAppInfo::shouldAllowNativeFacebookLogin()); }},
      {"shouldDisableAnalytics", [] { return Value(KTAppInfo::shouldDisableAnalytics()); }},
      {"analyticsProjectToken", [] { return text(KTAppInfo::analyticsProjectToken()); }},
      {"mapServiceAPIKey", [] { return text(KTAppInfo::mapServiceAPIKey()); }},
      {"crashReporterAPIKey", [] { return text(KTAppInfo::crashReporterAPIKey()); }},
  };
  return table;
}

// With nothing in the list every accessor answers its absent value.
TEST_F(KTAppInfoTest, EmptyListGivesEveryAbsentValue) {
  useInfoEntries("");
  // Numbers fall back to 0, booleans to false and texts to null, but the link schemes to an empty
  // array, so callers can loop over them without a null check.
  const std::map<std::string, Value> absent = {
      {"applicationVersion", 0},        {"appShareName", nullptr},
      {"bundleVersion", nullptr},       {"guideProductId", nullptr},
      {"isStandalone", false},          {"defaultStoreCategory", 0},
      {"isEnterprise", false},          {"isRedeemAvailable", false},
      {"productName", nullptr},         {"urlSchemes", Value::array()},
      {"applicationPasscode", nullptr}, {"userAgreementURL", nullptr},
      {"shouldLaunchNativeGooglePlusURL", false}, {"nativeGooglePlusLoginClientID", nullptr},
      {"shouldLaunchGoogleMaps", false}, {"shouldDisableLogin", false},
      {"shouldAllowNativeFacebookLogin", false}, {"shouldDisableAnalytics", false},
      {"analyticsProjectToken", nullptr}, {"mapServiceAPIKey", nullptr},
      {"crashReporterAPIKey", nullptr},
  };
  // The loop below walks this map, not the accessor table. Without the size check, an accessor
  // added to the table but forgotten here would go untested.
  ASSERT_EQ(absent.size(), accessors().size());
  for (const auto& [name, expected] : absent) EXPECT_EQ(accessors().at(name)(), expected) << name;
  EXPECT_EQ(KTAppInfo::infoDictionary(), Value::object());
}

// The entries are raw plist XML placed inside the top-level dictionary. The accessor must be a key
// of accessors(), since at() throws for an unknown name.
struct Case {
  std::string entries;
  std::string accessor;
  Value expected;
};

// The same entries may appear in two rows to show a derived setting: store category 7 gives
// defaultStoreCategory 7 and isEnterprise true, while 0 gives 0 and false.
TEST_F(KTAppInfoTest, EachSettingReadsAsItsKind) {
  // Only the opening half of the feature dictionary; a row that starts with it has to add the
  // closing dict tag itself.
  const std::string features = "<key>KTFeatures</key><dict>";
  const Case cases[] = {
      // Integers: typed, as text, empty text.
      {"<key>KTVersionCode</key><integer>42</integer>", "applicationVersion", 42},
      {"<key>KTVersionCode</key><string>17</string>", "applicationVersion", 17},
      {"<key>KTDefaultStoreCategory</key><string></string>", "defaultStoreCategory", 0},
      {"<key>KTDefaultStoreCategory</key><string></string>", "isEnterprise", false},
      {"<key>KTDefaultStoreCategory</key><integer>0</integer>", "isEnterprise", false},
      {"<key>KTDefaultStoreCategory</key><integer>7</integer>", "defaultStoreCategory", 7},
      {"<key>KTDefaultStoreCategory</key><integer>7</integer>", "isEnterprise", true},
      // Texts: as stored, the empty text kept.
      {"<key>KTAppShareName</key><string>Show Guide</string>", "appShareName", "Show Guide"},
      {"<key>CFBundleVersion</key><string>2031</string>", "bundleVersion", "2031"},
      {"<key>CFBundleDisplayName</key><string>Expo</string>", "productName", "Expo"},
      {"<key>KTProductIdentifier</key><string>expo2014</string>", "guideProductId", "expo2014"},
      {"<key>KTProductIdentifier</key><string>expo2014</string>", "isStandalone", true},
      {"<key>KTProductIdentifier</key><string></string>", "guideProductId", ""},
      {"<key>KTProductIdentifier</key><string></string>", "isStandalone", false},
      // Booleans: typed and as text.
      {"<key>KTEnableRedeem</key><true/>", "isRedeemAvailable", true},
      {"<key>KTEnableRedeem</key><false/>", "isRedeemAvailable", false},
      {"<key>KTEnableRedeem</key><string>YES</string>", "isRedeemAvailable", true},
      // Link schemes of the first entry only; an empty list gives none.
      {"<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>expo</string>"
       "<string>expo2</string></array></dict><dict><key>CFBundleURLSchemes</key><array><string>other</string>"
       "</array></dict></array>",
       "urlSchemes", Value::array({"expo", "expo2"})},
      {"<key>CFBundleURLTypes</key><array/>", "urlSchemes", Value::array()},
      {"<key>CFBundleURLTypes</key><array><dict/></array>", "urlSchemes", Value::array()},
      // Features.
      {features + "<key>PasscodeProtection</key><string>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</string></dict>",
       "applicationPasscode", "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
      {features + "<key>AgreementURL</key><string>https://example.test/terms</string></dict>", "userAgreementURL",
       "https://example.test/terms"},
      {features + "<key>AgreementURL</key><string>agreement.html</string></dict>", "userAgreementURL",
       "agreement.html"},
      {features + "<key>GooglePlusNativeURL</key><true/></dict>", "shouldLaunchNativeGooglePlusURL", true},
      {features + "<key>GooglePlusNativeLogin</key><string>client-1</string></dict>",
       "nativeGooglePlusLoginClientID", "client-1"},
      {features + "<key>GoogleMaps</key><true/></dict>", "shouldLaunchGoogleMaps", true},
      {features + "<key>DisableLogin</key><true/></dict>", "shouldDisableLogin", true},
      {features + "<key>FacebookNativeLogin</key><true/></dict>", "shouldAllowNativeFacebookLogin", true},
      {features + "<key>DisableAnalytics</key><true/></dict>", "shouldDisableAnalytics", true},
      {features + "<key>DisableAnalytics</key><false/></dict>", "shouldDisableAnalytics", false},
      // A feature key outside the feature dictionary does not count; a feature list that is no
      // dictionary has no entries.
      {"<key>DisableAnalytics</key><true/>", "shouldDisableAnalytics", false},
      {"<key>KTFeatures</key><string>DisableAnalytics</string>", "shouldDisableAnalytics", false},
      {"<key>KTFeatures</key><dict/>", "applicationPasscode", nullptr},
      // Outside services' keys.
      {"<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>", "analyticsProjectToken",
       "0123456789abcdef0123456789abcdef"},
      {"<key>KTMapServiceKey</key><string>map-key</string>", "mapServiceAPIKey", "map-key"},
      {"<key>KTCrashReporterKey</key><string>crash-key</string>", "crashReporterAPIKey", "crash-key"},
  };
  for (const auto& row : cases) {
    // Replaces the whole list, so nothing from an earlier row leaks in. The fixture counts its
    // folders: the first row is written to "bundle1", the second to "bundle2".
    useInfoEntries(row.entries);
    EXPECT_EQ(accessors().at(row.accessor)(), row.expected) << row.accessor << " of " << row.entries;
  }
}

// Nothing is cached: another bundle's list is read on the next call.
TEST_F(KTAppInfoTest, ReadsTheRunningBundleEachTime) {
  useInfoEntries("<key>KTVersionCode</key><integer>3</integer>");
  // This read has to come between the two lists: a value remembered from it would still be 3 at
  // the last check.
  EXPECT_EQ(KTAppInfo::applicationVersion(), 3);
  useInfoEntries("<key>KTVersionCode</key><integer>4</integer>");
  EXPECT_EQ(KTAppInfo::applicationVersion(), 4);
}

// The shipped build is a multi-guide build with analytics on, no passcode and a token of the right form.
TEST_F(KTAppInfoTest, ShippedListIsAMultiGuideBuild) {
  EXPECT_FALSE(KTAppInfo::isStandalone());
  EXPECT_FALSE(KTAppInfo::isEnterprise());
  // Tests for presence, not content, so even an empty passcode text would fail here.
  EXPECT_FALSE(KTAppInfo::applicationPasscode());
  EXPECT_FALSE(KTAppInfo::shouldDisableAnalytics());
  // An absent version reads as 0, so at least 1 shows that the key is there and was read as a
  // number, without tying the test to one release.
  EXPECT_GE(KTAppInfo::applicationVersion(), 1);
  auto token = KTAppInfo::analyticsProjectToken();
  ASSERT_TRUE(token);
  // Both checks are needed: the length says nothing about the characters, and the search for a
  // character other than lowercase hex would also find none in an empty text.
  EXPECT_EQ(token->size(), 32u);
  EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
