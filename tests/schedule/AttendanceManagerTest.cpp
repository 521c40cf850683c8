#include <gtest/gtest.h>

#include <optional>

#include "ScheduleFixture.h"
#include "app/KTAppShellParts.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/DataController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ActionSheet.h"
#include "schedule/OVAttendanceManager.h"
#include "support/ManualClockFixture.h"
#include "ui/KTDatePicker.h"

namespace {

using kestroval::KTMyScheduleItem;
using kestroval::OVAttendanceManager;

class AttendanceManagerTest : public scheduletest::ScheduleFixture {
 protected:
  void SetUp() override {
    builder.event(event(1, "Keynote", 3600, 7200));                  // 1 h to 2 h from now
    builder.event(event(2, "Touching", 7200, 10800));                // starts when 1 ends
    builder.event(event(3, "Overlapping", 5400, 9000));              // inside 1 and 2
    builder.event(event(4, "Workshop", 3600, 5400, 20));             // seat limit
    builder.event(event(5, "Members only", 3600, 5400, -1, false, true));  // needs sign-in
    builder.event(event(6, "No end", 3600, -1));
    builder.event(event(7, "Far ahead", 2e6, 2e6 + 3600));
    openGuide();
  }
  OVAttendanceManager& manager() { return OVAttendanceManager::sharedManager(); }

  // Starts an add of the event and records its completions.
  void attempt(int id) {
    manager().attemptToAttendEventInNavigationControllerWithCompletion(eventWithId(id), main,
                                                                       [this](bool added) { completions.push_back(added); });
  }
  // Presses the sheet's button with that title and lets the sheet go.
  void choose(const std::string& title) {
    auto sheet = manager().noticeMenu();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->pressButtonWithTitle(title));
    support::runMainLoopFor(1);
  }
  std::string title(int index) const { return OVAttendanceManager::sharedManager().noticeChoices().at(size_t(index)).title; }

  std::vector<bool> completions;
};

TEST_F(AttendanceManagerTest, AnAddWritesTheItemSchedulesTheReminderAndReportsOnce) {
  const double start = now() + 3600;
  attempt(1);
  ASSERT_FALSE(manager().conflictOverlay());
  choose(title(0));  // 10 minutes
  EXPECT_EQ(completions, std::vector<bool>{true});
  auto item = storedItem(1);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->status, KTMyScheduleItem::kStatusAttending);
  EXPECT_EQ(item->prior, 600000);
  EXPECT_EQ(item->guideID, 7);
  EXPECT_EQ(item->productIdentifier, "expo");
  EXPECT_FALSE(item->hidden);
  ASSERT_EQ(reminders().size(), 1u);
  EXPECT_DOUBLE_EQ(reminders()[0].fireDate.timeIntervalSince1970(), start - 600);
  EXPECT_TRUE(manager().isAttendingEvent(*eventWithId(1)));
}

TEST_F(AttendanceManagerTest, AnEventWithASeatLimitIsAskedForWithStatusMinusOne) {
  // A seat is asked for by a signed-in person only; signed out, the add goes through the sign-in first.
  signIn();
  attempt(4);
  choose(platform::localizedString("EVENT_REMINDER_NONE"));
  EXPECT_EQ(completions, std::vector<bool>{true});
  auto item = storedItem(4);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->status, KTMyScheduleItem::kStatusRegistering);
  EXPECT_EQ(item->prior, 0);
  EXPECT_TRUE(reminders().empty());
}

TEST_F(AttendanceManagerTest, CancellingTheSheetWritesNothing) {
  attempt(1);
  choose(platform::localizedString("CANCEL"));
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_FALSE(storedItem(1));
}

TEST_F(AttendanceManagerTest, TheOtherChoiceTakesTheDialsDuration) {
  attempt(7);
  choose(platform::localizedString("OTHER_REMINDER_NOTIFICATIONS"));
  EXPECT_TRUE(completions.empty()) << "nothing is written before the dial is closed";
  auto picker = kestroval::KTDatePicker::shownPicker();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->startCountDownDuration(), 7200);
  picker->didTapDoneButton();
  support::runMainLoopFor(1);
  EXPECT_EQ(completions, std::vector<bool>{true});
  auto item = storedItem(7);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->prior, 7200000);
}

