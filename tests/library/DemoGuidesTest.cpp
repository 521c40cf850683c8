#include "demo-guides/DemoGuides.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/SQLManager.h"
#include "fake-service/FakeGuideRoutes.h"
#include "library/GuideBundleDownload.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "library/TestBundles.h"
#include "service/ServiceFixture.h"

namespace fs = std::filesystem;

namespace {

class DemoGuidesTest : public ServiceFixture {
 protected:
  fs::path demo = platform::Sandbox::home() / "demo";
};

TEST_F(DemoGuidesTest, TheSameBytesOnEveryRun) {
  demoguides::writeDemoGuides(demo);
  fs::path again = platform::Sandbox::home() / "again";
  demoguides::writeDemoGuides(again);
  ASSERT_GE(demoguides::demoGuides().size(), 2u);
  for (const auto& guide : demoguides::demoGuides()) {
    std::string zip = guide.productIdentifier + ".zip";
    EXPECT_GT(fs::file_size(demo / zip), 10000u);
    EXPECT_EQ(librarytest::readFile(demo / zip), librarytest::readFile(again / zip)) << zip;
  }
  EXPECT_EQ(librarytest::readFile(demo / "catalog.json"), librarytest::readFile(again / "catalog.json"));
}

// Each demo guide downloads from the service, installs as usable and opens with its content in its own
// time zone.
TEST_F(DemoGuidesTest, EveryGuideDownloadsInstallsAndOpens) {
  demoguides::writeDemoGuides(demo);
  ASSERT_TRUE(fakeservice::addCatalogFromFolder(fake, demo.string()));
  kestroval::GuideBundleDownload::registerWithDataLayer();
  for (const auto& guide : demoguides::demoGuides()) {
    SCOPED_TRACE(guide.productIdentifier);
    auto summary = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", guide.productIdentifier}});
    summary->downloadItem();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !summary->isDownloading(); }, 20));
    EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID(guide.productIdentifier), 0);
    auto installed = kestroval::GuideSummary::initByParsingURLString(
        (platform::Sandbox::documents() / guide.productIdentifier / "summary.xml").string());
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->name, guide.name);
    EXPECT_EQ(installed->guideId, guide.guideId);
    EXPECT_EQ(installed->timeZone->name(), guide.timeZone);
    EXPECT_EQ(installed->venue->address.cityStateString(), guide.city + ", " + guide.state);

    auto& manager = kestroval::GuideDataManager::sharedGuideDataManager();
    manager.loadGuide(guide.productIdentifier, guide.guideId);
    ASSERT_TRUE(manager.currentGuide());
    EXPECT_EQ(manager.currentGuide()->name, guide.name);
    EXPECT_GE(kestroval::SQLManager::sharedSQLManager().getMenuItems().size(), 8u);
    EXPECT_EQ(kestroval::SQLManager::sharedSQLManager().getSponsors().size(), 3u);
    manager.unloadGuide();
  }
}

TEST_F(DemoGuidesTest, TheCatalogListsCategoriesGuidesAndSearchHits) {
  demoguides::writeDemoGuides(demo);
  ASSERT_TRUE(fakeservice::addCatalogFromFolder(fake, demo.string()));
  auto get = [&](const std::string& path) {
    platform::URLResponse response;
    auto body = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(fake.baseURL() + path), &response, nullptr);
    EXPECT_EQ(response.statusCode, 200) << path;
    return platform::Value::parse(body.value_or("null"), nullptr, false);
  };
  auto root = get("service/v2/categories/");
  ASSERT_TRUE(root["data"].is_array());
  EXPECT_EQ(root["data"][0]["type"], "category");
  auto category = get("service/v2/categories/" + root["data"][0]["id"].dump() + "/");
  ASSERT_FALSE(category["data"].empty());
  EXPECT_EQ(category["data"][0]["type"], "guide");
  EXPECT_EQ(category["filters"], (platform::Value{"Upcoming", "All"}));
  auto hits = get("service/v2/search/?q=kyoto");
  ASSERT_EQ(hits["data"].size(), 1u);
  EXPECT_EQ(hits["data"][0]["productIdentifier"], "summit-kyoto");
  auto entry = get("service/v2/guides/103/");
  EXPECT_EQ(entry["productIdentifier"], "summit-kyoto");
  platform::URLResponse response;
  auto logo = platform::URLConnection::sendSynchronousRequest(
      platform::URLRequest(fake.baseURL() + "media/service/summit-kyoto/logo.png"), &response, nullptr);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(logo, librarytest::readFile(demo / "summit-kyoto" / "logo.png"));
  platform::URLConnection::sendSynchronousRequest(
      platform::URLRequest(fake.baseURL() + "media/service/summit-kyoto/..%2Fcatalog.json"), &response, nullptr);
  EXPECT_EQ(response.statusCode, 404);
}

}  // namespace
