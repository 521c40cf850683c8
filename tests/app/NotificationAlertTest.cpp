// Remote notifications and event reminders, by the application's state: the alerts while in front, the
// links and jumps when the user opened one, and the answers to the alerts.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/KTPushChannels.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/system/LocalNotificationDelivery.h"
#include "platform/system/RemoteNotifications.h"
#include "support/InstalledGuide.h"

namespace {

using platform::ApplicationState;
using platform::Value;

// Sets the scene for both kinds of notification: guide 7 installed, the app launched and in front,
// push registered. Tests hand a notification to manager(), then look at the alerts shown, the
// entries waiting on notificationStack() and the links launched.
class NotificationAlertTest : public AppLaunchFixture {
 protected:
  void SetUp() override {
    AppLaunchFixture::SetUp();
    // Written before launch() so that the guide is installed when the app starts. Its name is the
    // alert title expected for links to guide 7.
    support::writeSummaryXML("expo", 7, "Expo 2030");
    launch();
    // Active is the starting state for every test here; those about a notification the user opened
    // switch to Inactive themselves.
    app().setApplicationState(ApplicationState::Active);
    // As when an open guide that allows push has registered.
    kestroval::KTPushChannels::registerForPushNotifications();
  }

  static Value payload(const std::string& text, const std::optional<std::string>& link) {
    Value p = {{"aps", {{"alert", text}}}};
    // Without a link the key "u" is absent altogether, rather than present and null.
    if (link) p["u"] = *link;
    return p;
  }
  // startsIn is counted from now and may be negative: reminder(42, -60, now) is for an event that
  // began 60 seconds ago. The fire date and the event's start are the same moment.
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
  // The entry waits on the stack for as long as the alert is unanswered; pressing a button takes
  // it off.
  EXPECT_EQ(manager().notificationStack().size(), 1u);
  EXPECT_TRUE(links.empty());

  // Button 0 closes and button 1 views. A remote link is launched without animation and without a
  // navigation controller, where a reminder passes the manager's own.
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
    // The alerts of earlier cases are never answered and stay in the list, so the newest one has
    // to be read from the back.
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
  // With no link there is nothing to act on later, so no entry is kept, and closing the alert
  // finds nothing to launch.
  EXPECT_TRUE(manager().notificationStack().empty());
  alerts()[0]->pressButtonAtIndex(0);
  EXPECT_TRUE(links.empty());
}

TEST_F(NotificationAlertTest, WithAlertsDisallowedARemoteNotificationShowsNothingWhileActive) {
  // The types are bits joined with |, here badge and sound without the alert bit. That is enough
  // to suppress both the alert and its stack entry, with or without a link.
  platform::RemoteNotifications::sharedNotifications().setUserAllowedTypes(platform::kRemoteNotificationTypeBadge |
                                                                            platform::kRemoteNotificationTypeSound);
  manager().applicationReceivedRemoteNotification(app(), payload("Doors open", "kestroval://guide/7/menu"));
  manager().applicationReceivedRemoteNotification(app(), payload("No link", std::nullopt));
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(manager().notificationStack().empty());
  EXPECT_TRUE(links.empty());
}

TEST_F(NotificationAlertTest, RemoteNotificationOpenedByTheUserLaunchesItsLinkAtOnce) {
  // Inactive is how a notification opened by the user arrives: the link is launched straight away,
  // and no alert comes between.
  app().setApplicationState(ApplicationState::Inactive);
  manager().applicationReceivedRemoteNotification(app(), payload("Doors open", "kestroval://guide/7/menu"));
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/menu"});

  // Without a link nothing happens; in the background nothing either.
  manager().applicationReceivedRemoteNotification(app(), payload("No link", std::nullopt));
  app().setApplicationState(ApplicationState::Background);
  manager().applicationReceivedRemoteNotification(app(), payload("Later", "kestroval://guide/7/news"));
  // The one link is still that of the first call; neither later notification added to it.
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

  // The older alert is answered while the newer one is on top. Taking whichever entry was last on
  // the stack would launch "second" here; each alert has to find its own.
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
  // One remote and one local notification wait together, so the tag of the entry left over tells
  // which of them was dropped.
  manager().applicationReceivedLocalNotification(app(), reminder(42, 600, time.now()));
  ASSERT_EQ(alerts().size(), 2u);
  alerts()[0]->pressButtonAtIndex(0);
  ASSERT_EQ(manager().notificationStack().size(), 1u);
  EXPECT_EQ(manager().notificationStack()[0].tag, kestroval::KTAppManager::kLocalNotificationAlertTag);
  // The reminder came last, so back() finds its alert whether or not the closed one is still in
  // the list.
  alerts().back()->pressButtonAtIndex(1);
  EXPECT_EQ(linkTexts(), std::vector<std::string>{"kestroval://guide/7/event/42"});
}

TEST_F(NotificationAlertTest, ReminderWhileActiveAlertsOnlyForAnEventStillAhead) {
  // An event that started 60 seconds ago gives no alert, while one 600 seconds ahead does. The
  // fire date cannot tell them apart by itself, as the start travels in eventStartTime.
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
  // This reminder carries no eventStartTime and a fire date of 0, so once the user has opened it
  // the jump does not depend on the event being ahead.
  manager().applicationReceivedLocalNotification(app(), opened);
  EXPECT_TRUE(alerts().empty());
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kestroval://guide/7/event/42");
  // Animated, unlike the link of a remote notification.
  EXPECT_TRUE(links[0].animated);
  EXPECT_EQ(links[0].nav, manager().navigationController());
}

}  // namespace