TEST_F(AttendanceManagerTest, ConflictsCountOverlapsOnlyAndNeverTheEventsOwnItem) {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto add = [&](int id) {
    ASSERT_TRUE(sql.saveMyScheduleItems({KTMyScheduleItem::initWithInfo(
        {{"event_id", id}, {"guide_id", 7}, {"product_identifier", "expo"}, {"status", 1}})}));
  };
  add(1);
  add(6);
  add(99);  // its event is gone
  auto names = [&](int id) {
    std::vector<std::string> out;
    for (const auto& e : manager().myScheduleConflictsForEvent(*eventWithId(id))) out.push_back(e.title());
    return out;
  };
  EXPECT_EQ(names(2), std::vector<std::string>{}) << "touching";
  EXPECT_EQ(names(3), std::vector<std::string>{"Keynote"}) << "overlapping";
  EXPECT_EQ(names(1), std::vector<std::string>{}) << "its own item";
  EXPECT_EQ(names(6), std::vector<std::string>{}) << "no end";
  EXPECT_EQ(names(4), std::vector<std::string>{"Keynote"}) << "same times";
}

TEST_F(AttendanceManagerTest, TheConflictOverlayCancelsAddsOrOpensTheClashOnce) {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  ASSERT_TRUE(sql.saveMyScheduleItems({KTMyScheduleItem::initWithInfo(
      {{"event_id", 1}, {"guide_id", 7}, {"product_identifier", "expo"}, {"status", 1}})}));

  attempt(3);
  auto overlay = manager().conflictOverlay();
  ASSERT_TRUE(overlay);
  ASSERT_EQ(overlay->items().size(), 1u);
  EXPECT_EQ(overlay->items()[0]["title"], "Keynote");
  EXPECT_EQ(overlay->items()[0]["kturl"], "kestroval://guide/7/event/?id=1");
  EXPECT_EQ(overlay->description(), platform::localizedString("SCHEDULE_CONFLICT_NOTICE"));
  overlay->leftButtonPressed();
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_FALSE(manager().noticeMenu());

  completions.clear();
  attempt(3);
  manager().conflictOverlay()->rightButtonPressed();
  ASSERT_TRUE(manager().noticeMenu());
  choose(title(0));
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_TRUE(storedItem(3));

  // A tap on a clash opens it and ends the add without adding, once.
  completions.clear();
  sql.clearMyScheduleItems();
  ASSERT_TRUE(sql.saveMyScheduleItems({KTMyScheduleItem::initWithInfo(
      {{"event_id", 1}, {"guide_id", 7}, {"product_identifier", "expo"}, {"status", 1}})}));
  attempt(3);
  overlay = manager().conflictOverlay();
  ASSERT_TRUE(overlay);
  overlay->tableViewDidSelectRowAtIndexPath(*overlay->tableView(), platform::IndexPath::indexPathForRowInSection(0, 0));
  support::runMainLoopFor(1);
  EXPECT_EQ(completions, std::vector<bool>{false});
  ASSERT_TRUE(topScreen());
  EXPECT_EQ(topScreen()->name(), "EventViewController");
  EXPECT_FALSE(storedItem(3));
}

