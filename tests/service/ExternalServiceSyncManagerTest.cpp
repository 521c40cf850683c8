/*
 * Google tests that drive ExternalServiceSyncManager against a fake planner service, from linking
 * an account through requesting a sync to polling for its outcome. Requests go to the fake
 * service, while what the user would see comes back through callbacks on a shared shell and is
 * recorded by the fixture as toasts, alerts and a last-synced date. Tests that talk to the service
 * sign in first, since the link request carries the session token. Some tests run the whole round
 * trip on the test's main loop, and others hand reply statuses straight to the manager to check
 * its state changes. Guide 42 is the installed guide throughout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "data/GuideDataManager.h"
#include "fake-service/FakePlannerRoutes.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Application.h"
#include "service/ExternalServiceSyncManager.h"
#include "support/InstalledGuide.h"

namespace {

using kestroval::ExternalServiceAlert;
using kestroval::ExternalServiceSyncManager;
using platform::Value;

constexpr const char* kLink = "/ua/v2/external-service-to-guideuser/";
constexpr const char* kSync = "/ua/v2/external-service-sync-request/";
constexpr const char* kStatus = "/ua/v2/external-service-sync-status/";

std::string text(const char* key) { return platform::localizedString(key); }

// Fixture shared by all the tests. The shell and the guide data manager are process-wide
// singletons, so SetUp fills them and TearDown empties them around every test, while the recorded
// toasts, alerts and date belong to the fixture and start fresh each time.
class PlannerSyncTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    auto b = support::installedGuide("guide42", 42, "Guide 42");
    // The setup and sync rows depend on this option of the loaded guide; once the guide is
    // unloaded neither row is offered.
    b.option("mysSyncing", "1");
    // The guide has to be written before loadGuide below, which looks it up by the same name and
    // id.
    b.write();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("guide42", 42);
    auto& shell = kestroval::ExternalServiceSyncShell::shared();
    shell.reset();
    // These callbacks capture the fixture by pointer while the shell outlives it, so TearDown has
    // to reset the shell before the fixture is destroyed.
    shell.showToast = [this](const std::string& t) { toasts.push_back(t); };
    shell.showAlert = [this](const ExternalServiceAlert& a) { plannerAlerts.push_back(a); };
    // Keeps the date the manager asks to have formatted, so a test can check the time itself and
    // not a formatted text. It runs when a status string is requested for a finished sync.
    shell.lastSyncedText = [this](platform::Date d) {
      lastSynced = d;
      return std::string("synced");
    };
    manager = std::make_unique<ExternalServiceSyncManager>(ExternalServiceSyncManager::kMapYourShow);
    // The link tests succeed with this account because link() defaults to the same email and
    // password.
    fakeservice::addPlannerAccount(fake, "ann@planner.example", "pw");
  }
  void TearDown() override {
    // The manager goes first, while the shell, the guide and the session it works with are still
    // in place.
    manager.reset();
    kestroval::ExternalServiceSyncShell::shared().reset();
    kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
    SessionFixture::TearDown();
  }
  size_t sent(const char* path) const { return fake.requestsTo("POST", path).size(); }
  // Links guide 42 and waits for the answer.
  void link(const std::string& email = "ann@planner.example", std::optional<std::string> password = "pw") {
    size_t before = toasts.size();
    manager->setupSyncForAccountPassword(email, password);
    // Three outcomes end the wait: the link is recorded, an alert appears, or a second toast
    // arrives. The first toast merely announces the attempt, hence before + 1: starting from 0
    // toasts, one is progress and two mean failure. A failed ASSERT here leaves this helper but
    // not the calling test, so callers check the outcome again.
    ASSERT_TRUE(until([&] { return manager->isExternalServiceAccountLinkedForGuideID(42) ||
                                   toasts.size() > before + 1 || !plannerAlerts.empty(); }));
  }
  // One poll tick on the clock, then the planner's answer.
  void tick(size_t expectedRequests, double seconds = ExternalServiceSyncManager::kPollInterval) {
    support::runMainLoopFor(seconds);
    // expectedRequests is the running total of status requests in the test, not the number for
    // this tick, so successive ticks pass 1, 2, 3.
    ASSERT_TRUE(until([&] { return sent(kStatus) >= expectedRequests; }));
    support::runMainLoopUntil([] { return false; }, 0.2);  // the reply's hop back to the main thread
  }
  std::vector<std::string> toasts;
  std::vector<ExternalServiceAlert> plannerAlerts;
  std::optional<platform::Date> lastSynced;
  std::unique_ptr<ExternalServiceSyncManager> manager;
};

TEST_F(PlannerSyncTest, LinkSendsThePlannersNameAndTheTypedAccount) {
  signIn();
  EXPECT_TRUE(manager->shouldShowSetupSyncOption());
  EXPECT_FALSE(manager->shouldShowSyncOption());
  link();
  ASSERT_TRUE(manager->isExternalServiceAccountLinkedForGuideID(42));
  EXPECT_EQ(toasts.front(), text("AUTHENTICATING_SYNC"));
  auto requests = fake.requestsTo("POST", kLink);
  ASSERT_EQ(requests.size(), 1u);
  Value body = requests[0].json();
  EXPECT_EQ(body["external_service"], "MapYourShow");
  EXPECT_EQ(body["guide"], 42);
  EXPECT_EQ(body["external_uid"], "ann@planner.example");
  EXPECT_EQ(body["external_password"], "pw");
  // The session token travels twice, as the user id in the body and as the Authorization header.
  EXPECT_EQ(body["guideuser_id"], *session().sessionToken());
  EXPECT_EQ(requests[0].header("Authorization"), *session().sessionToken());
  // The link is stored per service, in a dictionary whose keys are guide ids as strings.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().dictionaryForKey("ExternalServiceAccountLinked-MapYourShow"),
            Value({{"42", "1"}}));
  EXPECT_FALSE(manager->shouldShowSetupSyncOption());
  EXPECT_TRUE(manager->shouldShowSyncOption());
}

TEST_F(PlannerSyncTest, OnlyAnEmailSendsNoPassword) {
  signIn();
  fakeservice::addPlannerAccount(fake, "open@planner.example", "");
  // The nullopt has to be passed explicitly, because leaving the argument out would send the
  // helper's default password. The manager then omits the field altogether.
  link("open@planner.example", std::nullopt);
  EXPECT_TRUE(manager->isExternalServiceAccountLinkedForGuideID(42));
  EXPECT_FALSE(fake.requestsTo("POST", kLink).at(0).json().contains("external_password"));
}

// Failures are never recorded as a link: handled statuses alert, everything else tells the user by toast.
TEST_F(PlannerSyncTest, LinkFailuresAreReportedAsFailures) {
  struct Case {
    int status;                 // 0: the connection drops
    const char* alertTitleKey;  // null: no alert, the failure toast instead
  };
  signIn();
  // The outcome depends on the exact status and not on its class: 500 raises an alert, while 503
  // falls through to the toast. No case may leave a link behind, or link() would return at once in
  // the next one.
  for (Case c : {Case{400, "INVALID_CREDENTIALS"}, Case{401, "UNAUTHORIZED_ACCOUNT"}, Case{404, "UNABLE_TO_PERFORM_ACTION"},
                 Case{500, "SERVER_ERROR"}, Case{503, nullptr}, Case{409, nullptr}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.status);
    // Both lists must be empty before each attempt. A leftover alert would end the wait in link()
    // immediately, and the toasts are compared below as a complete list.
    toasts.clear();
    plannerAlerts.clear();
    fake.clearFaults();
    if (c.status) fake.addFault(fakeservice::FakeFault::failing(kLink, c.status, "{\"error\":\"no\"}", 1));
    else fake.addFault(fakeservice::FakeFault::dropping(kLink, 1));
    link();
    EXPECT_FALSE(manager->isExternalServiceAccountLinkedForGuideID(42));
    if (c.alertTitleKey) {
      ASSERT_EQ(plannerAlerts.size(), 1u);
      EXPECT_EQ(plannerAlerts[0].title, text(c.alertTitleKey));
      EXPECT_EQ(plannerAlerts[0].message, text("TRY_AGAIN"));
      EXPECT_EQ(toasts, std::vector<std::string>{text("AUTHENTICATING_SYNC")});
    } else {
      EXPECT_TRUE(plannerAlerts.empty());
      EXPECT_EQ(toasts, (std::vector<std::string>{text("AUTHENTICATING_SYNC"), text("SYNC_ERROR")}));
    }
  }
}

TEST_F(PlannerSyncTest, SyncPollsEveryTenSecondsUntilDoneThenStops) {
  signIn();
  link();
  // Two "in progress" answers and then "done", so polling should take exactly three requests.
  fakeservice::setPlannerStatuses(fake, 42, {202, 202, 203});
  manager->syncSchedule();
  ASSERT_TRUE(until([&] { return manager->hasSyncStatusTimerForGuideID(42); }));
  EXPECT_EQ(toasts.back(), text("STARTING_SYNC"));
  EXPECT_EQ(manager->syncStatusStringForGuideID(42), text("SYNC_IN_PROGRESS"));
  // Stops a tenth of a second short of the first poll, which shows that the timer waits a full
  // interval before its first request. The 0.1 s tick that follows completes the 10 s.
  support::runMainLoopFor(9.9);
  EXPECT_EQ(sent(kStatus), 0u);
  // From here each step ends on a poll's own instant, so the clock reads the poll's time whether its
  // reply comes back before or after the step ends.
  tick(1, 0.1);
  EXPECT_EQ(manager->syncStatusStringForGuideID(42), text("SYNC_IN_PROGRESS"));
  tick(2);
  EXPECT_EQ(manager->syncStatusForGuideID(42), ExternalServiceSyncManager::kInProgress);
  // Taken at the second poll, so the third one, which reports the sync as done, falls 10 s later.
  double doneAt = platform::Date::now().timeIntervalSince1970() + 10;
  tick(3);
  ASSERT_TRUE(until([&] { return manager->syncStatusForGuideID(42) == ExternalServiceSyncManager::kDone; }));
  // A finished sync stores its completion time under "data", in seconds since 1970.
  EXPECT_NEAR(manager->guideSyncStatuses()["42"]["data"].get<double>(), doneAt, 1);
  EXPECT_FALSE(manager->hasSyncStatusTimerForGuideID(42));
  // Asking for the string is what makes the manager call lastSyncedText, so this has to come
  // before lastSynced is checked.
  ASSERT_TRUE(manager->syncStatusStringForGuideID(42));
  ASSERT_TRUE(lastSynced);
  EXPECT_NEAR(lastSynced->timeIntervalSince1970(), doneAt, 1);
  // Three more intervals would bring three more requests if the timer were still alive.
  support::runMainLoopFor(30);
  EXPECT_EQ(sent(kStatus), 3u);
}

TEST_F(PlannerSyncTest, PollAnswersByStatus) {
  struct Case {
    int status;
    int state;
    bool polling;
  };
  signIn();
  // States are 1 in progress, 2 done and 3 failed. A 504 ends the poll as failed at once, whereas
  // a single 500 or 418 says nothing certain about the sync and leaves it polling.
  for (Case c : {Case{202, 1, true}, Case{203, 2, false}, Case{504, 3, false}, Case{500, 1, true}, Case{418, 1, true}}) {
    SCOPED_TRACE(c.status);
    // Each case starts again from a running poll, because the one before may have ended it: after
    // 203 the state is 2 and the timer is gone.
    manager->setGuideSyncStatusForGuideID(1, 42);
    manager->setSyncStatusTimerForGuideID(42);
    manager->handleSyncStatusResponseForGuideID(c.status, 42);
    EXPECT_EQ(manager->syncStatusForGuideID(42), c.state);
    EXPECT_EQ(manager->hasSyncStatusTimerForGuideID(42), c.polling);
  }
  // A guide with no recorded status has no string at all, which differs from one whose sync
  // failed.
  EXPECT_EQ(manager->syncStatusStringForGuideID(7), std::nullopt);
  manager->setGuideSyncStatusForGuideID(3, 7);
  EXPECT_EQ(manager->syncStatusStringForGuideID(7), text("SYNC_ERROR"));
}

TEST_F(PlannerSyncTest, APollThatNeverHearsHowTheSyncWentEndsAsFailed) {
  signIn();
  const int bound = ExternalServiceSyncManager::kMaxUnexpectedPollReplies;
  manager->setGuideSyncStatusForGuideID(1, 42);
  manager->setSyncStatusTimerForGuideID(42);
  // One answer short of the bound, then "in progress": the count starts again.
  for (int i = 1; i < bound; ++i) manager->handleSyncStatusResponseForGuideID(500, 42);
  manager->handleSyncStatusResponseForGuideID(202, 42);
  // Mixes 401 (odd i) with 0 (even i) to show that unexpected replies share one count whatever
  // their status. With the 202 having restarted it, bound - 1 of them still leave the poll
  // running.
  for (int i = 1; i < bound; ++i) manager->handleSyncStatusResponseForGuideID(i % 2 ? 401 : 0, 42);
  EXPECT_EQ(manager->syncStatusForGuideID(42), ExternalServiceSyncManager::kInProgress);
  EXPECT_TRUE(manager->hasSyncStatusTimerForGuideID(42));
  // This is the unexpected reply that reaches the bound, so it turns the sync to failed and
  // removes the timer.
  manager->handleSyncStatusResponseForGuideID(502, 42);
  EXPECT_EQ(manager->syncStatusForGuideID(42), ExternalServiceSyncManager::kFailed);
  EXPECT_FALSE(manager->hasSyncStatusTimerForGuideID(42));
  EXPECT_EQ(manager->syncStatusStringForGuideID(42), text("SYNC_ERROR"));
  // A new poll of the guide gets the whole bound again.
  manager->setGuideSyncStatusForGuideID(1, 42);
  manager->setSyncStatusTimerForGuideID(42);
  manager->handleSyncStatusResponseForGuideID(500, 42);
  EXPECT_TRUE(manager->hasSyncStatusTimerForGuideID(42));
}

TEST_F(PlannerSyncTest, SyncRequestFailureIsAFailureNotAPoll) {
  signIn();
  link();
  fake.addFault(fakeservice::FakeFault::failing(kSync, 503, "{}", 1));
  manager->syncSchedule();
  // 0 means no sync state yet. Waiting for any other value lets the next check tell a failure from
  // a poll started by mistake.
  ASSERT_TRUE(until([&] { return manager->syncStatusForGuideID(42) != 0; }));
  EXPECT_EQ(manager->syncStatusForGuideID(42), ExternalServiceSyncManager::kFailed);
  EXPECT_FALSE(manager->hasSyncStatusTimerForGuideID(42));
  EXPECT_EQ(toasts.back(), text("SYNC_ERROR"));
}

TEST_F(PlannerSyncTest, SignOutStopsPollsAndActivationRestartsThem) {
  signIn();
  manager->setGuideSyncStatusForGuideID(1, 42);
  manager->setSyncStatusTimerForGuideID(42);
  support::runMainLoopFor(6);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidBecomeActiveNotification);
  // Ends at 15 s: past the 10 s at which the first timer would have fired, and before the 16 s at
  // which the restarted one is due.
  support::runMainLoopFor(9);
  EXPECT_EQ(sent(kStatus), 0u);  // the poll restarted 6 s in, so nothing at 10 s
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUserLoggedOutNotification);
  // Checked without waiting, so the sign-out must have cleared both the timer and the state by the
  // time post returns.
  EXPECT_FALSE(manager->hasSyncStatusTimerForGuideID(42));
  EXPECT_EQ(manager->syncStatusForGuideID(42), 0);
  support::runMainLoopFor(30);
  EXPECT_EQ(sent(kStatus), 0u);
}

TEST_F(PlannerSyncTest, RowsNeedThePlannerOptionAndASignedInUserForSync) {
  // With a link but no session both rows are hidden: the link rules out setup, and the missing
  // user rules out syncing.
  manager->setExternalServiceAccountLinkedForGuideID(true, 42);
  EXPECT_FALSE(manager->shouldShowSyncOption());  // linked, nobody signed in
  EXPECT_FALSE(manager->shouldShowSetupSyncOption());
  manager->clearExternalServiceAccountLinkedUserDefaults();
  // Offering setup needs no signed-in user; the sign-in is asked for when the form is opened.
  EXPECT_TRUE(manager->shouldShowSetupSyncOption());
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  EXPECT_FALSE(manager->shouldShowSetupSyncOption());
  EXPECT_FALSE(manager->shouldShowSyncOption());
}

TEST_F(PlannerSyncTest, AccountFormWhenSignedInElseTheSignInRequest) {
  manager->displaySetupSyncFormWithPassword();
  ASSERT_EQ(plannerAlerts.size(), 1u);
  EXPECT_EQ(plannerAlerts[0].kind, ExternalServiceAlert::Kind::SignInRequired);
  EXPECT_EQ(plannerAlerts[0].title, text("MYS_SIGN_IN_ALERT"));
  signIn();
  manager->displaySetupSyncFormWithPassword();
  ASSERT_EQ(plannerAlerts.size(), 2u);
  EXPECT_EQ(plannerAlerts[1].kind, ExternalServiceAlert::Kind::AccountForm);
  EXPECT_TRUE(plannerAlerts[1].loginAndPassword);
  EXPECT_EQ(plannerAlerts[1].loginPlaceholder, text("MYS_EMAIL"));
  // Button 0 dismisses the form, so the typed values are ignored and no link request goes out.
  // Button 1 submits them through the same linking as above.
  manager->alertViewClickedButtonAtIndex(ExternalServiceAlert::Kind::AccountForm, 0, "x", "y");
  EXPECT_EQ(sent(kLink), 0u);
  manager->alertViewClickedButtonAtIndex(ExternalServiceAlert::Kind::AccountForm, 1, "ann@planner.example", "pw");
  ASSERT_TRUE(until([&] { return manager->isExternalServiceAccountLinkedForGuideID(42); }));
}

}  // namespace
