// The reminders file in the home is read back at every launch: only a plain file of the user's is read.
// Anything else at its place is moved aside, never waited for (a named pipe) nor followed (a link), and
// the scheduler starts with no reminders and a fresh file of its own.
#include <gtest/gtest.h>

#include "platform/foundation/Sandbox.h"
#include "platform/system/LocalNotification.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;
using support::OddThingAtPlace;

TEST(LocalNotificationStoreFile, AnythingButAPlainFileIsSetAsideAndTheSchedulerStartsEmpty) {
  for (const auto& odd : OddThingAtPlace::all()) {
    SCOPED_TRACE(odd.name);
    support::TempSandbox sandbox;
    support::ScratchFolder elsewhere;
    const fs::path outside = elsewhere.path() / "mine.json";
    const fs::path file = platform::Sandbox::library() / "LocalNotifications.json";
    odd.putAt(file, outside);
    auto& scheduler = platform::LocalNotificationScheduler::sharedScheduler();
    scheduler.setStoreFile({});
    scheduler.cancelAllLocalNotifications();
    scheduler.setStoreFile(file);
    EXPECT_TRUE(scheduler.scheduledLocalNotifications().empty());
    EXPECT_TRUE(odd.isSetAside(file));
    EXPECT_EQ(support::textOfFile(file), "[]");
    EXPECT_EQ(support::textOfFile(outside), OddThingAtPlace::outsideText);
    scheduler.setStoreFile({});
  }
}

}  // namespace