namespace {

// A reminder read back from the home may carry anything as its user info: one that does not name its
// event and guide shows no alert and jumps nowhere, whatever the application's state.
TEST_F(NotificationAlertTest, AReminderThatNamesNoEventAndGuideIsSkipped) {
  // First come values that are not maps at all, then a map lacking the guide and one whose event
  // id is an array. Of the numbers, 9223372036854775808 is 2^63, one past the largest signed
  // 64-bit integer, and 18446744073709551615 is the largest unsigned one. 42.5 is in range but
  // would lose its fraction if it were converted.
  const Value userInfos[] = {Value(), Value::array({42, 7}), Value("eventId"), Value(3.5),
                             Value{{"eventId", 42}}, Value{{"eventId", Value::array()}, {"conventionId", 7}},
                             // Numbers no id can be: out of an integer's range, or not whole.
                             Value{{"eventId", 1e300}, {"conventionId", 7}}, Value{{"eventId", 42}, {"conventionId", -1e300}},
                             Value{{"eventId", 9223372036854775808.0}, {"conventionId", 7}},
                             Value{{"eventId", 42}, {"conventionId", 18446744073709551615u}},
                             Value{{"eventId", 42.5}, {"conventionId", 7}}};
  // Active would show an alert and Inactive would jump, so bad user info is tried on both paths.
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

namespace {

// Reminders delivered one at a time, faster than a person answers them (a schedule file full of
// reminders a millisecond apart): at most three wait as alerts at any moment, the newest, and the
// dropped ones make one log line between them.
TEST_F(NotificationAlertTest, RemindersFasterThanAnsweredWaitAsTheNewestThreeAlerts) {
  auto& scheduler = platform::LocalNotificationScheduler::sharedScheduler();
  const double now = time.now();
  // Reminder i is due i milliseconds from now, while every event starts 600 seconds ahead. None is
  // therefore held back as already started, and only the limit on waiting alerts can drop one.
  for (int i = 1; i <= 12; ++i) {
    scheduler.scheduleLocalNotification({platform::Date(now + i * 0.001), "Reminder " + std::to_string(i),
                                         {{"eventId", i}, {"conventionId", 7}, {"eventStartTime", now + 600}}});
  }
  platform::LocalNotificationDelivery::start(
      [this](const platform::LocalNotification& n) { manager().applicationReceivedLocalNotification(app(), n); });
  // Cleared so that the lines counted at the end belong to this delivery alone.
  platform::Log::clear();
  size_t mostShown = 0;
  // Twelve reminders get thirteen ticks, leaving one to spare for the last. The number shown is
  // sampled after each tick because the limit must hold all along, not only at the end.
  for (int tick = 1; tick <= 13; ++tick) {
    support::runMainLoopFor(0.001);
    mostShown = std::max(mostShown, alerts().size());
  }
  // The callback captures this, so delivery must stop before the fixture is gone.
  platform::LocalNotificationDelivery::stop();
  EXPECT_TRUE(scheduler.scheduledLocalNotifications().empty()) << "every reminder was delivered";
  EXPECT_EQ(mostShown, 3u);
  std::vector<std::string> messages;
  for (const auto& alert : alerts()) messages.push_back(alert->message());
  // Twelve arrive and three may wait, so 1 to 9 are dropped and the rest keep the order of their
  // arrival.
  EXPECT_EQ(messages, (std::vector<std::string>{"Reminder 10", "Reminder 11", "Reminder 12"}));
  EXPECT_EQ(manager().notificationStack().size(), 3u);
  const auto lines = platform::Log::breadcrumbs();
  // Nine reminders were dropped, yet only one line may say so.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("dropped") != std::string::npos; }),
            1);
  // A waiting alert still answers for its own reminder.
  alerts()[0]->pressButtonAtIndex(1);
  // The first alert left is that of reminder 10, whose event id is 10 too. Dropping nine older
  // entries has not shifted which reminder an alert answers for.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kestroval://guide/7/event/10");
}

}  // namespace
