/*
 * Launches links through KTURLManager against a fake guide service and checks whether they end in
 * an installed guide, a redeem view, an alert or nothing at all. The fixture fills the router's
 * guide action: a link to a guide not installed is kept as the callback URL while the guide is
 * asked for, and a link to an installed one is written to opened. A link replayed after its
 * download therefore shows up as an entry there. Answers arrive on the main run loop, so tests run
 * it until a condition holds, or for a fixed time where nothing more may happen.
 */
#include "library/GuideDownloadOnDemand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "library/CatalogFixture.h"
#include "library/StoreHost.h"
#include "library/StoreNavigationController.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTAppShell.h"

using kestroval::DataController;
using kestroval::GuideDownloadOnDemand;
using kestroval::KTRouterSeams;
using kestroval::KTURLManager;
using kestroval::StoreNavigationController;

namespace {

// The installed-guides screen as the catalog sees it.
class GuidesScreen : public platform::ViewController, public kestroval::StoreHost {
 public:
  std::shared_ptr<StoreNavigationController> storeNavigationController() const override { return store; }
  // The store controller is made here and not earlier, so a null store means that no redeem view
  // was asked for.
  void showRedeemCodeViewWithAnimation(bool animated) override {
    redeemViewsShown.push_back(animated);
    store = StoreNavigationController::storeNavigationController();
  }
  std::shared_ptr<StoreNavigationController> store;
  std::vector<bool> redeemViewsShown;
};

class DownloadOnDemandTest : public CatalogFixture {
 protected:
  void SetUp() override {
    CatalogFixture::SetUp();
    guides = std::make_shared<GuidesScreen>();
    main = platform::NavigationController::create(guides);
    window->setRootViewController(main);
    kestroval::KTAppShell::shared().navigationController = [this] { return main; };
    // The guide action as the home fills it, reduced to what decides the download: a guide that is not
    // installed is asked for; an installed one opens the link's screen.
    KTRouterSeams::shared().handleActionGuideUrl = [this](const std::shared_ptr<kestroval::KTURL>& url, bool,
                                                          std::shared_ptr<platform::NavigationController>, bool,
                                                          const void*) {
      int guideId = std::stoi(url->componentAtIndex(1).value_or("0"));
      if (!DataController::sharedDataController().guideForId(guideId)) {
        // The link is kept before the guide is asked for, so it is in place when the download's
        // end launches it again. That second pass finds the guide installed and reaches opened.
        KTURLManager::sharedManager().setCallbackURL(url);
        KTRouterSeams::shared().redeemGuideWithId(guideId);
        return;
      }
      opened.push_back(url->absoluteString());
    };
  }
  void launch(const std::string& link) { KTURLManager::sharedManager().launchUrlString(link); }
  // Counts requests for the catalog entry, which goes by the numeric id; the bundle is fetched by
  // product identifier instead.
  std::vector<fakeservice::FakeRequest> entryRequests(const std::string& id) const {
    return fake.requestsTo("GET", "/service/v2/guides/" + id + "/");
  }

