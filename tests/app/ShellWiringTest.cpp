// The running application: what each slot that the launch filled stands for happens on screen or on
// the wire (an alert shown, an overlay, a toast, a request sent, a key set, reminders cancelled).
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "app/KTAppShellParts.h"
#include "data/NeighbourServices.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/LocalNotification.h"
#include "service/ExternalServiceSyncManager.h"
#include "service/KTServiceIdentity.h"
#include "service/KTServiceRequest.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"
#include "support/FreshSharedState.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "service/KTUserDataSync.h"
#include "ui/KTAppShell.h"
#include "ui/KTDateUtils.h"
#include "ui/KTToast.h"

namespace {

using platform::Value;

class ShellWiringTest : public AppLaunchFixture {
 protected:
  void SetUp() override {
    AppLaunchFixture::SetUp();
    launch();
  }
  kestroval::KTUserSessionManager& session() { return kestroval::KTUserSessionManager::sharedManager(); }
  void signInAsync(bool* done) {
    session().loginKestrovalWithCredentialsCompletion({{"email", "ann@example.com"}, {"password", "secret-1"}},
                                                      [done](const Value&, const platform::Error*) { *done = true; });
  }
  // Sign-in starts sync work on worker threads; let it end.
  void TearDown() override {
    auto& data = kestroval::KTUserDataSync::shared();
    data.todoSyncManager()->waitUntilAllTasksAreFinished();
    data.myScheduleItemManager()->waitUntilAllTasksAreFinished();
    AppLaunchFixture::TearDown();
  }
};

TEST_F(ShellWiringTest, SignInShowsTheProgressOverlayUntilTheServiceAnswers) {
  fakeservice::addAccount(fake, "ann@example.com", "secret-1", {{"user_id", "u1"}, {"firstName", "Ann"}});
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v1/login/", 0.3));
  bool done = false;
  signInAsync(&done);
  auto hud = manager().hud();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->superview(), delegate.window());
  EXPECT_EQ(hud->labelText(), platform::localizedString("HUD_LOGGING_IN"));
  EXPECT_TRUE(hud->isSquare());
  ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
  EXPECT_FALSE(manager().hud());
  EXPECT_FALSE(hud->superview());
  EXPECT_TRUE(session().doesUserExist());
}

TEST_F(ShellWiringTest, OfflineAccountActionShowsTheNoNetworkAlert) {
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  bool done = false;
  signInAsync(&done);
  support::pumpMainLoop();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), "No Network Connection");
  EXPECT_EQ(alerts()[0]->message(), "This action requires internet access");
  EXPECT_FALSE(manager().hud());
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(ShellWiringTest, ServiceErrorReplyShowsItsAlert) {
  fake.setReply("GET", "/service/v2/guides/7/", fakeservice::FakeReply::json({{"error", {{"code", 7}, {"message", "Guide withdrawn"}}}}));
  auto catalog = std::make_shared<kestroval::KTQueuedRequestDelegate>();
  bool answered = false;
  catalog->requestDidCompleteWithObject = [&](kestroval::KTServiceRequest&, const Value&) { answered = true; };
  auto request = kestroval::KTServiceRequest::serviceRequestWithGraphPath("guides/7/", catalog);
  request->start();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return answered; }));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !alerts().empty(); }));
  EXPECT_EQ(alerts()[0]->title(), platform::localizedString("ALERT"));
  EXPECT_EQ(alerts()[0]->message(), "Guide withdrawn");
}

TEST_F(ShellWiringTest, PlannerSyncShowsItsToastAndAsksTheService) {
  support::installedGuide("expo", 7, "Expo").option("allowSyncing", "1").write();
  support::GuideFixture guide;
  guide.openInstalledGuide("expo", 7);
  manager().mapYourShowSyncManager()->syncSchedule();
  auto toast = kestroval::KTToast::sharedToast().toastMainView();
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->superview(), delegate.window());
  EXPECT_EQ(toast->toastMessage()->text(), platform::localizedString("STARTING_SYNC"));
  EXPECT_TRUE(support::runMainLoopUntil([&] { return fake.requestCount() > 0; }));
}

TEST_F(ShellWiringTest, PlannerAlertsAndLastSyncedText) {
  support::installedGuide("expo", 7, "Expo").option("allowSyncing", "1").write();
  support::GuideFixture guide;
  guide.openInstalledGuide("expo", 7);
  auto planner = manager().mapYourShowSyncManager();
  // Without a user the planner asks to sign in first.
  planner->displaySetupSyncFormWithPassword();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), platform::localizedString("MYS_SIGN_IN_ALERT"));
  alerts()[0]->pressButtonAtIndex(0);

  planner->setGuideSyncStatusForGuideID(kestroval::ExternalServiceSyncManager::kDone, 7);
  auto text = planner->syncStatusStringForGuideID(7);
  ASSERT_TRUE(text);
  platform::DateFormatter device = kestroval::KTDateUtils::date_time_last_synced_formatter();
  device.setTimeZone(platform::TimeZone::localTimeZone());
  EXPECT_NE(text->find(device.stringFromDate(platform::Date(time.now()))), std::string::npos) << *text;
}

