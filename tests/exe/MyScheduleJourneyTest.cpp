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
#include "service/KTUserSessionManager.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"

namespace {

// 12 May 2026, 12:00 UTC: the morning of the Harbour Tech Festival's first day in Delta.
constexpr double kFestivalMorning = 1778587200;
constexpr int kHarbourfest = 101;
constexpr int kOpenLab = kHarbourfest * 1000 + 5;     // seats open
constexpr int kMasterclass = kHarbourfest * 1000 + 6;  // full, waitlist open, sign-in needed
constexpr int kEveningSocial = kHarbourfest * 1000 + 2;  // no seat limit, the first evening
constexpr int kNightOwls = kHarbourfest * 1000 + 3;      // no seat limit, after midnight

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
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    // A phone opens the guide's home; a tablet its split view with the left menu.
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
        << app.textsForMessage();
    ASSERT_TRUE(kestroval::GuideDataManager::sharedGuideDataManager().currentGuide());
  }
  // The service's seat limits, as the schedule list fetches them, stored for the guide's events.
  void signIn(support::ComposedApplication& app) {
    ASSERT_TRUE(support::signInNewAccount(app, "ann@example.com", "secret-1", {{"user_id", "u1"}, {"firstName", "Ann"}}));
  }
  size_t fetchSeatLimits(support::ComposedApplication& app) {
    std::vector<kestroval::Event> figures;
    bool answered = false;
    kestroval::EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
        kHarbourfest, [&](const platform::Value& objects, const platform::Error*) {
          answered = true;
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
    EXPECT_TRUE(app.waitUntil([&] { return answered; }));
    kestroval::SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents(figures);
    return figures.size();
  }
  // Opens an event's page by its link and adds it to my schedule from the footer with ten minutes' notice:
  // its reminder is then the only one.
  void addWithTenMinutesNotice(support::ComposedApplication& app, int eventId) {
    ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(eventId)));
    ASSERT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("EVENT_ADD")));
    ASSERT_TRUE(app.waitFor("10 minutes")) << app.textsForMessage();
    ASSERT_TRUE(app.tap("10 minutes"));
    ASSERT_EQ(reminders().size(), 1u);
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
    signIn(app);
    EXPECT_EQ(fetchSeatLimits(app), 3u);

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

// Registering signed out goes through the sign-in screen; closing it leaves the footer as it was and
// stores nothing.
TEST_F(MyScheduleJourney, SignInToRegisterAsksForSignInAndClosingItChangesNothing) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    SCOPED_TRACE(device == support::ComposedApplication::Device::Phone ? "phone" : "tablet");
    support::ComposedApplication app(device);
    openHarbourfest(app);
    // The seat limits came while the person was signed in; then they signed out.
    signIn(app);
    ASSERT_EQ(fetchSeatLimits(app), 3u);
    kestroval::KTUserSessionManager::sharedManager().logout();
    app.settle();
    ASSERT_FALSE(kestroval::KTUserSessionManager::sharedManager().doesUserExist());
    ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kOpenLab)));
    const std::string signInToRegister = platform::localizedString("SIGN_IN_TO_REGISTER");
    ASSERT_TRUE(app.waitFor(signInToRegister)) << app.textsForMessage();
    ASSERT_TRUE(app.tap(signInToRegister));
    ASSERT_TRUE(app.waitFor(platform::localizedString("EVENT_REMINDER_NONE"))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("EVENT_REMINDER_NONE")));
    ASSERT_TRUE(app.waitForScreen("SignInViewController", 5)) << app.textsForMessage();
    EXPECT_FALSE(kestroval::SQLManager::sharedSQLManager().getMyScheduleItemForEventID(kOpenLab));
    ASSERT_TRUE(app.tap(platform::localizedString("CLOSE"))) << app.textsForMessage();
    ASSERT_TRUE(app.waitUntil([&] { return !app.isShowing("SignInViewController"); }, 5)) << app.textsForMessage();
    EXPECT_TRUE(app.waitFor(signInToRegister)) << app.textsForMessage();
    EXPECT_FALSE(app.shows(platform::localizedString("REGISTERING"))) << app.textsForMessage();
    EXPECT_FALSE(kestroval::SQLManager::sharedSQLManager().getMyScheduleItemForEventID(kOpenLab));
    // The footer still answers: a second tap asks again.
    ASSERT_TRUE(app.tap(signInToRegister));
    EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_REMINDER_NONE"))) << app.textsForMessage();
  }
}

// A reminder chosen on an event's page comes as the reminder alert at its time while the application
// runs, and leaves the schedule then.
TEST_F(MyScheduleJourney, AReminderComesAtItsTimeWhileTheApplicationRuns) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    SCOPED_TRACE(device == support::ComposedApplication::Device::Phone ? "phone" : "tablet");
    support::ComposedApplication app(device);
    openHarbourfest(app);
    const std::string reminderTitle = platform::localizedString("REMINDER_TITLE");
    // Eleven minutes before the evening social, its reminder is due in one minute.
    auto social = event(kEveningSocial);
    ASSERT_TRUE(social && social->startTime);
    app.clock().set(social->startTime->timeIntervalSince1970() - 660);
    addWithTenMinutesNotice(app, kEveningSocial);
    if (HasFatalFailure()) return;
    const double fireDate = reminders()[0].fireDate.timeIntervalSince1970();
    EXPECT_DOUBLE_EQ(fireDate, social->startTime->timeIntervalSince1970() - 600);
    app.passTime(fireDate - app.clock().now() - 1);
    EXPECT_FALSE(app.shows(reminderTitle)) << app.textsForMessage();
    app.passTime(2);
    ASSERT_TRUE(app.waitFor(reminderTitle)) << app.textsForMessage();
    EXPECT_TRUE(app.waitUntil([&] {
      for (const auto& text : app.texts())
        if (text.find(social->title()) != std::string::npos) return true;
      return false;
    }, 2)) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("CLOSE"))) << app.textsForMessage();
    EXPECT_TRUE(reminders().empty());
  }
}

// A reminder whose time passes while the application is closed is shown once, at the next launch.
TEST_F(MyScheduleJourney, AReminderDueWhileClosedShowsOnceAtTheNextLaunch) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    SCOPED_TRACE(device == support::ComposedApplication::Device::Phone ? "phone" : "tablet");
    support::ComposedApplication app(device);
    openHarbourfest(app);
    const std::string reminderTitle = platform::localizedString("REMINDER_TITLE");
    auto owls = event(kNightOwls);
    ASSERT_TRUE(owls && owls->startTime);
    addWithTenMinutesNotice(app, kNightOwls);
    if (HasFatalFailure()) return;
    // Closed until five minutes before the session: its reminder came due meanwhile.
    app.quitAndLaunchAgain(owls->startTime->timeIntervalSince1970() - 300 - app.clock().now());
    ASSERT_TRUE(app.waitFor(reminderTitle)) << app.textsForMessage();
    EXPECT_TRUE(app.waitUntil([&] {
      for (const auto& text : app.texts())
        if (text.find(owls->title()) != std::string::npos) return true;
      return false;
    }, 2)) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("CLOSE"))) << app.textsForMessage();
    app.quitAndLaunchAgain(1);
    app.passTime(2);
    EXPECT_FALSE(app.shows(reminderTitle)) << app.textsForMessage();
  }
}

}  // namespace
