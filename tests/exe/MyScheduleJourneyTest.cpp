// The personal schedule in the application as the executable composes it, with the demo service and a
// demo guide: an event's reminder comes as an alert and opens the event, a deleted guide takes only its own
// reminders along, and the add-to-schedule footer reads the demo service's seat counts.
#include <gtest/gtest.h>

#include "app/KestrovalAppDelegate.h"
#include "data/DataController.h"
#include "data/Event.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Application.h"
#include "platform/kit/Label.h"
#include "platform/system/LocalNotification.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/OVAttendanceManager.h"
#include "service/EventStoreManager.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"

namespace {

// 12 May 2026, 12:00 UTC: the morning of the Harbour Tech Festival's first day in Vancouver.
constexpr double kFestivalMorning = 1778587200;
constexpr int kHarbourfest = 101;
constexpr int kOpenLab = kHarbourfest * 1000 + 5;     // seats open
constexpr int kMasterclass = kHarbourfest * 1000 + 6;  // full, waitlist open, sign-in needed

std::vector<platform::LocalNotification> reminders() {
  return platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications();
}

class MyScheduleJourney : public ::testing::Test {
 protected:
  void openHarbourfest(support::ComposedApplication& app) {
    app.clock().set(kFestivalMorning);
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    ASSERT_TRUE(app.installDemoGuide("riverside-expo"));
    app.launch();
    app.tap("Skip");
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    // A phone opens the guide's home; a tablet its split view with the left menu.
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
        << app.textsForMessage();
    ASSERT_TRUE(kestroval::GuideDataManager::sharedGuideDataManager().currentGuide());
  }
  std::shared_ptr<kestroval::Event> event(int id) {
    auto e = kestroval::SQLManager::sharedSQLManager().getEventWithId(id);
    return e ? std::make_shared<kestroval::Event>(*e) : nullptr;
  }
};

TEST_F(MyScheduleJourney, AnEventsReminderComesAsAnAlertAndADeletedGuideTakesOnlyItsOwn) {
  support::ComposedApplication app;
  openHarbourfest(app);
  auto lab = event(kOpenLab);
  ASSERT_TRUE(lab);
  ASSERT_TRUE(kestroval::OVAttendanceManager::sharedManager().attendEventWithNotice(*lab, 900));
  auto scheduled = reminders();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_DOUBLE_EQ(scheduled[0].fireDate.timeIntervalSince1970(), lab->startTime->timeIntervalSince1970() - 900);
  EXPECT_EQ(scheduled[0].userInfo["conventionId"], kHarbourfest);
  // Another guide's reminder for the same event id.
  platform::LocalNotification other = scheduled[0];
  other.userInfo["conventionId"] = 102;
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(other);

  // The reminder fires while the application runs: an alert that offers to open the event.
  app.delegate().applicationDidReceiveLocalNotification(platform::Application::sharedApplication(), scheduled[0]);
  ASSERT_TRUE(app.waitFor(platform::localizedString("REMINDER_TITLE"))) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([&] {
    for (const auto& text : app.texts()) {
      if (text.find("Hands-on Lab: Offline Maps") != std::string::npos && text.find("Room") != std::string::npos) return true;
    }
    return false;
  })) << app.textsForMessage();
  ASSERT_TRUE(app.tap(platform::localizedString("CLOSE"))) << app.textsForMessage();

  auto& data = kestroval::DataController::sharedDataController();
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  data.destroyGuide(data.guideForId(kHarbourfest));
  auto left = reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].userInfo["conventionId"], 102);
}

// The guide's seat limits come with the service's attendance info (what the schedule list fetches); the
// footer then reads each event's live seat count from the demo service.
TEST_F(MyScheduleJourney, TheFooterShowsTheDemoServicesSeatCounts) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    support::ComposedApplication app(device);
    openHarbourfest(app);
    ASSERT_TRUE(support::signInNewAccount(app, "ann@example.com", "secret-1", {{"user_id", "u1"}, {"firstName", "Ann"}}));
    std::vector<kestroval::Event> figures;
    kestroval::EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
        kHarbourfest, [&](const platform::Value& objects, const platform::Error*) {
          for (const auto& info : objects.is_array() ? objects : platform::Value::array()) {
            auto e = kestroval::SQLManager::sharedSQLManager().getEventWithId(static_cast<int>(platform::integerForKey(info, "id")));
            if (!e) continue;
            e->max_capacity = static_cast<int>(platform::integerForKey(info, "max_capacity"));
            e->registered_attendees = -1;
            e->waitlist = platform::boolForKey(info, "waitlist");
            e->require_login = platform::boolForKey(info, "require_login");
            figures.push_back(*e);
          }
        });
    ASSERT_TRUE(app.waitUntil([&] { return figures.size() == 3; }));
    kestroval::SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents(figures);

    auto bar = kestroval::AddToScheduleButtonView::create(320, kestroval::AddToScheduleButtonView::kRegistrationHeight);
    auto lab = event(kOpenLab);
    bar->refreshWithEvent(lab);
    EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, platform::localizedString("CHECKING_AVAILABILITY"));
    ASSERT_TRUE(app.waitUntil([&] { return lab->registered_attendees >= 0; }));
    EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text,
              platform::stringWithLocalizedFormat(platform::localizedString("SPACES_REMAINING"), {int64_t{18}, int64_t{30}}));
    EXPECT_EQ(bar->sessionStatusLabel()->text(), platform::localizedString("REGISTER_FOR_SESSION"));
    auto masterclass = event(kMasterclass);
    bar->refreshWithEvent(masterclass);
    ASSERT_TRUE(app.waitUntil([&] { return masterclass->registered_attendees >= 0; }));
    EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, platform::localizedString("SESSION_FULL"));
    EXPECT_EQ(bar->sessionStatusLabel()->text(), platform::localizedString("JOIN_WAITLIST"));
  }
}

}  // namespace
