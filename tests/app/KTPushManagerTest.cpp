#include "app/KTPushManager.h"

#include <nlohmann/json.hpp>

#include "InfoListFixture.h"
#include "app/KTPushChannels.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/RemoteNotifications.h"
#include "service/KTService.h"
#include "service/ServiceFixture.h"
#include "support/GuideFixture.h"

using kestroval::KTPushChannels;
using kestroval::KTPushManager;
using platform::Value;

namespace {

const std::string kTokenBytes("\x0a\xff\x10\x00\x7e", 5);
const std::string kTokenText = "0aff10007e";

class KTPushManagerTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // As the application delegate does: every token the platform hands over goes to the push manager.
    platform::RemoteNotifications::sharedNotifications().setDeviceTokenHandler([](const std::string& token) {
      KTPushManager::sharedManager().didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
  }

  std::vector<fakeservice::FakeRequest> posts() const {
    return fake.requestsTo("POST", "/service/v2/pushSubscription/");
  }
  // Waits until the service has answered that many subscriptions and the queue has nothing left.
  bool waitForPosts(size_t count) {
    return support::runMainLoopUntil([&] {
      auto service = kestroval::KTService::sharedService();
      return posts().size() >= count && service->requestsInProgress() == 0 && service->queuedCount() == 0;
    });
  }
  Value subscription() const { return fake.state("pushSubscriptions").value(kTokenText, Value()); }
  Value storedPreferences() const {
    return platform::UserDefaults::standardUserDefaults().objectForKey("pushPreferences");
  }
  void openGuide(int guideId, const std::string& allowPush) {
    support::installedGuide("expo", guideId, "Expo").option("allowPush", allowPush).write();
    guide.openInstalledGuide("expo", guideId);
  }

  support::GuideFixture guide;
};

TEST_F(KTPushManagerTest, TokenIsLowercaseHexOfItsBytes) {
  EXPECT_EQ(KTPushManager::deviceTokenText(kTokenBytes), kTokenText);
  EXPECT_EQ(KTPushManager::deviceTokenText(""), "");
}

TEST_F(KTPushManagerTest, ParametersJoinEachListInBrackets) {
  auto& push = KTPushManager::sharedManager();
  push.setDeviceTokenFromData(kTokenBytes);
  EXPECT_EQ(push.subscriptionParameters(), Value({{"bundle_id", "com.kestroval.app"}, {"device_token", kTokenText}}));
  push.addUniqueObjectForKey("a0", "channels");
  push.addUniqueObjectForKey("g7", "channels");
  EXPECT_EQ(push.subscriptionParameters()["channels"], "[a0,g7]");
  push.removeObjectForKey("a0", "channels");
  push.removeObjectForKey("g7", "channels");
  EXPECT_EQ(push.subscriptionParameters()["channels"], "[]");
}

// Channels chosen before the platform has a token are kept in the user defaults; the first token sends
// them, and the same token handed over again sends nothing more.
TEST_F(KTPushManagerTest, ChannelsWaitForTheTokenWhichIsSentOnce) {
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  EXPECT_EQ(storedPreferences(), Value({{"channels", {"g7"}}}));

  auto& remote = platform::RemoteNotifications::sharedNotifications();
  remote.setDeviceToken(kTokenBytes);
  KTPushChannels::registerForPushNotifications();
  KTPushChannels::registerForPushNotifications();
  ASSERT_TRUE(waitForPosts(1));
  support::pumpMainLoop();
  EXPECT_EQ(remote.registrationCount(), 2);
  ASSERT_EQ(posts().size(), 1u);
  auto fields = fakeservice::multipartFields(posts()[0]);
  EXPECT_EQ(fields.find("channels")->second, "[g7]");
  EXPECT_EQ(fields.find("bundle_id")->second, "com.kestroval.app");
  EXPECT_EQ(fields.find("device_token")->second, kTokenText);
}

// A token that arrives before any channel exists is kept, not dropped, and goes with the first channel.
TEST_F(KTPushManagerTest, EarlyTokenIsSentWithTheFirstSubscription) {
  platform::RemoteNotifications::sharedNotifications().deliverDeviceToken(kTokenBytes);
  support::pumpMainLoop();
  EXPECT_TRUE(posts().empty());
  EXPECT_EQ(KTPushManager::sharedManager().deviceToken(), kTokenText);

  KTPushChannels::subscribeToGlobalAppNotifications();
  ASSERT_TRUE(waitForPosts(1));
  // One subscription, and never one without its channels.
  ASSERT_EQ(posts().size(), 1u);
  EXPECT_EQ(fakeservice::multipartFields(posts()[0]).count("channels"), 1u);
  EXPECT_EQ(subscription()["channels"], "[a0]");
}

TEST_F(KTPushManagerTest, RepeatedChangesSendOnlyWhatChanges) {
  platform::RemoteNotifications::sharedNotifications().deliverDeviceToken(kTokenBytes);
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  ASSERT_TRUE(waitForPosts(1));
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  KTPushChannels::unsubscribeToPushNotificationsForGuideID(8);
  support::pumpMainLoop();
  EXPECT_EQ(posts().size(), 1u);
  EXPECT_EQ(KTPushManager::sharedManager().channels(), std::vector<std::string>{"g7"});

  // Dropping the last channel sends the empty list.
  KTPushChannels::unsubscribeToPushNotificationsForGuideID(7);
  ASSERT_TRUE(waitForPosts(2));
  EXPECT_EQ(subscription()["channels"], "[]");
  EXPECT_EQ(storedPreferences(), Value({{"channels", Value::array()}}));
}

// Offline, each change replaces the waiting request: one request, with the latest list, goes out once
// the network is back.
TEST_F(KTPushManagerTest, OfflineChangesAreQueuedOnce) {
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  platform::RemoteNotifications::sharedNotifications().deliverDeviceToken(kTokenBytes);
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  KTPushChannels::subscribeToPushNotificationsForGuideID(8);
  support::pumpMainLoop();
  EXPECT_EQ(kestroval::KTService::sharedService()->queuedCount(), 1u);
  EXPECT_TRUE(posts().empty());

  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(waitForPosts(1));
  ASSERT_EQ(posts().size(), 1u);
  EXPECT_EQ(subscription()["channels"], "[g7,g8]");
}

// Two saves in a row while the first is still on its way: the service ends with the newer list even
// when the older request is slow to arrive.
TEST_F(KTPushManagerTest, OlderListNeverOvertakesANewerOne) {
  platform::RemoteNotifications::sharedNotifications().deliverDeviceToken(kTokenBytes);
  auto slow = fakeservice::FakeFault::delaying("/service/v2/pushSubscription/", 0.5, 1);
  slow.method = "POST";
  fake.addFault(slow);
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  KTPushChannels::subscribeToPushNotificationsForGuideID(8);
  ASSERT_TRUE(waitForPosts(2));
  EXPECT_EQ(subscription()["channels"], "[g7,g8]");
  EXPECT_EQ(posts().size(), 2u);
}

TEST_F(KTPushManagerTest, PreferencesSurviveARestart) {
  KTPushChannels::subscribeToPushNotificationsForGuideID(3);
  platform::resetSharedObjects();
  EXPECT_EQ(KTPushManager::sharedManager().channels(), std::vector<std::string>{"g3"});
  EXPECT_FALSE(KTPushManager::sharedManager().deviceToken());
}

TEST_F(KTPushManagerTest, ApplicationChannelUsesTheBuildsId) {
  support::InfoListFixture info;
  const std::pair<std::string, std::string> cases[] = {
      {"", "a0"},
      {"<key>KTApplicationId</key><string></string>", "a0"},
      {"<key>KTApplicationId</key><string>55</string>", "a55"},
      {"<key>KTApplicationId</key><integer>12</integer>", "a12"},
  };
  for (const auto& [entries, channel] : cases) {
    info.useInfoEntries(entries);
    EXPECT_EQ(KTPushChannels::globalAppChannel(), channel) << entries;
  }
}

// The first opening of a guide that allows push subscribes it and the application; after the user has
// switched the guide off, opening it again leaves it off.
TEST_F(KTPushManagerTest, FirstOpenSubscribesOnceAndKeepsTheUsersChoice) {
  platform::RemoteNotifications::sharedNotifications().setDeviceToken(kTokenBytes);
  openGuide(7, "1");
  KTPushChannels::refreshPushChannelSubscriptions();
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(KTPushManager::sharedManager().channels(), (std::vector<std::string>{"a0", "g7"}));
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey("initSubscribed"), Value({"7"}));
  EXPECT_EQ(subscription()["channels"], "[a0,g7]");

