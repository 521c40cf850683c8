/*
 * Checks when a local notification is set for a schedule item, what it carries and when it goes
 * away again. Items lead to reminders directly through setLocalNotification, for a whole guide
 * through DataController, or by merging changes into the local store. The scheduler is shared, so
 * cases count everything it holds, and those that loop over a table clear it first. Fire times are
 * exact because they are measured from the manual clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ScheduleFixture.h"
#include "data/DataController.h"
#include "schedule/KTMyScheduleItemReminder.h"
#include "service/KTMyScheduleItemLocalStore.h"
#include "service/KTSessionShell.h"

namespace {

using kestroval::KTMyScheduleItem;
using kestroval::KTMyScheduleItemReminder;
using platform::Value;

class ReminderTest : public scheduletest::ScheduleFixture {
 protected:
  // Event 1 starts in two hours, which leaves room for the lead times used here; event 2 started
  // ten minutes ago, so its reminder time has passed.
  void SetUp() override {
    builder.event(event(1, "Opening", 7200, 10800));
    builder.event(event(2, "Started", -600, 3000));
    openGuide();
  }
  // The lead time is in milliseconds. The item exists only in memory until a case saves it.
  static std::shared_ptr<KTMyScheduleItem> item(int eventId, int prior, bool hidden = false, int guideId = 7) {
    return KTMyScheduleItem::initWithInfo(
        {{"event_id", eventId}, {"guide_id", guideId}, {"prior", prior}, {"hidden", hidden}, {"product_identifier", "expo"}});
  }
};

TEST_F(ReminderTest, ScheduledAtStartMinusTheLeadTimeInWholeSeconds) {
  struct Case {
    const char* name;
    int eventId;
    int prior;
    bool hidden;
    bool scheduled;
    double fireFromNow;
  };
  // Event 1 with 600000 ms fires at 7200 - 600 = 6600 seconds from now. For event 2, a minute
  // before a start at -600 is -660, which is in the past, so nothing is set.
  const Case cases[] = {
      {"ten minutes", 1, 600000, false, true, 7200 - 600},
      {"1500 ms truncates to 1 s", 1, 1500, false, true, 7200 - 1},
      {"no lead time", 1, 0, false, false, 0},
      {"hidden", 1, 600000, true, false, 0},
      {"time already passed", 2, 60000, false, false, 0},
      {"event not in the guide", 99, 600000, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LocalNotificationScheduler::sharedScheduler().cancelAllLocalNotifications();
    // An earlier reminder of the event goes whatever the outcome.
    KTMyScheduleItemReminder::setLocalNotification(*item(c.eventId == 99 ? 1 : c.eventId, 60000));
    KTMyScheduleItemReminder::setLocalNotification(*item(c.eventId, c.prior, c.hidden));
    auto all = reminders();
    // The list need not be empty: for event 99 the earlier reminder belongs to event 1 and may
    // remain, so only the case's own event is looked for.
    if (!c.scheduled) {
      for (const auto& r : all) EXPECT_NE(r.userInfo["eventId"], c.eventId);
      continue;
    }
    // Exactly one shows that the new reminder replaced the earlier one with its lead time of a
    // minute.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_DOUBLE_EQ(all[0].fireDate.timeIntervalSince1970(), now() + c.fireFromNow);
  }
}

TEST_F(ReminderTest, CarriesTheEventGuideStartBodyAndSound) {
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 900000));
  auto all = reminders();
  ASSERT_EQ(all.size(), 1u);
  const auto& r = all[0];
  // The whole value is compared, so an extra key would fail too. The start time is that of the
  // event, not the moment the reminder fires.
  EXPECT_EQ(r.userInfo, (Value{{"eventId", 1}, {"conventionId", 7}, {"eventStartTime", now() + 7200}}));
  EXPECT_EQ(r.soundName, platform::kLocalNotificationDefaultSoundName);
  EXPECT_TRUE(r.hasAction);
  EXPECT_NE(r.alertBody.find("Opening"), std::string::npos);
}

// Either thread may come last, so only the number of reminders is checked, not which lead time
// won. The join comes before the count so that both calls have ended.
TEST_F(ReminderTest, SchedulingTwiceFromTwoThreadsLeavesOne) {
  auto a = item(1, 600000);
  auto b = item(1, 900000);
  for (int round = 0; round < 20; ++round) {
    std::thread worker([&] { KTMyScheduleItemReminder::setLocalNotification(*a); });
    KTMyScheduleItemReminder::setLocalNotification(*b);
    worker.join();
    ASSERT_EQ(reminders().size(), 1u);
  }
}

TEST_F(ReminderTest, TwoGuidesWithOneEventIdKeepTheirOwnReminders) {
  auto other = support::installedGuide("fair", 8, "Fair", "UTC");
  other.event(event(1, "Fair opening", 9000, 9600));
  other.write();
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 600000, false, 7));
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 600000, false, 8));
  ASSERT_EQ(reminders().size(), 2u);
  // The lead time here is 0, not the 600000 the reminder was set with: removal goes by event and
  // guide, and guide 7's reminder for the same event id stays.
  KTMyScheduleItemReminder::removeLocalNotification(*item(1, 0, false, 8));
  auto left = reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].userInfo["conventionId"], 7);
}

TEST_F(ReminderTest, DeletingAGuideCancelsOnlyItsReminders) {
  auto other = support::installedGuide("fair", 8, "Fair", "UTC");
  other.event(event(1, "Fair opening", 9000, 9600));
  other.write();
  auto& data = kestroval::DataController::sharedDataController();
  // Loads the guide just written, so that guideForProdId can find it for the deletion below.
  data.loadMyGuides();
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 600000, false, 7));
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 600000, false, 8));
  // Older reminders kept the guide's id as text.
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(
      {platform::Date(now() + 50), "Old", {{"eventId", 3}, {"conventionId", "8"}}});
  int changes = 0;
  auto observer = platform::NotificationCenter::defaultCenter().addObserver(
      "OVAttendanceChangedNotification", nullptr, [&](const platform::Notification&) { ++changes; });
  guide.closeGuide();
  data.destroyGuide(data.guideForProdId("fair"));
  auto left = reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].userInfo["conventionId"], 7);
  // Two reminders of guide 8 were cancelled, one with a numeric id and one with text, but the
  // change is announced once.
  EXPECT_EQ(changes, 1);
}

TEST_F(ReminderTest, ADownloadedGuideGetsTheRemindersOfItsVisibleItems) {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  // Item 2 is saved as hidden, so of the two stored rows only event 1 gets a reminder.
  ASSERT_TRUE(sql.saveMyScheduleItems({item(1, 600000), item(2, 600000, true)}));
  kestroval::DataController::sharedDataController().setupMyScheduleNotificationsForGuideID(7);
  auto all = reminders();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].userInfo["eventId"], 1);
}

TEST_F(ReminderTest, RowsTheAttendanceCacheDeletesLoseTheirReminders) {
  // Nobody is signed in: refreshing the counts deletes the items of events that need sign-in.
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  ASSERT_TRUE(sql.saveMyScheduleItems({item(1, 600000)}));
  KTMyScheduleItemReminder::setLocalNotification(*item(1, 600000));
  // A reminder of another guide's event 1 stays.
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(
      {platform::Date(now() + 50), "Fair", {{"eventId", 1}, {"conventionId", 8}}});
  auto e = sql.getEventWithId(1);
  ASSERT_TRUE(e);
  e->require_login = true;
  // This one call has to delete the stored row and cancel its reminder. The match includes the
  // guide, as the reminder for event 1 of guide 8 has to survive.
  ASSERT_TRUE(sql.updateAttendanceCountCacheForEvents({*e}));
  EXPECT_FALSE(sql.getMyScheduleItemForEventID(1));
  auto left = reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].userInfo["conventionId"], 8);
}

TEST_F(ReminderTest, MergedItemsAreKeptOnlyWhenNewerAndRemindedOnlyForInstalledGuides) {
  // A stored row edited at 1000 with a reminder of 10 minutes.
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  struct Case {
    const char* name;
    bool stored;
    int64_t edited;
    int guideId;
    bool kept;
    bool reminded;
  };
  // An incoming item replaces a stored one only when its edit time is strictly later: 2000 beats
  // 1000, but 1000 does not. With no row to compare, even 500 is kept. Guide 77 is not installed,
  // so its item is stored without a reminder.
  const Case cases[] = {
      {"newer", true, 2000, 7, true, true},
      {"equal", true, 1000, 7, false, false},
      {"older", true, 500, 7, false, false},
      {"no row", false, 500, 7, true, true},
      {"guide not installed", false, 500, 77, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sql.clearMyScheduleItems();
    platform::LocalNotificationScheduler::sharedScheduler().cancelAllLocalNotifications();
    // Only the row is saved and no reminder is set for it, so a merge that keeps the old row is
    // expected to leave the scheduler empty.
    if (c.stored) {
      auto stored = item(1, 600000);
      stored->edited = 1000;
      ASSERT_TRUE(sql.saveMyScheduleItems({stored}));
    }
    ASSERT_TRUE(kestroval::KTUserDataSync::shared().myScheduleItemManager());
    // The status and the half-hour lead time differ from the stored item, which shows afterwards
    // which of the two was kept.
    Value incoming = Value::array({{{"event_id", 1}, {"guide_id", c.guideId}, {"prior", 1800000}, {"status", 2},
                                    {"edited", c.edited}, {"hidden", false}}});
    ASSERT_TRUE(kestroval::KTMyScheduleItemLocalStore().saveChanges(incoming));
    auto row = storedItem(1);
    // Stops a case that should have kept a row but has none, before the row is read below.
    ASSERT_TRUE(row || !c.kept);
    if (c.kept) {
      EXPECT_EQ(row->status, 2);
      EXPECT_EQ(row->prior, 1800000);
    } else if (row) {
      EXPECT_EQ(row->prior, 600000);
    }
    auto all = reminders();
    if (c.reminded) {
      ASSERT_EQ(all.size(), 1u);
      EXPECT_DOUBLE_EQ(all[0].fireDate.timeIntervalSince1970(), now() + 7200 - 1800);
    } else {
      EXPECT_TRUE(all.empty());
    }
  }
}

}  // namespace
