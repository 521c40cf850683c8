/*
 * Takes the generated demo guides along the way a guide travels in the application: written to a
 * folder, offered by the fake service, downloaded or installed from their zip, then loaded and
 * read back through the data managers. The checks look at what a user would notice, such as
 * distinct pictures, speakers linked to their sessions, search hits and an update in place. The
 * managers are shared, so a test that loads a guide unloads it before going on to the next one or
 * ending.
 */
#include "demo-guides/DemoGuides.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/MenuItem.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "fake-service/FakeGuideRoutes.h"
#include "library/GuideBundleDownload.h"
#include "library/GuideBundleInstaller.h"
#include "library/KTUpdateManager.h"
#include "data/Event.h"
#include "service/KTService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/graphics/Image.h"
#include "library/TestBundles.h"
#include "service/ServiceFixture.h"

namespace fs = std::filesystem;

namespace {

class DemoGuidesTest : public ServiceFixture {
 protected:
  // Initialised after the base class is constructed but before SetUp runs, so it uses the sandbox
  // home as it stands at that moment. The folder itself is written by each test.
  fs::path demo = platform::Sandbox::home() / "demo";
};

TEST_F(DemoGuidesTest, TheSameBytesOnEveryRun) {
  demoguides::writeDemoGuides(demo);
  fs::path again = platform::Sandbox::home() / "again";
  demoguides::writeDemoGuides(again);
  // Without this the loop below would pass on an empty list.
  ASSERT_GE(demoguides::demoGuides().size(), 2u);
  for (const auto& guide : demoguides::demoGuides()) {
    std::string zip = guide.productIdentifier + ".zip";
    // Two empty archives would also be equal, so a minimum size comes first. Equal bytes ask for
    // fixed times too, as a zip stores a modification time with each entry.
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
  // Connects the download code to the data layer before a summary is asked to download its guide.
  kestroval::GuideBundleDownload::registerWithDataLayer();
  for (const auto& guide : demoguides::demoGuides()) {
    SCOPED_TRACE(guide.productIdentifier);
    auto summary = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", guide.productIdentifier}});
    summary->downloadItem();
    // This only tells that the download has ended, not that it succeeded; the validation that
    // follows does that, with 0 for a usable guide.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !summary->isDownloading(); }, 20));
    EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID(guide.productIdentifier), 0);
    // Read from the installed folder, so the values compared below come from the guide's own file
    // and not from the summary that started the download.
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
    EXPECT_GE(kestroval::SQLManager::sharedSQLManager().getMenuItems()->size(), 8u);
    EXPECT_EQ(kestroval::SQLManager::sharedSQLManager().getSponsors().size(), 3u);
    // The managers are shared between the passes of the loop, so the guide is let go before the
    // next one is loaded.
    manager.unloadGuide();
  }
}

// Each installed demo guide has its own icon (114 points square, the tablet grid's size), its own cover for
// the installed guides' card and a picture for each of its module icons, each module its own: none of
// them leaves a screen on the placeholder, and no guide borrows another's pictures.
TEST_F(DemoGuidesTest, EveryGuideInstallsWithItsOwnIconCoverAndModuleIcons) {
  demoguides::writeDemoGuides(demo);
  const auto placeholder = platform::Image::imageNamed("convention_image_blank.png");
  ASSERT_NE(placeholder, nullptr);
  // Declared outside the loop because pictures are compared across guides. Each is looked up
  // before it is added, so a guide is never compared with itself.
  std::vector<std::vector<uint32_t>> icons, covers;
  for (const auto& guide : demoguides::demoGuides()) {
    SCOPED_TRACE(guide.productIdentifier);
    // Installed straight from the zip; this test is about the pictures, so the service is not
    // involved.
    ASSERT_TRUE(kestroval::GuideBundleInstaller::installBundle(demo / (guide.productIdentifier + ".zip"), guide.productIdentifier).installed);
    const fs::path folder = platform::Sandbox::documents() / guide.productIdentifier;
    auto summary = kestroval::GuideSummary::initByParsingURLString((folder / "summary.xml").string());
    ASSERT_TRUE(summary);
    auto icon = summary->icon();
    ASSERT_NE(icon, nullptr);
    // A missing icon may still yield an image, namely the placeholder, so a check for null is not
    // enough and the pixels are compared.
    EXPECT_NE(icon->pixels(), placeholder->pixels()) << "the installed guide shows the placeholder icon";
    EXPECT_EQ(icon->size().width, 114);
    EXPECT_EQ(icon->size().height, 114);
    EXPECT_EQ(std::count(icons.begin(), icons.end(), icon->pixels()), 0) << "another guide's icon";
    icons.push_back(icon->pixels());
    auto cover = platform::Image::imageWithContentsOfFile(folder / "expo-main.png");
    ASSERT_NE(cover, nullptr) << "no cover for the installed guides' card";
    EXPECT_EQ(cover->size().width, 640);
    EXPECT_EQ(std::count(covers.begin(), covers.end(), cover->pixels()), 0) << "another guide's cover";
    covers.push_back(cover->pixels());

    auto& manager = kestroval::GuideDataManager::sharedGuideDataManager();
    manager.loadGuide(guide.productIdentifier, guide.guideId);
    // Keyed by file name and started afresh for each guide, as module icons need to differ only
    // within one guide.
    std::map<std::string, std::vector<uint32_t>> moduleIcons;
    auto items = kestroval::SQLManager::sharedSQLManager().getMenuItems();
    for (const auto& item : *items) {
      SCOPED_TRACE(item.name.value_or(""));
      ASSERT_TRUE(item.image);
      auto path = kestroval::SQLManager::sharedSQLManager().pathForResource(*item.image);
      // The lookup may find no file. Null then stands for both a missing file and one that cannot
      // be read, and the check below reports either.
      auto picture = path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
      ASSERT_NE(picture, nullptr) << *item.image << " is not in the guide";
      EXPECT_EQ(picture->size().width, 114);
      for (const auto& [other, pixels] : moduleIcons) {
        // Two menu items may share one file; what fails is two different file names with the same
        // picture.
        if (other != *item.image) {
          EXPECT_NE(pixels, picture->pixels()) << *item.image << " looks like " << other;
        }
      }
      moduleIcons[*item.image] = picture->pixels();
    }
    // The map holds one entry for each file name, so this counts different icons, not menu items.
    EXPECT_GE(moduleIcons.size(), 15u) << "each module its own icon";
    manager.unloadGuide();
  }
}

// A speaker's page shows the speaker: a stage picture at the top and a portrait in the header row, both
// in the guide and each speaker's own, and the sessions they give, each a link to a session that names
// them.
TEST_F(DemoGuidesTest, EverySpeakerHasPicturesOfTheirOwnAndTheirSessions) {
  demoguides::writeDemoGuides(demo);
  for (const auto& guide : demoguides::demoGuides()) {
    SCOPED_TRACE(guide.productIdentifier);
    ASSERT_TRUE(kestroval::GuideBundleInstaller::installBundle(demo / (guide.productIdentifier + ".zip"), guide.productIdentifier).installed);
    auto& manager = kestroval::GuideDataManager::sharedGuideDataManager();
    manager.loadGuide(guide.productIdentifier, guide.guideId);
    auto& sql = kestroval::SQLManager::sharedSQLManager();
    // Started afresh for each guide, so portraits are compared among the speakers of one guide
    // only.
    std::vector<std::vector<uint32_t>> portraits;
    int speakers = 0;
    // Relies on the speakers having consecutive ids from 1 and the category "1". The first id that
    // is missing or belongs to another category ends the loop, so a gap would hide the speakers
    // after it.
    for (int id = 1;; ++id) {
      auto poi = kestroval::PoiStoreManager::sharedManager().getPoiWithId(id);
      if (!poi || poi->categories.value_or("") != "1") break;
      ++speakers;
      const std::string name = poi->name.value_or("");
      SCOPED_TRACE(name);
      for (const auto& file : {poi->image.value_or(""), poi->subimage.value_or("")}) {
        // An empty name is not looked up; it counts as a missing picture.
        auto path = file.empty() ? std::nullopt : sql.pathForResource(file);
        ASSERT_TRUE(path && platform::Image::imageWithContentsOfFile(*path)) << "no picture \"" << file << "\"";
      }
      // Both the name and its path can be used without a check here, because the loop above has
      // already stopped the test if either was missing.
      auto portrait = platform::Image::imageWithContentsOfFile(*sql.pathForResource(*poi->subimage));
      EXPECT_EQ(std::count(portraits.begin(), portraits.end(), portrait->pixels()), 0) << "another speaker's portrait";
      portraits.push_back(portrait->pixels());

      // With exceptions turned off, broken text gives a discarded value. That is not an array, so
      // the next check fails with the text in its message instead of the parser throwing.
      const auto groups = platform::Value::parse(poi->links.value_or(""), nullptr, false);
      ASSERT_TRUE(groups.is_array() && groups.size() == 1) << poi->links.value_or("");
      EXPECT_EQ(groups[0].value("categoryTitle", ""), "Sessions");
      ASSERT_FALSE(groups[0]["links"].empty());
      for (const auto& link : groups[0]["links"]) {
        const std::string url = link.value("kt_url", "");
        const std::string prefix = "kestroval://guide/" + std::to_string(guide.guideId) + "/event/?id=";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix. It also shows that the link names this guide and not another.
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        // What follows the prefix is the session's id: a link that ends in "id=7" looks up event
        // 7.
        auto event = sql.getEventWithId(std::stoi(url.substr(prefix.size())));
        ASSERT_TRUE(event) << url;
        EXPECT_EQ(event->title(), link.value("title", ""));
        // Checks the connection from the other side: the linked session has to mention the speaker
        // in its description.
        EXPECT_NE(event->description().find(name), std::string::npos) << event->description();
        EXPECT_NE(link.value("label", "").find("Day "), std::string::npos);
      }
    }
    // Also guards the loop above, which would pass without checking anything if the very first id
    // were not a speaker.
    EXPECT_GE(speakers, 5);  // a one-day guide has fewer speakers than a three-day one
    manager.unloadGuide();
  }
}

TEST_F(DemoGuidesTest, TheCatalogListsCategoriesGuidesAndSearchHits) {
  demoguides::writeDemoGuides(demo);
  ASSERT_TRUE(fakeservice::addCatalogFromFolder(fake, demo.string()));
  // A missing body is read as JSON null and broken text as a discarded value, so a bad answer
  // shows up as a failed check and not as an exception from the parser.
  auto get = [&](const std::string& path) {
    platform::URLResponse response;
    auto body = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(fake.baseURL() + path), &response, nullptr);
    EXPECT_EQ(response.statusCode, 200) << path;
    return platform::Value::parse(body.value_or("null"), nullptr, false);
  };
  auto root = get("service/v2/categories/");
  ASSERT_TRUE(root["data"].is_array());
  EXPECT_EQ(root["data"][0]["type"], "category");
  // The id is taken from the first answer instead of being fixed here. It is written out as JSON,
  // which fits the path only while it is a number, as a string would bring its quotes along.
  auto category = get("service/v2/categories/" + root["data"][0]["id"].dump() + "/");
  ASSERT_FALSE(category["data"].empty());
  EXPECT_EQ(category["data"][0]["type"], "guide");
  EXPECT_EQ(category["filters"], (platform::Value{"Upcoming", "All"}));
  auto hits = get("service/v2/search/?q=kyoto");
  ASSERT_EQ(hits["data"].size(), 1u);
  EXPECT_EQ(hits["data"][0]["productIdentifier"], "summit-kyoto");
  auto entry = get("service/v2/guides/103/");
  EXPECT_EQ(entry["productIdentifier"], "summit-kyoto");
  // Rows carry their icon's full address, as the image loader needs one.
  const std::string iconAddress = fake.baseURL() + "media/service/summit-kyoto/logo.png";
  EXPECT_EQ(hits["data"][0]["icon"], iconAddress);
  EXPECT_EQ(entry["icon"], iconAddress);
  platform::URLResponse response;
  auto logo = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(iconAddress), &response, nullptr);
  EXPECT_EQ(response.statusCode, 200);
  // An absent body never equals the file's text, so this check covers a missing answer too.
  EXPECT_EQ(logo, librarytest::readFile(demo / "summit-kyoto" / "logo.png"));
  // The encoded slash turns the name into a step up to catalog.json, a file that does exist in the
  // demo folder. The 404 therefore shows that the service keeps to the guide's own folder, not
  // that the file is absent.
  platform::URLConnection::sendSynchronousRequest(
      platform::URLRequest(fake.baseURL() + "media/service/summit-kyoto/..%2Fcatalog.json"), &response, nullptr);
  EXPECT_EQ(response.statusCode, 404);
}

}  // namespace

