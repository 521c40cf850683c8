// Two demo guides on one home, as the executable composes the application: the Kyoto Mobile Summit and
// the Harbour Tech Festival number their sessions from 1 and both have inboxes 1 and 2. What a person does
// in one guide (adding, removing, registering, reading messages, notes, the connections cached as
// attending) never shows in or changes the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/Event.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTMessage.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTNote.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "fake-service/FakeEventConnections.h"
#include "fake-service/FakeService.h"
#include "feeds/messages/MessagesViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/system/LocalNotification.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// 1 May 2026, 00:00 UTC: before both festivals, so that every reminder lies ahead.
constexpr double kBeforeBoth = 1777593600;
constexpr int kHarbour = 101;
constexpr int kKyoto = 103;
constexpr const char* kHarbourName = "Harbour Tech Festival";
constexpr const char* kKyotoName = "Kyoto Mobile Summit";
// Each guide's first session: the same id in both.
constexpr int kFirstSession = 1;

std::vector<platform::LocalNotification> reminders() {
  return platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications();
}

std::vector<int64_t> reminderGuides() {
  std::vector<int64_t> guides;
  for (const auto& reminder : reminders()) {
    if (auto guide = kestroval::KTMyScheduleItem::reminderGuideId(reminder.userInfo)) guides.push_back(*guide);
  }
  std::sort(guides.begin(), guides.end());
  return guides;
}

int openGuideId() {
  auto guide = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->guideId() : 0;
}

class TwoGuidesJourney : public ::testing::Test {
 protected:
  void launchWithBothGuides() {
    app.clock().set(kBeforeBoth);
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(kKyotoName)) << app.textsForMessage();
  }
  // Opens a guide's home by the link another application would send.
  void openGuide(int guideId) {
    ASSERT_TRUE(app.openLink("kestroval://guide/" + std::to_string(guideId) + "/menu"));
    ASSERT_TRUE(app.waitUntil([&] { return openGuideId() == guideId; })) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  }
  // Opens a guide as a person does, from the list of installed guides (which also starts its pollers).
  void openGuideFromTheList(const std::string& name, int guideId) {
    app.mainStack()->popToRootViewControllerAnimated(false);
    app.settle();
    ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap(name)) << app.textsForMessage();
    ASSERT_TRUE(app.waitUntil([&] { return openGuideId() == guideId; })) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  }
  std::shared_ptr<kestroval::Event> event(int id) {
    auto e = kestroval::SQLManager::sharedSQLManager().getEventWithId(id);
    return e ? std::make_shared<kestroval::Event>(*e) : nullptr;
  }
  std::shared_ptr<kestroval::KTMyScheduleItem> item(int eventId) {
    return kestroval::SQLManager::sharedSQLManager().getMyScheduleItemForEventID(eventId);
  }
  // Whether the open guide's schedule list shows the session's check mark.
  std::optional<bool> scheduleRowTicked(int eventId) {
    if (!app.openLink("kestroval://guide/" + std::to_string(openGuideId()) + "/schedule/")) return std::nullopt;
    if (!app.waitForScreen("ScheduleViewController")) return std::nullopt;
    auto screen = support::shownScreenIn<kestroval::ScheduleViewController>(app.window());
    if (!screen) return std::nullopt;
    std::optional<platform::IndexPath> row;
    app.waitUntil([&] { return (row = screen->indexPathForEventId(eventId)).has_value(); }, 5);
    if (!row) return std::nullopt;
    screen->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(*row, platform::TableViewScrollPosition::Middle, false);
    auto cell = std::dynamic_pointer_cast<kestroval::ScheduleTableCell>(screen->tableView()->cellForRowAtIndexPath(*row));
    if (!cell) return std::nullopt;
    return !cell->alertCheckBoxImage()->isHidden();
  }

  ComposedApplication app;
};