TEST_F(ShellWiringTest, PlannerAccountFormSendsWhatTheUserTyped) {
  support::installedGuide("expo", 7, "Expo").option("allowSyncing", "1").write();
  support::GuideFixture guide;
  guide.openInstalledGuide("expo", 7);
  kestroval::ExternalServiceAlert form;
  form.kind = kestroval::ExternalServiceAlert::Kind::AccountForm;
  form.title = "Planner";
  form.cancelButton = "Cancel";
  form.otherButtons = {"OK"};
  form.loginAndPassword = true;
  form.loginPlaceholder = "E-mail";
  form.passwordPlaceholder = "Password";
  kestroval::ExternalServiceSyncShell::shared().showAlert(form);
  ASSERT_EQ(alerts().size(), 1u);
  auto alert = alerts()[0];
  EXPECT_EQ(alert->textFieldAtIndex(0)->placeholder(), "E-mail");
  alert->textFieldAtIndex(0)->setText("ann@planner.example");
  alert->textFieldAtIndex(1)->setText("pw-1");
  ASSERT_TRUE(alert->pressButtonAtIndex(1));
  auto sent = [&] { return fake.requestsTo("POST", "/ua/v2/external-service-to-guideuser/"); };
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !sent().empty(); }));
  const std::string body = sent()[0].body;
  EXPECT_NE(body.find("ann@planner.example"), std::string::npos) << body;
  EXPECT_NE(body.find("pw-1"), std::string::npos);
}

TEST_F(ShellWiringTest, PlannerSignInWithNoSignInScreenToShowEndsAndALaterSignInAsksNothing) {
  support::installedGuide("expo", 7, "Expo").option("allowSyncing", "1").write();
  support::GuideFixture guide;
  guide.openInstalledGuide("expo", 7);
  manager().mapYourShowSyncManager()->displaySetupSyncFormWithPassword();
  ASSERT_EQ(alerts().size(), 1u);
  ASSERT_TRUE(alerts()[0]->pressButtonAtIndex(1));  // sign in
  support::runMainLoopFor(1);
  EXPECT_TRUE(alerts().empty());
  // Nothing could show the sign-in screen here, so the planner's wait is over: an unrelated sign-in later
  // does not bring its set-up back. (Signing in on the screen is the planner journey's.)
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUserLoggedInNotification);
  support::runMainLoopFor(1);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(ShellWiringTest, FixturesUndoTheWiring) {
  ASSERT_TRUE(kestroval::KTSessionShell::shared().showAlert);
  kestroval::KTServiceIdentity::installId = [] { return std::string("FROM-THE-ARCHIVE"); };
  support::resetSharedState();
  EXPECT_FALSE(kestroval::KTSessionShell::shared().showAlert);
  EXPECT_FALSE(kestroval::ExternalServiceSyncShell::shared().showToast);
  EXPECT_FALSE(kestroval::NeighbourServices::shared().logEvent);
  EXPECT_FALSE(kestroval::KTAppShellParts::shared().makeSplitViewController);
  EXPECT_FALSE(kestroval::KTAppShell::shared().showLoginViewOfType);
  EXPECT_EQ(kestroval::KTServiceIdentity::installId(), kestroval::KTServiceIdentity::kDefaultInstallId);
}

TEST_F(ShellWiringTest, OpeningAGuideSetsTheCrashReportersGuideKey) {
  support::GuideFixture guide;
  guide.openGuide("expo", 7);
  EXPECT_EQ(platform::CrashReporter::sharedReporter().customKeys().at("Guide_ID"), "7");
  guide.closeGuide();
  EXPECT_EQ(platform::CrashReporter::sharedReporter().customKeys().at("Guide_ID"), "0");
}

TEST_F(ShellWiringTest, SignOutCancelsEveryReminder) {
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(
      {platform::Date(2e9), "Talk", {{"eventId", 1}, {"conventionId", 7}}});
  session().completeUserLogout();
  EXPECT_TRUE(platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications().empty());
}

TEST_F(ShellWiringTest, LoginRequestWithErrorShowsTheFailedAlert) {
  kestroval::KTAppShell::shared().showLoginViewOfType("SignInViewType", true);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->title(), "Login Failed");
  EXPECT_EQ(alerts()[0]->message(), "Please try again");
  EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), "OK");
}

TEST_F(ShellWiringTest, ShellSlotsAnswerWithTheRunningApplication) {
  auto& shell = kestroval::KTAppShell::shared();
  EXPECT_EQ(shell.window(), delegate.window());
  EXPECT_EQ(shell.navigationController(), delegate.navigationController());
  EXPECT_FALSE(shell.currentUserHasCards());
}

}  // namespace