  KTPushChannels::unsubscribeToPushNotificationsForGuideID(7);
  KTPushChannels::refreshPushChannelSubscriptions();
  ASSERT_TRUE(waitForPosts(2));
  EXPECT_EQ(KTPushManager::sharedManager().channels(), std::vector<std::string>{"a0"});
  EXPECT_EQ(subscription()["channels"], "[a0]");
}

TEST_F(KTPushManagerTest, GuideThatForbidsPushLosesItsChannelAndMark) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value({"9", "7"}), "initSubscribed");
  KTPushChannels::subscribeToPushNotificationsForGuideID(7);
  KTPushChannels::subscribeToPushNotificationsForGuideID(9);
  openGuide(7, "0");
  KTPushChannels::refreshPushChannelSubscriptions();
  EXPECT_EQ(KTPushManager::sharedManager().channels(), std::vector<std::string>{"g9"});
  EXPECT_EQ(defaults.objectForKey("initSubscribed"), Value({"9"}));
  // Forbidding push asks the platform for nothing.
  EXPECT_EQ(platform::RemoteNotifications::sharedNotifications().registrationCount(), 0);
}

// The types the user refuses do not change the channels, which are still subscribed and sent.
TEST_F(KTPushManagerTest, RefusedTypesLeaveTheChannelsAlone) {
  auto& remote = platform::RemoteNotifications::sharedNotifications();
  remote.setUserAllowedTypes(platform::kRemoteNotificationTypeBadge);
  remote.setDeviceToken(kTokenBytes);
  openGuide(4, "1");
  KTPushChannels::refreshPushChannelSubscriptions();
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(remote.registeredTypes(), platform::kRemoteNotificationTypeBadge | platform::kRemoteNotificationTypeSound |
                                          platform::kRemoteNotificationTypeAlert);
  EXPECT_EQ(remote.enabledRemoteNotificationTypes(), platform::kRemoteNotificationTypeBadge);
  EXPECT_EQ(KTPushManager::sharedManager().channels(), (std::vector<std::string>{"a0", "g4"}));
  EXPECT_EQ(subscription()["channels"], "[a0,g4]");
}

}  // namespace
