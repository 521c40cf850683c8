#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using platform::Bundle;
using platform::Value;

namespace {

const char* kXmlInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>KTVersionCode</key><integer>7</integer>
  <key>KTAppShareName</key><string>Expo &amp; Co</string>
  <key>KTEnableRedeem</key><false/>
  <key>KTFeatures</key>
  <dict><key>attendees</key><true/><key>limits</key><dict><key>notes</key><integer>50</integer></dict></dict>
  <key>KTRatio</key><real>1.5</real>
</dict>
</plist>)";

class BundleTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  platform::FileManager& files = platform::FileManager::defaultManager();
  fs::path resources = sandbox.home() / "bundle";
  Bundle& bundle = Bundle::mainBundle();

  void SetUp() override {
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(resources / "images", true));
    platform::Sandbox::setResources(resources);
  }
  void put(const std::string& name, const std::string& contents) {
    ASSERT_TRUE(files.writeToFileAtomically(resources / name, contents));
  }
};

// The application's own resources folder, as a fresh process finds it.
TEST(ShippedResourcesTest, InfoPlistHoldsTheBuildSettings) {
  Bundle& bundle = Bundle::mainBundle();
  EXPECT_EQ(bundle.integerForInfoDictionaryKey("KTVersionCode"), 1);
  EXPECT_EQ(bundle.stringForInfoDictionaryKey("KTAppShareName"), "Kestroval");
  EXPECT_TRUE(bundle.boolForInfoDictionaryKey("KTEnableRedeem"));
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("KTProductIdentifier"), "");
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("KTFeatures"), Value::object());
  EXPECT_EQ(bundle.stringForInfoDictionaryKey("CFBundleIdentifier"), "com.kestroval.app");
}

TEST_F(BundleTest, ReadsTypedAndNestedValuesFromXmlAndBinaryLists) {
  Value expected = {{"KTVersionCode", 7},
                    {"KTAppShareName", "Expo & Co"},
                    {"KTEnableRedeem", false},
                    {"KTFeatures", {{"attendees", true}, {"limits", {{"notes", 50}}}}},
                    {"KTRatio", 1.5}};
  fs::path second = sandbox.home() / "binary-bundle";
  ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(second, true));
  ASSERT_TRUE(platform::KeyedArchive::archiveRootObjectToFile(expected, second / "Info.plist"));
  put("Info.plist", kXmlInfo);

  for (const fs::path& folder : {resources, second}) {
    platform::Sandbox::setResources(folder);
    EXPECT_EQ(bundle.infoDictionary(), expected) << folder;
    EXPECT_EQ(bundle.integerForInfoDictionaryKey("KTVersionCode"), 7);
    EXPECT_FALSE(bundle.boolForInfoDictionaryKey("KTEnableRedeem"));
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("KTFeatures")["limits"]["notes"], 50);
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("KTMissing").is_null());
    EXPECT_EQ(bundle.stringForInfoDictionaryKey("KTMissing"), "");
  }
}

TEST_F(BundleTest, MalformedInfoPlistReadsAsAnEmptyDictionary) {
  struct Case {
    const char* name;
    std::string contents;
  };
  std::string xml = kXmlInfo;
  const Case cases[] = {{"empty", ""},
                        {"cut short", xml.substr(0, xml.size() / 2)},
                        {"not a plist", "KTVersionCode = 7"},
                        {"root is an array", "<plist><array><integer>1</integer></array></plist>"},
                        {"bad binary", "bplist00\x01\x02\x03"}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case in its own folder, as the dictionary is read once per resources folder.
    fs::path folder = sandbox.home() / ("broken" + std::to_string(n++));
    ASSERT_TRUE(files.createDirectoryAtPathWithIntermediateDirectories(folder, true));
    ASSERT_TRUE(files.writeToFileAtomically(folder / "Info.plist", c.contents));
    platform::Sandbox::setResources(folder);
    EXPECT_EQ(bundle.infoDictionary(), Value::object()) << c.name;
    EXPECT_EQ(bundle.integerForInfoDictionaryKey("KTVersionCode"), 0) << c.name;
  }
  platform::Sandbox::setResources(sandbox.home() / "no-such-folder");
  EXPECT_EQ(bundle.infoDictionary(), Value::object());
}

TEST_F(BundleTest, FindsResourcesByNameAndType) {
  put("appdb.zip", "zip");
  put("colors.json", "{}");
  put("images/pin.png", "png");
  EXPECT_EQ(bundle.pathForResourceOfType("appdb", "zip"), resources / "appdb.zip");
  EXPECT_EQ(bundle.pathForResourceOfType("colors.json", ""), resources / "colors.json");
  EXPECT_EQ(bundle.pathForResourceOfType("images/pin", "png"), resources / "images" / "pin.png");
  EXPECT_FALSE(bundle.pathForResourceOfType("guidecache", "zip").has_value());
  EXPECT_FALSE(bundle.pathForResourceOfType("images", "").has_value());
  EXPECT_FALSE(bundle.pathForResourceOfType("../bundle/appdb", "zip").has_value());
  EXPECT_FALSE(bundle.pathForResourceOfType((resources / "appdb").string(), "zip").has_value());
}

TEST_F(BundleTest, ImagesPreferTheDoubleResolutionFileOnADoubleScaleScreen) {
  put("clock.png", "1x");
  put("clock@2x.png", "2x");
  put("blank.png", "1x only");
  put("retina@2x.png", "2x only");
  struct Case {
    std::string name;
    std::string type;
    double screenScale;
    std::optional<std::string> file;
    double scale;
  };
  const Case cases[] = {
      {"clock", "png", 2, "clock@2x.png", 2},  {"clock.png", "", 2, "clock@2x.png", 2},
      {"clock", "png", 1, "clock.png", 1},     {"blank", "png", 2, "blank.png", 1},
      {"retina", "png", 2, "retina@2x.png", 2}, {"retina", "png", 1, std::nullopt, 0},
      {"missing", "png", 2, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    auto found = bundle.pathForImageResource(c.name, c.type, c.screenScale);
    if (!c.file) {
      EXPECT_FALSE(found.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << c.name;
    EXPECT_EQ(found->path, resources / *c.file) << c.name;
    EXPECT_EQ(found->scale, c.scale) << c.name;
  }
}

}  // namespace