TEST_F(TwoGuidesJourney, AddingAndRemovingInOneGuideLeavesTheOthersItemsTicksRemindersAndFooter) {
  launchWithBothGuides();
  auto& attendance = kestroval::OVAttendanceManager::sharedManager();

  openGuide(kKyoto);
  auto kyotoFirst = event(kFirstSession);
  ASSERT_TRUE(kyotoFirst);
  ASSERT_TRUE(attendance.attendEventWithNotice(*kyotoFirst, 3600));
  ASSERT_TRUE(item(kFirstSession));
  EXPECT_EQ(scheduleRowTicked(kFirstSession), true);
  EXPECT_EQ(reminderGuides(), std::vector<int64_t>{kKyoto});

  // Harbour's first session is not on my schedule: no item, no tick, the footer offers to add it.
  openGuide(kHarbour);
  auto harbourFirst = event(kFirstSession);
  ASSERT_TRUE(harbourFirst);
  EXPECT_FALSE(item(kFirstSession));
  EXPECT_FALSE(attendance.isAttendingEvent(*harbourFirst));
  EXPECT_EQ(scheduleRowTicked(kFirstSession), false);
  ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=1"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
  EXPECT_FALSE(app.shows(platform::localizedString("EVENT_REMOVE"))) << app.textsForMessage();

  // Added and removed again in Harbour: Kyoto's item, lead time and reminder stay as they were.
  ASSERT_TRUE(attendance.attendEventWithNotice(*harbourFirst, 900));
  EXPECT_EQ(reminderGuides(), (std::vector<int64_t>{kHarbour, kKyoto}));
  attendance.unattendEvent(*harbourFirst);
  EXPECT_FALSE(item(kFirstSession));
  EXPECT_EQ(reminderGuides(), std::vector<int64_t>{kKyoto});

  openGuide(kKyoto);
  auto kept = item(kFirstSession);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->guideID, kKyoto);
  EXPECT_EQ(kept->productIdentifier, "summit-kyoto");
  EXPECT_EQ(kept->prior, 3600000);
  EXPECT_FALSE(kept->hidden);
  EXPECT_EQ(scheduleRowTicked(kFirstSession), true);
  ASSERT_TRUE(app.openLink("kestroval://guide/103/event/?id=1"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_REMOVE"))) << app.textsForMessage();
  EXPECT_EQ(reminderGuides(), std::vector<int64_t>{kKyoto});
}

// The bundle's seat limits are kept when the guide opens the first time, so a seat-limited session is
// registered for (its item waits for the service's seat) rather than added as an ordinary one; Kyoto's
// session of the same number stays off my schedule.
TEST_F(TwoGuidesJourney, RegisteringInOneGuideKeepsTheBundlesSeatLimitAndLeavesTheOtherAlone) {
  launchWithBothGuides();
  openGuide(kHarbour);
  constexpr int kOpenLab = kHarbour * 1000 + 5;
  auto lab = event(kOpenLab);
  ASSERT_TRUE(lab);
  EXPECT_EQ(lab->max_capacity, 30);
  EXPECT_TRUE(lab->doesRequireRegistration());
  ASSERT_TRUE(kestroval::OVAttendanceManager::sharedManager().attendEventWithNotice(*lab, 0));
  auto registered = item(kOpenLab);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->status, kestroval::KTMyScheduleItem::kStatusRegistering);

  openGuide(kKyoto);
  EXPECT_FALSE(item(kOpenLab));
  EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().getMyScheduleItemsForGuideID(kKyoto).empty());
}

