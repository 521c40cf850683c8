#pragma once
// A phone main stack (the router's test screens) with the schedule installed, the fake service that the
// service address points at, a migrated application database, an account that can sign in, and an
// installed guide "expo" (id 7, in UTC) whose events the case adds before opening it. Event times are
// given as seconds from the manual clock's now.
#include <cmath>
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
#include "support/SignedInUser.h"
#include "support/UTCText.h"

namespace scheduletest {

using support::utcText;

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
  // 00:00 UTC of the clock's day (the guide's zone), and seconds from now to an hour of a day from it.
  double dayStart() const { return std::floor(now() / 86400) * 86400; }
  double at(int day, double hour) const { return dayStart() + day * 86400 + hour * 3600 - now(); }

  // An event of the guide from `start` to `end` seconds after now (no end when end < start).
  support::EventRow event(int id, const std::string& name, double start, double end,
                          int maxCapacity = -1, bool waitlist = false, bool requireLogin = false) {
    support::EventRow row{.id = id, .name = name, .startTime = utcText(now() + start)};
    row.endTime = end >= start ? std::optional<std::string>(utcText(now() + end)) : std::nullopt;
    row.max_capacity = maxCapacity;
    row.registered_attendees = -1;
    row.waitlist = waitlist ? 1 : 0;
    row.require_login = requireLogin ? 1 : 0;
    if (maxCapacity >= 0) limits.emplace_back(id, maxCapacity);
    return row;
  }

  // Opens the guide; then the seat limits of its events arrive as the service's attendance info would
  // bring them (a guide's own figures are reset when its database is first brought up to date).
  void openGuide() {
    builder.write();
    guide.openInstalledGuide("expo", 7);
    std::vector<kestroval::Event> figures;
    for (const auto& [id, capacity] : limits) {
      auto e = kestroval::SQLManager::sharedSQLManager().getEventWithId(id);
      if (!e) continue;
      e->max_capacity = capacity;
      e->registered_attendees = -1;
      figures.push_back(*e);
    }
    if (!figures.empty()) kestroval::SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents(figures);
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

  static void signIn() { support::signInAndSettle("ann@example.com", "secret-1"); }

  static void waitForSync() { support::waitForUserDataSync(); }

  fakeservice::FakeService fake;
  std::vector<std::pair<int, int>> limits;  // event id, seat limit
  support::GuideBuilder builder;
  support::GuideFixture guide;
};

}  // namespace scheduletest
