// Remote notifications and event reminders, by the application's state: the alerts while in front, the
// links and jumps when the user opened one, and the answers to the alerts.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/KTPushChannels.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/system/RemoteNotifications.h"
#include "support/InstalledGuide.h"

namespace {

using platform::ApplicationState;
using platform::Value;

class NotificationAlertTest : public AppLaunchFixture {
 protected:
  void SetUp() override {
    AppLaunchFixture::SetUp();
    support::writeSummaryXML("expo", 7, "Expo 2030");
    launch();
    app().setApplicationState(ApplicationState::Active);
    // As when an open guide that allows push has registered.
    kestroval::KTPushChannels::registerForPushNotifications();
  }

  static Value payload(const std::string& text, const std::optional<std::string>& link) {
    Value p = {{"aps", {{"alert", text}}}};
    if (link) p["u"] = *link;
    return p;
  }
  static platform::LocalNotification reminder(int eventId, double startsIn, double now) {
    return {platform::Date(now + startsIn), "Keynote starts soon",
            {{"eventId", eventId}, {"conventionId", 7}, {"eventStartTime", now + startsIn}}};
  }
  std::vector<std::string> linkTexts() const {
    std::vector<std::string> texts;
    for (const auto& link : links) texts.push_back(link.url);
    return texts;
  }
};

TEST_F(NotificationAlertTest, RemoteNotificationWhileActiveWithAGuideLinkOffersViewUnderTheGuideName) {
  manager().applicationReceivedRemoteNotification(app(), payload("Doors open", "kestroval://guide/7/menu"));
  ASSERT_EQ(alerts().size(), 1u);
  auto alert = alerts()[0];
  EXPECT_EQ(alert->title(), "Expo 2030");
  EXPECT_EQ(alert->message(), "Doors open");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), platform::localizedString("CLOSE"));
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "View");
  EXPECT_EQ(alert->tag(), kestroval::KTAppManager::kRemoteNotificationAlertTag);
  EXPECT_EQ(manager().notificationStack().size(), 1u);
  EXPECT_TRUE(links.empty());

  ASSERT_TRUE(alert->pressButtonAtIndex(1));
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});
  EXPECT_FALSE(links[0].animated);
  EXPECT_FALSE(links[0].nav);
  EXPECT_TRUE(manager().notificationStack().empty());
}

TEST_F(NotificationAlertTest, RemoteNotificationAlertTitles) {
  struct Case {
    const char* link;
    const char* title;
  } cases[] = {
      {"kestroval://guide/7/schedule", "Expo 2030"},
      {"kestroval://guide/99/menu", ""},  // not installed: still an alert, without title
      {"kestroval://scanner", ""},         // not a guide link
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    manager().applicationReceivedRemoteNotification(app(), payload("Hello", std::string(c.link)));
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back()->title(), c.title);
    EXPECT_EQ(alerts().back()->numberOfButtons(), 2);
  }
}

TEST_F(NotificationAlertTest, RemoteNotificationWithoutLinkOnlyOffersClose) {
  manager().applicationReceivedRemoteNotification(app(), payload("Lunch is served", std::nullopt));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), "");
  EXPECT_EQ(alerts()[0]->message(), "Lunch is served");
  EXPECT_EQ(alerts()[0]->numberOfButtons(), 1);
  EXPECT_TRUE(manager().notificationStack().empty());
  alerts()[0]->pressButtonAtIndex(0);
  EXPECT_TRUE(links.empty());
}

TEST_F(NotificationAlertTest, WithAlertsDisallowedARemoteNotificationShowsNothingWhileActive) {
  platform::RemoteNotifications::sharedNotifications().setUserAllowedTypes(platform::kRemoteNotificationTypeBadge |
                                                                            platform::kRemoteNotificationTypeSound);
  manager().applicationReceivedRemoteNotification(app(), payload("Doors open", "kestroval://guide/7/menu"));
  manager().applicationReceivedRemoteNotification(app(), payload("No link", std::nullopt));
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(manager().notificationStack().empty());
  EXPECT_TRUE(links.empty());
}