// Each guide's poller fetches its own inboxes, whatever the other guide stored first, and each inbox
// lists its own guide's messages with its own unread count.
TEST_F(TwoGuidesJourney, EachGuidesInboxShowsItsOwnMessagesAndUnreadCount) {
  launchWithBothGuides();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  openGuideFromTheList(kKyotoName, kKyoto);
  ASSERT_TRUE(app.waitUntil([&] { return sql.getUnreadMessageCountForInbox("1") == 4; }))
      << sql.getUnreadMessageCountForInbox("1");
  // One of Kyoto's messages is read.
  auto kyotoInbox = sql.getMessagesForInbox("1");
  ASSERT_EQ(kyotoInbox.size(), 4u);
  ASSERT_TRUE(sql.setMessageWithReadStatus(kyotoInbox.front(), 1));

  openGuideFromTheList(kHarbourName, kHarbour);
  ASSERT_TRUE(app.waitUntil([&] {
    return sql.getUnreadMessageCountForInbox("1") == 4 && sql.getUnreadMessageCountForInbox("2") == 2;
  })) << sql.getUnreadMessageCountForInbox("1");
  ASSERT_TRUE(app.openLink("kestroval://guide/101/messages/?i=1&title=Messages"));
  ASSERT_TRUE(app.waitForScreen("MessagesViewController")) << app.textsForMessage();
  auto list = support::shownScreenIn<kestroval::MessagesViewController>(app.window());
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.waitUntil([&] { return !list->reloading(); }));
  EXPECT_TRUE(app.shows("(4)")) << app.textsForMessage();
  ASSERT_EQ(list->messages().size(), 4u);
  for (const auto& message : list->messages()) {
    EXPECT_EQ(message.guide_id, kHarbour);
    EXPECT_EQ(message.author_name, std::string(kHarbourName) + " Team");
  }

  openGuideFromTheList(kKyotoName, kKyoto);
  ASSERT_TRUE(app.openLink("kestroval://guide/103/messages/?i=1&title=Messages"));
  ASSERT_TRUE(app.waitForScreen("MessagesViewController")) << app.textsForMessage();
  list = support::shownScreenIn<kestroval::MessagesViewController>(app.window());
  ASSERT_TRUE(list);
  ASSERT_TRUE(app.waitUntil([&] { return !list->reloading(); }));
  EXPECT_TRUE(app.shows("(3)")) << app.textsForMessage();
  ASSERT_EQ(list->messages().size(), 4u);
  for (const auto& message : list->messages()) EXPECT_EQ(message.author_name, std::string(kKyotoName) + " Team");
}

// A note and the connections cached as attending a session belong to the guide they were made in.
TEST_F(TwoGuidesJourney, NotesAndAttendingConnectionsStayWithTheirGuide) {
  launchWithBothGuides();
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  ASSERT_TRUE(support::signInNewAccount(app, "ann@example.com", "secret-1", {{"user_id", "u1"}, {"firstName", "Ann"}}));
  ASSERT_TRUE(app.waitForNetwork());
  // Kai is one of Ann's connections, as the connections list stores them.
  kestroval::KTUserConnection kai(
      platform::Value{{"user", {{"user_id", "u2"}, {"firstName", "Kai"}, {"lastName", "Mori"}}}, {"state", "active"}});
  ASSERT_TRUE(sql.updateOrCreateUserConnections({kai}));

  // In Kyoto, Kai attends the first session (the page asks the service) and a note is written on it.
  fakeservice::setEventConnections(app.service(), kFirstSession,
                                   platform::Value::array({{{"user_id", "u2"}, {"firstName", "Kai"}, {"lastName", "Mori"}}}));
  openGuide(kKyoto);
  ASSERT_TRUE(app.openLink("kestroval://guide/103/event/?id=1"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return sql.getConnectionsForEventID(kFirstSession).size() == 1; }));
  ASSERT_TRUE(sql.saveNote(kestroval::KTNote(platform::Value{{"guideID", kKyoto},
                                                             {"objectType", kestroval::KTNote::kObjectTypeEvent},
                                                             {"objectID", "1"},
                                                             {"content", "Sit near the front"},
                                                             {"lastUpdated", 1}})));

  // Harbour's first session: nobody cached as attending, no note; its page asks for its own, and nobody
  // of the user's connections attends it.
  fakeservice::setEventConnections(app.service(), kFirstSession, platform::Value::array());
  openGuide(kHarbour);
  auto harbourFirst = event(kFirstSession);
  ASSERT_TRUE(harbourFirst);
  EXPECT_TRUE(harbourFirst->attendingConnections.empty());
  const size_t asked = app.service().requestsTo("GET", "/ua/v2/event-connections/1/").size();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=1"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor(platform::localizedString("ADD_NEW_NOTE"))) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return app.service().requestsTo("GET", "/ua/v2/event-connections/1/").size() > asked; }));
  app.passTime(1);
  EXPECT_TRUE(sql.getConnectionsForEventID(kFirstSession).empty());

  openGuide(kKyoto);
  auto kyotoFirst = event(kFirstSession);
  ASSERT_TRUE(kyotoFirst);
  ASSERT_EQ(kyotoFirst->attendingConnections.size(), 1u);
  EXPECT_EQ(kyotoFirst->attendingConnections[0].userID, "u2");
  auto note = sql.getNoteForGuideIDObjectTypeObjectID(kKyoto, kestroval::KTNote::kObjectTypeEvent, "1");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->content, "Sit near the front");
}

}  // namespace
