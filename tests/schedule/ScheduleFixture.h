#pragma once
// A phone main stack (the router's test screens) with the schedule installed, the fake service that the
// service address points at, a migrated application database, an account that can sign in, and an
// installed guide "expo" (id 7, in UTC) whose events the case adds before opening it. Event times are
// given as seconds from the manual clock's now.
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/KTAppManager.h"
#include "app/routing/RouterFixture.h"
#include "data/AppDatabase.h"
#include "data/Event.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/system/LocalNotification.h"
#include "platform/system/Reachability.h"
#include "schedule/ScheduleInstaller.h"
#include "service/KTSecurity.h"
#include "service/KTServiceHooks.h"
#include "service/KTServiceSettings.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"

namespace scheduletest {

// "yyyy-MM-dd HH:mm:ss" of an instant in UTC.
inline std::string sqlTime(double seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

class ScheduleFixture : public apptest::RouterFixture {
 protected:
  ScheduleFixture() : builder(support::installedGuide("expo", 7, "Expo", "UTC")) {
    EXPECT_TRUE(fake.start());
    kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
    kestroval::KTServiceSettings::setMediaBaseURL(fake.baseURL() + "media/service/");
    kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
    kestroval::KTSecurity::resetForTesting();
    platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    kestroval::installServiceHooks();
    kestroval::installSchedule();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    fakeservice::addAccount(fake, "ann@example.com", "secret-1",
                            {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"}});
  }
  ~ScheduleFixture() override {
    waitForSync();
    kestroval::KTUserDataSync::shared().cancelSyncTimer();
    kestroval::KTUserDataSync::shared().cancelUserTimers();
    platform::Reachability::setSimulatedStatus(std::nullopt);
    fake.stop();
  }

  double now() const { return time.now(); }

  // An event of the guide from `start` to `end` seconds after now (no end when end < start).
  support::EventRow event(int id, const std::string& name, double start, double end,
                          int maxCapacity = -1, bool waitlist = false, bool requireLogin = false) {
    support::EventRow row{.id = id, .name = name, .startTime = sqlTime(now() + start)};
    row.endTime = end >= start ? std::optional<std::string>(sqlTime(now() + end)) : std::nullopt;
    row.max_capacity = maxCapacity;
    row.registered_attendees = -1;
    row.waitlist = waitlist ? 1 : 0;
    row.require_login = requireLogin ? 1 : 0;
    return row;
  }

  void openGuide() {
    builder.write();
    guide.openInstalledGuide("expo", 7);
  }

  std::shared_ptr<kestroval::Event> eventWithId(int id) {
    auto e = kestroval::SQLManager::sharedSQLManager().getEventWithId(id);
    return e ? std::make_shared<kestroval::Event>(*e) : nullptr;
  }

  static std::vector<platform::LocalNotification> reminders() {
    return platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications();
  }

  static std::shared_ptr<kestroval::KTMyScheduleItem> storedItem(int eventId) {
    for (const auto& item : kestroval::SQLManager::sharedSQLManager().getMyScheduleItemsModifiedSince(-1)) {
      if (item->eventID == eventId) return item;
    }
    return nullptr;
  }

  void signIn() {
    bool done = false;
    kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
        {{"email", "ann@example.com"}, {"password", "secret-1"}},
        [&](const platform::Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
    ASSERT_TRUE(kestroval::KTUserSessionManager::sharedManager().doesUserExist());
    waitForSync();
  }

  void waitForSync() {
    for (int round = 0; round < 3; ++round) {
      kestroval::KTUserDataSync::shared().todoSyncManager()->waitUntilAllTasksAreFinished();
      kestroval::KTUserDataSync::shared().myScheduleItemManager()->waitUntilAllTasksAreFinished();
      support::pumpMainLoop();
    }
  }

  fakeservice::FakeService fake;
  support::GuideBuilder builder;
  support::GuideFixture guide;
};

}  // namespace scheduletest