TEST_F(AttendanceManagerTest, AnEventNeedingSignInIsWrittenOnlyOnceSomeoneSignsIn) {
  // The sign-in screen of the application manager, in the modal container.
  auto& parts = kestroval::KTAppShellParts::shared();
  parts.makeLoginViewController = [](bool) { return std::make_shared<apptest::TestScreen>("SignIn"); };
  parts.makeModalNavigationController = [](const std::shared_ptr<platform::ViewController>& root) -> kestroval::KTAppShellParts::Navigation {
    return kestroval::ModalNavigationViewController::createWithRootViewController(root);
  };
  parts.isModalNavigationController = [](const std::shared_ptr<platform::ViewController>& c) {
    return std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(c) != nullptr;
  };

  attempt(5);
  choose(title(0));
  EXPECT_TRUE(completions.empty()) << "no success before the item is written";
  EXPECT_TRUE(manager().isWaitingForSignIn());
  ASSERT_TRUE(main->presentedViewController());
  EXPECT_FALSE(storedItem(5));
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUserLoggedInNotification);
  EXPECT_EQ(completions, std::vector<bool>{true});
  ASSERT_TRUE(storedItem(5));
  EXPECT_EQ(storedItem(5)->prior, 600000);

  // Closing the sign-in screen instead ends the add without writing anything.
  main->dismissViewControllerAnimatedCompletion(false);
  support::runMainLoopFor(1);
  kestroval::SQLManager::sharedSQLManager().clearMyScheduleItems();
  completions.clear();
  attempt(5);
  choose(title(0));
  ASSERT_TRUE(main->presentedViewController());
  main->dismissViewControllerAnimatedCompletion(false);
  support::runMainLoopFor(1);
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_FALSE(manager().isWaitingForSignIn());
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUserLoggedInNotification);
  EXPECT_EQ(completions, std::vector<bool>{false});
  EXPECT_FALSE(storedItem(5));
}

TEST_F(AttendanceManagerTest, ANewerAddEndsTheOneStillOpen) {
  attempt(1);
  attempt(7);
  EXPECT_EQ(completions, std::vector<bool>{false});
  choose(title(0));
  EXPECT_EQ(completions, (std::vector<bool>{false, true}));
  EXPECT_TRUE(storedItem(7));
  EXPECT_FALSE(storedItem(1));
}

TEST_F(AttendanceManagerTest, RemovingHidesAnOrdinaryEventAndGivesASeatBack) {
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto e1 = eventWithId(1);
  auto e4 = eventWithId(4);
  ASSERT_TRUE(manager().attendEventWithNotice(*e1, 600));
  ASSERT_TRUE(manager().attendEventWithNotice(*e4, 600));
  ASSERT_EQ(reminders().size(), 2u);
  // A reminder of another guide's event 1 stays.
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(
      {platform::Date(now() + 50), "Fair", {{"eventId", 1}, {"conventionId", 8}}});

  manager().unattendEvent(*e1);
  EXPECT_TRUE(storedItem(1)->hidden);
  EXPECT_EQ(storedItem(1)->status, KTMyScheduleItem::kStatusAttending);
  EXPECT_FALSE(sql.getMyScheduleItemForEventID(1));
  EXPECT_FALSE(e1->KTMyScheduleItem());

  manager().unattendEvent(*e4);
  EXPECT_FALSE(storedItem(4)->hidden);
  EXPECT_EQ(storedItem(4)->status, KTMyScheduleItem::kStatusUnregistering);
  auto left = reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].userInfo["conventionId"], 8);
}

TEST_F(AttendanceManagerTest, TheLegacyReminderDataIsArchivedAndHandedToTheMigration) {
  auto& data = kestroval::DataController::sharedDataController();
  data.setAttendanceManager({{"alertData", {{"7", {{"1", 15}}}}}});
  auto restored = OVAttendanceManager::initWithCoder(data.attendanceManager());
  EXPECT_EQ(restored->dataToMigrate(), (platform::Value{{"7", {{"1", 15}}}}));
  restored->setAlertData({{"8", {{"2", 5}}}});
  // The data controller archived itself on the change notice.
  auto reread = kestroval::DataController::load();
  EXPECT_EQ(reread->attendanceManager()["alertData"], (platform::Value{{"8", {{"2", 5}}}}));
  EXPECT_EQ(OVAttendanceManager::initWithCoder(platform::Value("junk"))->alertData(), platform::Value::object());
}

}  // namespace
