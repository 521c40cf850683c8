// A guide opened by a link (from another application, or a push alert's "View"), or at the launch of a
// build of one guide, starts what opening it from the guide list starts: its inbox fetches its messages and its version is asked for, once; a link to
// the guide already open starts nothing again.
#include <gtest/gtest.h>

#include "data/SQLManager.h"
#include "fake-service/FakeService.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/system/RemoteNotifications.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;

constexpr const char* kHarbourHome = "kestroval://guide/101/menu";
constexpr const char* kHarbourVersion = "/service/v2/guides/harbourfest/version/";
constexpr const char* kHarbourMessages = "/service/v2/guides/harbourfest/messages/";

class GuideOpenedByLinkJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  void launchWithHarbourInstalled() {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  }
  void waitForTheHome() {
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor("More")) << app.textsForMessage();
  }
  size_t requestsTo(const char* path) { return app.service().requestsTo("GET", path).size(); }
  static int unread(const std::string& inbox) {
    return kestroval::SQLManager::sharedSQLManager().getUnreadMessageCountForInbox(inbox);
  }
  // The guide's poller has fetched both of its inboxes and its version was asked for, once.
  void expectTheGuidesUpdatersRanOnce() {
    EXPECT_TRUE(app.waitUntil([] { return unread("1") == 4 && unread("2") == 2; })) << unread("1") << " " << unread("2");
    EXPECT_TRUE(app.waitUntil([&] { return requestsTo(kHarbourVersion) >= 1; })) << "the version was never asked for";
    ASSERT_TRUE(app.waitForNetwork());
    app.passTime(2);
    EXPECT_EQ(requestsTo(kHarbourVersion), 1u);
    EXPECT_EQ(requestsTo(kHarbourMessages), 2u) << "one fetch for each of the two inboxes";
  }
  // A second link to the open guide: no more requests, however long the application waits (short of the
  // pollers' 600 s).
  void expectALinkToTheOpenGuideStartsNothing() {
    const size_t versions = requestsTo(kHarbourVersion);
    const size_t messages = requestsTo(kHarbourMessages);
    ASSERT_TRUE(app.openLink(kHarbourHome));
    waitForTheHome();
    ASSERT_TRUE(app.waitForNetwork());
    app.passTime(5);
    EXPECT_EQ(requestsTo(kHarbourVersion), versions);
    EXPECT_EQ(requestsTo(kHarbourMessages), messages);
  }
};

TEST_P(GuideOpenedByLinkJourney, ALinkFromOutsideStartsTheGuidesInboxAndItsUpdateCheckOnce) {
  launchWithHarbourInstalled();
  ASSERT_TRUE(app.openLink(kHarbourHome));
  waitForTheHome();
  expectTheGuidesUpdatersRanOnce();
  // The inbox shows the messages its poller fetched.
  ASSERT_TRUE(app.openLink("kestroval://guide/101/messages/?i=1"));
  ASSERT_TRUE(app.waitForScreen("MessagesViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Lunch is served")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("(4)")) << app.textsForMessage();
  EXPECT_FALSE(app.shows(platform::localizedString("NO_MESSAGES"))) << app.textsForMessage();
  // The inbox screen fetches its inbox as it opens; that request is counted before the second link, however
  // late a busy machine sends it.
  EXPECT_TRUE(app.waitUntil([&] { return requestsTo(kHarbourMessages) >= 3; })) << requestsTo(kHarbourMessages);
  expectALinkToTheOpenGuideStartsNothing();
}

TEST_P(GuideOpenedByLinkJourney, APushAlertsViewStartsTheGuidesInboxAndItsUpdateCheckOnce) {
  launchWithHarbourInstalled();
  // The device registered for alerts when a guide was opened in an earlier run.
  platform::RemoteNotifications::sharedNotifications().registerForRemoteNotificationTypes(
      platform::kRemoteNotificationTypeAlert);
  app.receivePush({{"aps", {{"alert", "Doors open at nine"}}}, {"u", kHarbourHome}});
  ASSERT_TRUE(app.waitFor("Doors open at nine")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("View")) << app.textsForMessage();
  waitForTheHome();
  expectTheGuidesUpdatersRanOnce();
  expectALinkToTheOpenGuideStartsNothing();
}

// A build of one guide opens its guide at launch, without the guide list: that opening too starts the
// guide's inbox poller and its update check, once, and a link to the guide then starts nothing again.
TEST_P(GuideOpenedByLinkJourney, ASingleGuideBuildStartsTheGuidesInboxAndItsUpdateCheckOnceAtLaunch) {
  app.useBuild("harbourfest");
  app.launch();
  waitForTheHome();
  expectTheGuidesUpdatersRanOnce();
  expectALinkToTheOpenGuideStartsNothing();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, GuideOpenedByLinkJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
