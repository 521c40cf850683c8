#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "service/KTServiceRequest.h"
#include "service/KTServiceSettings.h"
#include "support/TempSandbox.h"

using kestroval::KTServiceRequest;
using kestroval::KTServiceSettings;

namespace {

class KTServiceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { shipped = platform::Sandbox::resources(); }
  void TearDown() override { platform::Sandbox::setResources(shipped); }
  support::TempSandbox sandbox;
  std::filesystem::path shipped;
};

bool isHexDigits(const std::string& text) {
  return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

TEST_F(KTServiceSettingsTest, ShippedInformationListHoldsHostsAndSalt) {
  EXPECT_TRUE(platform::hasPrefix(KTServiceSettings::serviceBaseURL(), "https://"));
  EXPECT_TRUE(platform::hasSuffix(KTServiceSettings::mediaBaseURL(), "service/"));
  EXPECT_TRUE(platform::hasPrefix(KTServiceSettings::mediaBaseURL(), "https://"));
  std::string salt = KTServiceSettings::deviceIdentitySalt();
  EXPECT_EQ(salt.size(), 25u);
  EXPECT_TRUE(isHexDigits(salt));
  EXPECT_EQ(KTServiceRequest::kKTServiceURL(), KTServiceSettings::serviceBaseURL() + "service/v2/");
}

TEST_F(KTServiceSettingsTest, ReadFromTheBundleWithOverridesFirst) {
  auto resources = sandbox.home() / "bundle";
  auto& files = platform::FileManager::defaultManager();
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(resources, true));
  ASSERT_TRUE(files.writeToFileAtomically(resources / "Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>KTServiceBaseURL</key><string>https://api.test</string>
  <key>KTMediaBaseURL</key><string>https://files.test/service/</string>
  <key>KTDeviceIdentitySalt</key><string>abcdefabcdefabcdefabcdefa</string>
</dict></plist>)"));
  platform::Sandbox::setResources(resources);

  // A missing final "/" is added so that paths join.
  EXPECT_EQ(KTServiceSettings::serviceBaseURL(), "https://api.test/");
  EXPECT_EQ(KTServiceSettings::mediaBaseURL(), "https://files.test/service/");
  EXPECT_EQ(KTServiceSettings::deviceIdentitySalt(), "abcdefabcdefabcdefabcdefa");

  KTServiceSettings::setServiceBaseURL("http://127.0.0.1:1/");
  EXPECT_EQ(KTServiceSettings::serviceBaseURL(), "http://127.0.0.1:1/");
  KTServiceSettings::setServiceBaseURL(std::nullopt);
  EXPECT_EQ(KTServiceSettings::serviceBaseURL(), "https://api.test/");
}

TEST_F(KTServiceSettingsTest, MissingKeysReadAsEmpty) {
  auto resources = sandbox.home() / "empty";
  ASSERT_TRUE(platform::FileManager::defaultManager().createDirectoryAtPathWithIntermediateDirectories(resources, true));
  platform::Sandbox::setResources(resources);
  EXPECT_EQ(KTServiceSettings::serviceBaseURL(), "");
  EXPECT_EQ(KTServiceSettings::deviceIdentitySalt(), "");
}

}  // namespace