TEST_F(NotificationAlertTest, RemoteNotificationOpenedByTheUserLaunchesItsLinkAtOnce) {
  app().setApplicationState(ApplicationState::Inactive);
  manager().applicationReceivedRemoteNotification(app(), payload("Doors open", "kestroval://guide/7/menu"));
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});

  // Without a link nothing happens; in the background nothing either.
  manager().applicationReceivedRemoteNotification(app(), payload("No link", std::nullopt));
  app().setApplicationState(ApplicationState::Background);
  manager().applicationReceivedRemoteNotification(app(), payload("Later", "kestroval://guide/7/news"));
  EXPECT_EQ(links.size(), 1u);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(NotificationAlertTest, EachAlertActsOnItsOwnPayloadWhicheverIsAnsweredFirst) {
  manager().applicationReceivedRemoteNotification(app(), payload("First", "kestroval://guide/7/first"));
  manager().applicationReceivedRemoteNotification(app(), payload("Second", "kestroval://guide/7/second"));
  ASSERT_EQ(alerts().size(), 2u);
  auto older = alerts()[0];
  auto newer = alerts()[1];
  ASSERT_EQ(older->message(), "First");

  older->pressButtonAtIndex(1);
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/first"});
  ASSERT_EQ(manager().notificationStack().size(), 1u);
  EXPECT_EQ(manager().notificationStack()[0].remotePayload["u"], "kestroval://guide/7/second");

  newer->pressButtonAtIndex(1);
  EXPECT_EQ(linkTexts(), (std::vector<std::string>{"kestroval://guide/7/first", "kestroval://guide/7/second"}));
  EXPECT_TRUE(manager().notificationStack().empty());
}

TEST_F(NotificationAlertTest, ClosingAnAlertDropsOnlyItsOwnEntry) {
  manager().applicationReceivedRemoteNotification(app(), payload("First", "kestroval://guide/7/first"));
  manager().applicationReceivedLocalNotification(app(), reminder(42, 600, time.now()));
  ASSERT_EQ(alerts().size(), 2u);
  alerts()[0]->pressButtonAtIndex(0);
  ASSERT_EQ(manager().notificationStack().size(), 1u);
  EXPECT_EQ(manager().notificationStack()[0].tag, kestroval::KTAppManager::kLocalNotificationAlertTag);
  alerts().back()->pressButtonAtIndex(1);
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/event/42"});
}

TEST_F(NotificationAlertTest, ReminderWhileActiveAlertsOnlyForAnEventStillAhead) {
  manager().applicationReceivedLocalNotification(app(), reminder(42, -60, time.now()));
  EXPECT_TRUE(alerts().empty());
  manager().applicationReceivedLocalNotification(app(), reminder(42, 600, time.now()));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), platform::localizedString("REMINDER_TITLE"));
  EXPECT_EQ(alerts()[0]->message(), "Keynote starts soon");
  EXPECT_EQ(alerts()[0]->tag(), kestroval::KTAppManager::kLocalNotificationAlertTag);
  alerts()[0]->pressButtonAtIndex(1);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kestroval://guide/7/event/42");
  EXPECT_EQ(links[0].nav, manager().navigationController());
}

TEST_F(NotificationAlertTest, ReminderOpenedByTheUserJumpsToItsEvent) {
  app().setApplicationState(ApplicationState::Inactive);
  // Ids may arrive as texts.
  platform::LocalNotification opened{platform::Date(0), "Keynote", {{"eventId", "42"}, {"conventionId", "7"}}};
  manager().applicationReceivedLocalNotification(app(), opened);
  EXPECT_TRUE(alerts().empty());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kestroval://guide/7/event/42");
  EXPECT_TRUE(links[0].animated);
  EXPECT_EQ(links[0].nav, manager().navigationController());
}

}  // namespace

namespace {

// A reminder read back from the home may carry anything as its user info: one that does not name its
// event and guide shows no alert and jumps nowhere, whatever the application's state.
TEST_F(NotificationAlertTest, AReminderThatNamesNoEventAndGuideIsSkipped) {
  const Value userInfos[] = {Value(), Value::array({42, 7}), Value("eventId"), Value(3.5),
                             Value{{"eventId", 42}}, Value{{"eventId", Value::array()}, {"conventionId", 7}}};
  for (auto state : {ApplicationState::Active, ApplicationState::Inactive}) {
    app().setApplicationState(state);
    for (const auto& info : userInfos) {
      SCOPED_TRACE(info.dump());
      platform::LocalNotification reminder{platform::Date(time.now() - 1), "Keynote", info};
      manager().applicationReceivedLocalNotification(app(), reminder);
      EXPECT_TRUE(alerts().empty());
      EXPECT_TRUE(links.empty());
    }
  }
}

}  // namespace