  std::shared_ptr<GuidesScreen> guides;
  std::shared_ptr<platform::NavigationController> main;
  std::vector<std::string> opened;
};

TEST_F(DownloadOnDemandTest, LinkToAGuideNotInstalledDownloadsItAndOpensItsScreenOnce) {
  launch("kestroval://guide/103/schedule/");
  ASSERT_TRUE(waitFor([&] { return !opened.empty(); }));
  // The condition never holds, so the loop runs its full 0.3 seconds and a second replay would
  // have time to arrive before opened is compared.
  platform::RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(opened, std::vector<std::string>{"kestroval://guide/103/schedule/"});
  EXPECT_EQ(entryRequests("103").size(), 1u);
  auto installed = DataController::sharedDataController().guideForId(103);
  ASSERT_NE(installed, nullptr);
  EXPECT_FALSE(installed->isDownloading());
  EXPECT_EQ(fake.requestsTo("GET", "/service/v2/guides/summit-kyoto/bundle/").size(), 1u);
}

TEST_F(DownloadOnDemandTest, PrivateGuideOpensTheRedeemViewAndDownloadsNothing) {
  launch("kestroval://guide/104/schedule/");
  ASSERT_TRUE(waitFor([&] { return !guides->redeemViewsShown.empty(); }));
  // One entry means the view was shown once, and its value that it was animated.
  EXPECT_EQ(guides->redeemViewsShown, std::vector<bool>{true});
  ASSERT_NE(guides->store, nullptr);
  EXPECT_EQ(guides->store->redeemDoneDelegate(), GuideDownloadOnDemand::sharedPointer())
      << "the code typed next replays the link";
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(DownloadOnDemandTest, GuideTheServiceDoesNotKnowShowsTheAlertAndKeepsTheLink) {
  launch("kestroval://guide/999/schedule/");
  ASSERT_TRUE(waitFor([&] { return lastAlert() != nullptr; }));
  EXPECT_EQ(lastAlert()->title(), "Update not found!");
  EXPECT_NE(lastAlert()->message().find("support@kestroval.example"), std::string::npos);
  ASSERT_NE(KTURLManager::sharedManager().callbackURL(), nullptr);
  EXPECT_EQ(main->topViewController(), guides);
}

TEST_F(DownloadOnDemandTest, RedeemLinkPrefersTheGuideIdAndNeedsOneOfTheTwo) {
  // An earlier link is planted so that the null below proves the redeem link removed it. The check
  // comes straight after launch, so the removal may not wait for the service's answer.
  KTURLManager::sharedManager().setCallbackURL(kestroval::KTURL::URLWithString("kestroval://guide/101/menu/"));
  launch("kestroval://redeem/?guideId=102&code=LAKE");
  EXPECT_EQ(KTURLManager::sharedManager().callbackURL(), nullptr) << "a redeem link replays no earlier link";
  ASSERT_TRUE(waitFor([&] {
    auto guide = DataController::sharedDataController().guideForId(102);
    return guide && !guide->isDownloading();
  }));
  // The link carries both a guideId and a code; no call to the redeem route shows that the id won.
  EXPECT_TRUE(fake.requestsTo("GET", "/service/v2/redeem/").empty());
  EXPECT_TRUE(opened.empty()) << "nothing is replayed after a redeem link's download";

  // Cleared so that the count of zero covers only the next link, which has neither guideId nor
  // code.
  fake.clearRequests();
  launch("kestroval://redeem/?other=1");
  platform::RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(DownloadOnDemandTest, RedeemLinkWithACodeRedeemsItAsAScan) {
  // The code holds an escaped space, ampersand and hash. It has to be escaped again on its way to
  // the service: a bare & would end the parameter and a bare # the whole query.
  launch("kestroval://redeem/?code=LAKE%202026%20%26%20%231");
  ASSERT_TRUE(waitFor([&] {
    auto guide = DataController::sharedDataController().guideForProdId("lakeside-members");
    return guide && !guide->isDownloading();
  }));
  auto sent = fake.requestsTo("GET", "/service/v2/redeem/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("code"), "LAKE 2026 & #1");
}

TEST_F(DownloadOnDemandTest, EntryWhoseProductIdentifierIsNoFolderNameIsRefused) {
  // The identifier becomes a folder name under the documents folder: the first two would climb out
  // of it, a/b would nest, and an empty one would mean the documents folder itself.
  for (const char* productId : {"../escape", "..", "a/b", ""}) {
    GuideDownloadOnDemand::sharedDownloadOnDemand().handleRedeemResponse(
        {{"_id", 5}, {"name", "Bad"}, {"productIdentifier", productId}});
  }
  platform::RunLoop::main().runUntil([] { return false; }, 0.3);
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
  EXPECT_EQ(fake.requestCount(), 0u);
}

}  // namespace
