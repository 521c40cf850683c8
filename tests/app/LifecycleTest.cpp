// Becoming active, resigning and terminating, and the recurring sync and user timers they start.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/KTPushManager.h"
#include "data/DataController.h"
#include "data/KTUser.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/system/AnalyticsTracker.h"
#include "platform/system/RemoteNotifications.h"
#include "support/FreshSharedState.h"
#include "service/KTUserActions.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"

namespace {

using platform::Value;

// Every test starts with the app already launched, since SetUp calls launch() after the base
// fixture is ready. Whether somebody is signed in is left to the test, which calls
// signedInEarlier() first if it needs a user.
class LifecycleTest : public AppLaunchFixture {
 protected:
  void SetUp() override {
    AppLaunchFixture::SetUp();
    launch();
  }
  void TearDown() override {
    // Queued downloads are drained while the base fixture is still up, so none of them runs on
    // into its teardown.
    waitForSync();
    AppLaunchFixture::TearDown();
  }

  // A user who signed in on an earlier run: signed in, then the timers and requests of that run gone.
  void signedInEarlier() {
    fakeservice::addAccount(fake, "ann@example.com", "secret-1",
                            {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"}});
    bool done = false;
    auto& session = kestroval::KTUserSessionManager::sharedManager();
    session.loginKestrovalWithCredentialsCompletion({{"email", "ann@example.com"}, {"password", "secret-1"}},
                                                    [&](const Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
    ASSERT_TRUE(session.doesUserExist());
    waitForSync();
    // The connection request is waited for so that it lands in the log before clearRequests().
    // Arriving later, it would satisfy the same wait in a test without the activation having sent
    // anything.
    support::runMainLoopUntil([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); });
    // With both sets of timers cancelled, a valid timer seen later can only come from what the
    // test itself does.
    manager().cancelSyncTimer();
    manager().cancelUserTimers();
    fake.clearRequests();
  }
  void waitForSync() {
    auto& data = kestroval::KTUserDataSync::shared();
    // Work that a finished task leaves for the main loop may queue another task, so draining and
    // pumping are repeated. Three rounds are the limit; nothing checks that the queues are empty
    // afterwards.
    for (int round = 0; round < 3; ++round) {
      data.todoSyncManager()->waitUntilAllTasksAreFinished();
      data.myScheduleItemManager()->waitUntilAllTasksAreFinished();
      support::pumpMainLoop();
    }
  }
  // Counts the downloads asked for since the last clearRequests(), not since launch.
  size_t todoDownloads() { return fake.requestsTo("GET", "/ua/v2/todolists/").size(); }
  std::vector<platform::TrackedEvent> tracked() { return platform::AnalyticsTracker::sharedTracker().trackedEvents(); }
};

TEST_F(LifecycleTest, BecomingActiveWithASignedInUserStartsTheUserWork) {
  signedInEarlier();
  delegate.applicationDidBecomeActive(app());
  // The downloads run on the managers' queues, so the counts below mean nothing until those are
  // drained.
  waitForSync();
  EXPECT_TRUE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_TRUE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
  EXPECT_TRUE(manager().isSyncTimerValid());
  EXPECT_EQ(todoDownloads(), 1u);
  EXPECT_EQ(fake.requestsTo("GET", "/ua/v2/tolvanescheduleitems/").size(), 1u);
  EXPECT_TRUE(support::runMainLoopUntil([&] { return !fake.requestsTo("GET", "/ua/v1/connection/").empty(); }));
}

TEST_F(LifecycleTest, BecomingActiveWithoutAUserStartsNothingButTheSessionClock) {
  delegate.applicationDidBecomeActive(app());
  EXPECT_FALSE(manager().isSyncTimerValid());
  EXPECT_FALSE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_FALSE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(LifecycleTest, TimersStartedTwiceRunOnce) {
  signedInEarlier();
  delegate.applicationDidBecomeActive(app());
  // A download still waiting to start takes in the next one asked for: let the first run first.
  waitForSync();
  delegate.applicationDidBecomeActive(app());
  // With the second activation, this is the third request to start a sync timer that is already
  // running.
  manager().beginSyncTimer();
  waitForSync();
  const size_t before = todoDownloads();
  ASSERT_EQ(before, 2u);  // one sync per activation, nothing more

  // The count goes from 2 to 3 over this span: the one timer fires once, and the extra starts add
  // nothing.
  support::runMainLoopFor(60);
  waitForSync();
  EXPECT_EQ(todoDownloads(), before + 1);  // one timer fired, not three

  // Cancelled, the next start makes a new one.
  manager().cancelSyncTimer();
  EXPECT_FALSE(manager().isSyncTimerValid());
  support::runMainLoopFor(60);
  waitForSync();
  // Still 3 after another 60, so the cancelled timer did not fire again.
  EXPECT_EQ(todoDownloads(), before + 1);
  manager().beginSyncTimer();
  EXPECT_TRUE(manager().isSyncTimerValid());
  manager().cancelUserTimers();
  EXPECT_FALSE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_FALSE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
}

TEST_F(LifecycleTest, ResigningAndTerminatingLogTheSessionAndArchive) {
  delegate.applicationDidBecomeActive(app());
  // Read before the clock is moved, so it equals the session's start exactly, and the advance of
  // 90 is the whole duration.
  const double start = time.now();
  time.clock().advance(90);
  delegate.applicationWillResignActive(app());
  ASSERT_FALSE(tracked().empty());
  EXPECT_EQ(tracked().back().name, "AppSession");
  EXPECT_DOUBLE_EQ(tracked().back().properties["start_time"].get<double>(), start);
  EXPECT_DOUBLE_EQ(tracked().back().properties["duration"].get<double>(), 90);

  const auto archive = kestroval::DataController::getArchivePath();
  // The old archive is removed first, so a file found afterwards must have been written by the
  // call under test. The same is done before terminating.
  std::filesystem::remove(archive);
  delegate.applicationDidEnterBackground(app());
  EXPECT_TRUE(std::filesystem::exists(archive));
  std::filesystem::remove(archive);
  // Terminating logs an "AppSession" event of its own, so the count is compared as well: the name
  // alone would also match the event left by resigning.
  const size_t events = tracked().size();
  delegate.applicationWillTerminate(app());
  EXPECT_TRUE(std::filesystem::exists(archive));
  EXPECT_EQ(tracked().size(), events + 1);
  EXPECT_EQ(tracked().back().name, "AppSession");
}

TEST_F(LifecycleTest, LaunchWithASignedInUserRegistersTheUsersPushChannel) {
  signedInEarlier();
  // The next process.
  support::resetSharedState();
  // The service address and the link recording are set up again after the reset, and before the
  // launch that needs them.
  kestroval::KTServiceSettings::setServiceBaseURL(fake.baseURL());
  recordLinks();
  kestroval::KestrovalAppDelegate next;
  next.applicationDidFinishLaunchingWithOptions(app(), {});
  EXPECT_EQ(platform::RemoteNotifications::sharedNotifications().registrationCount(), 1);
  auto channels = kestroval::KTPushManager::sharedManager().channels();
  ASSERT_TRUE(channels);
  // The user's id is "u1", and the channel expected for it is "guu1".
  EXPECT_NE(std::find(channels->begin(), channels->end(), "guu1"), channels->end());
}

TEST_F(LifecycleTest, ForegroundShowsTheStatusBar) {
  // Hidden beforehand, so the check passes only if entering the foreground really shows the bar.
  app().setStatusBarHidden(true);
  delegate.applicationWillEnterForeground(app());
  EXPECT_FALSE(app().isStatusBarHidden());
}

}  // namespace