namespace {

// The demo guide that serves a second version updates in place: its first session moves an hour, a page
// changes, one is added and an image no longer listed goes.
TEST_F(DemoGuidesTest, TheGuideWithASecondVersionUpdatesFromTheMediaBase) {
  demoguides::writeDemoGuides(demo);
  ASSERT_TRUE(fakeservice::addCatalogFromFolder(fake, demo.string()));
  std::string productId;
  int guideId = 0;
  for (const auto& guide : demoguides::demoGuides()) {
    // Takes the product and its id together from the guide that is marked; if several were marked,
    // the last one would be used.
    if (guide.servesSecondVersion) std::tie(productId, guideId) = std::tie(guide.productIdentifier, guide.guideId);
  }
  ASSERT_FALSE(productId.empty());
  ASSERT_TRUE(kestroval::GuideBundleInstaller::installBundle(demo / (productId + ".zip"), productId).installed);
  // The guide is loaded before the updater starts, so the update meets a guide that is in use.
  kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(productId, guideId);
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  // Read before the update, since the same query gives the moved time afterwards.
  auto before = sql.getEventWithId(1)->startTime;

  auto updater = kestroval::KTUpdateManager::initWithGuideProductId(productId);
  updater->startTimer();
  auto service = kestroval::KTService::sharedService();
  // Both counts have to be zero: between two downloads nothing may be in progress while others
  // still wait in the queue.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return service->requestsInProgress() == 0 && service->queuedCount() == 0; }, 20));
  // Downloaded changes are applied only after this delay, so looking at the folder straight away
  // would be too early.
  support::runMainLoopFor(kestroval::KTUpdateManager::kApplyDelay);

  fs::path folder = platform::Sandbox::documents() / productId;
  // The logo is the same in both versions, so the update must not fetch it again.
  EXPECT_EQ(fake.requestsTo("GET", "/media/service/" + productId + "/logo.png").size(), 0u);
  EXPECT_TRUE(fs::exists(folder / "news.html"));
  EXPECT_FALSE(fs::exists(folder / "sponsor_3.png"));
  EXPECT_NE(librarytest::readFile(folder / "about.html").find("an hour later"), std::string::npos);
  ASSERT_TRUE(before);
  // Times are in seconds, so one hour is 3600: a session at 32400 has to be found at 36000. The
  // query goes through the shared manager, which shows that the open guide already reads the new
  // data.
  EXPECT_EQ(sql.getEventWithId(1)->startTime->timeIntervalSince1970(), before->timeIntervalSince1970() + 3600);
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  // Ends the updater's timer so that it does not fire after the test.
  updater->stopTimer();
}

}  // namespace
