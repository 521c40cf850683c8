// The delegate's own state: the one pending application link and the device token handed on once.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/KTAppShellParts.h"
#include "app/KTPushChannels.h"
#include "app/KTPushManager.h"
#include "platform/kit/NavigationController.h"
#include "platform/system/RemoteNotifications.h"
#include "service/KTService.h"

namespace {

using DelegateTest = AppLaunchFixture;

TEST_F(DelegateTest, OnlyTheLastLinkOpenedBeforeActivationIsLaunched) {
  launch();
  // Hidden on purpose, so that the check further down can show that activation brings the bar
  // back.
  delegate.navigationController()->setNavigationBarHidden(true);
  // Both schemes, "kestroval" and "kt", are accepted as application links. The answer is true
  // although the link is merely kept, and the second link overwrites the first.
  EXPECT_TRUE(delegate.applicationOpenURLSourceApplicationAnnotation(app(), "kestroval://guide/7/menu", "mail"));
  EXPECT_TRUE(delegate.applicationOpenURLSourceApplicationAnnotation(app(), "kt://guide/7/schedule", "mail"));
  EXPECT_TRUE(links.empty());
  delegate.applicationDidBecomeActive(app());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kt://guide/7/schedule");
  EXPECT_FALSE(delegate.queuedUrl());
  EXPECT_FALSE(delegate.navigationController()->isNavigationBarHidden());
  // The launch emptied the slot, so becoming active again must not open the link a second time.
  delegate.applicationDidBecomeActive(app());
  EXPECT_EQ(links.size(), 1u);
}

TEST_F(DelegateTest, OpenedLinksAreOfferedToBothSignInClients) {
  launch();
  struct Case {
    const char* link;
    // The answer is true if the link is the application's own or either client takes it; it is
    // queued only in the first case.
    bool facebookTakes, googleTakes, answer, queued;
  } cases[] = {
      {"kestroval://guide/7/menu", false, false, true, true},  // an application link, whatever they say
      {"kestroval://guide/7/menu", true, true, true, true},
      {"fb123://authorize#token", true, false, true, false},
      {"com.example.sign-in:/oauth", false, true, true, false},
      {"https://example.org/", false, false, false, false},  // nobody's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    int asked = 0;
    auto& parts = kestroval::KTAppShellParts::shared();
    // Installed again for each row, because the hooks refer to that row's counter and case.
    parts.facebookHandleOpenURL = [&](const std::string&, const std::string&) { ++asked; return c.facebookTakes; };
    parts.googleHandleOpenURL = [&](const std::string&, const std::string&, const platform::Value&) {
      ++asked;
      return c.googleTakes;
    };
    // A new delegate per row, so a link queued by an earlier row cannot count for this one.
    kestroval::KestrovalAppDelegate fresh;
    EXPECT_EQ(fresh.applicationOpenURLSourceApplicationAnnotation(app(), c.link, "source"), c.answer);
    // Both clients must be asked even when the first takes the link or the link is the
    // application's own, so the calls may not short-circuit.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(fresh.queuedUrl().has_value(), c.queued);
  }
}

TEST_F(DelegateTest, ADeviceTokenDeliveredTwiceIsSentOnce) {
  launch();
  kestroval::KTPushManager::sharedManager().addUniqueObjectForKey("g7", "channels");
  auto& remote = platform::RemoteNotifications::sharedNotifications();
  // The length is given so that the token is exactly these two bytes. The service stores it as
  // lowercase hex, here "01ab".
  remote.setDeviceToken(std::string("\x01\xab", 2));
  kestroval::KTPushChannels::registerForPushNotifications();
  kestroval::KTPushChannels::registerForPushNotifications();
  auto posts = [&] { return fake.requestsTo("POST", "/service/v2/pushSubscription/"); };
  // Waits for the service to become idle as well as for the first post; stopping at the first post
  // could miss a duplicate still in the queue.
  ASSERT_TRUE(support::runMainLoopUntil([&] {
    auto service = kestroval::KTService::sharedService();
    return !posts().empty() && service->requestsInProgress() == 0 && service->queuedCount() == 0;
  }));
  EXPECT_TRUE(delegate.hasSetDeviceToken());
  ASSERT_EQ(posts().size(), 1u);
  // An absent record falls back to a null value, so the comparison fails if the token was stored
  // under another key.
  EXPECT_EQ(fake.state("pushSubscriptions").value("01ab", platform::Value())["channels"], "[g7]");
}

TEST_F(DelegateTest, ADeviceTokenTheSystemChangedReachesTheService) {
  launch();
  kestroval::KTPushManager::sharedManager().addUniqueObjectForKey("g7", "channels");
  auto& remote = platform::RemoteNotifications::sharedNotifications();
  auto posts = [&] { return fake.requestsTo("POST", "/service/v2/pushSubscription/"); };
  // Waits until at least this many posts have arrived and nothing is running or queued. It accepts
  // more than the count, which is why the exact number is checked separately at the end.
  auto settled = [&](size_t count) {
    return support::runMainLoopUntil([&] {
      auto service = kestroval::KTService::sharedService();
      return posts().size() >= count && service->requestsInProgress() == 0 && service->queuedCount() == 0;
    });
  };
  remote.setDeviceToken(std::string("\x01\xab", 2));
  kestroval::KTPushChannels::registerForPushNotifications();
  // The first token has to be fully sent before the system changes it; otherwise the two
  // registrations could overlap and the test would not show a change after a finished one.
  ASSERT_TRUE(settled(1));
  remote.setDeviceToken(std::string("\x02\xcd", 2));
  kestroval::KTPushChannels::registerForPushNotifications();
  ASSERT_TRUE(settled(2));
  EXPECT_EQ(posts().size(), 2u);
  // The channel must be subscribed under the new token too: bytes 02 and cd make the key "02cd".
  EXPECT_EQ(fake.state("pushSubscriptions").value("02cd", platform::Value())["channels"], "[g7]");
}

}  // namespace
