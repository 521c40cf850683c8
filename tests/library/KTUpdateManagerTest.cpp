/*
 * Runs the guide updater against a fake service and checks what it requests, what ends up in the
 * installed guide's folder, and which toast, alert or notification the user gets. The fixture puts
 * version 1 of a guide in the documents folder and serves version 2 from another folder. Most
 * tests then alter a reply, manifest or file, start the updater and run the main loop until the
 * service is idle. Installing and applying are separate stages: the files are swapped in first,
 * and the open screens and reminders follow after kApplyDelay. Replies and faults have to be set
 * before the check starts.
 */
#include "library/KTUpdateManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURL.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/KTNavigationController.h"
#include "app/screens/ModularViewController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/Window.h"
#include "platform/graphics/Image.h"
#include "support/KeptSnapshot.h"
#include "app/routing/KTURLManager.h"
#include "data/AppDatabase.h"
#include "data/Database.h"
#include "data/Event.h"
#include "data/GuideSummary.h"
#include "data/KTMyScheduleItem.h"
#include "data/NeighbourServices.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "fake-service/FakeGuideRoutes.h"
#include "library/BuildLimit.h"
#include "library/GuideVersions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/Application.h"
#include "platform/system/LocalNotification.h"
#include "service/KTService.h"
#include "service/KTSessionShell.h"
#include "service/ServiceFixture.h"
#include "support/GuideFixture.h"
#include "ui/KTToast.h"

namespace fs = std::filesystem;
using kestroval::KTUpdateManager;
using fakeservice::FakeFault;
using platform::Value;

namespace {

// Expected texts are looked up by the same keys as the shown ones, so a change of wording does not
// break the tests, while a wrong key does.
std::string localized(const char* key) { return platform::localizedString(key); }

class KTUpdateManagerTest : public ServiceFixture {
 protected:
  // The order matters: the guide's files are written before openInstalledGuide opens them, and the
  // served folder is filled before the catalog entry points to it. A test that needs another reply
  // changes it after this and before startTimer().
  void SetUp() override {
    ServiceFixture::SetUp();
    ASSERT_TRUE(kestroval::AppDatabase::prepare());
    librarytest::writeGuideVersion(guideFolder(), 1);
    // The guide's opening judges its attendee cache as a database: the one a used guide has is one.
    fs::remove(guideFolder() / "guidecache.db");
    {
      // The inner scope ends this database object before the file's bytes are read below, so the
      // reference copy is taken from a file nobody here is still writing.
      kestroval::Database cache((guideFolder() / "guidecache.db").string());
      ASSERT_TRUE(cache.open(kestroval::Database::OpenMode::ReadWriteCreate));
      ASSERT_TRUE(cache.executeStatements("CREATE TABLE kestroval_attendee (user_id INTEGER); INSERT INTO kestroval_attendee VALUES (4);"));
    }
    // Byte-for-byte reference for the one file an update must leave alone. It holds only until a
    // test calls writeGuideVersion(guideFolder(), 1) again, which writes a plain text
    // guidecache.db over it.
    attendeeCache = librarytest::readFile(guideFolder() / "guidecache.db");
    librarytest::writeGuideVersion(served(), 2);
    // The fake gets the folder's path, not its contents, so tests can rewrite
    // served()/manifest.json or a served file later and have the new bytes sent. Unless a test
    // says otherwise, the version on offer is therefore 2.
    fakeservice::addCatalogGuide(fake, {{"_id", 7}, {"name", "Expo"}, {"productIdentifier", "expo"}}, "", served().string());
    guide.openInstalledGuide("expo", 7);
    // Takes the place of the session's scheduling of reminders and records the event ids in call
    // order. An item without an event id is recorded as 0, so it would still show up as an
    // unexpected entry.
    kestroval::KTSessionShell::shared().setLocalNotification = [this](const kestroval::KTMyScheduleItem& item) {
      rescheduled.push_back(item.eventID.value_or(0));
    };
    observer = platform::NotificationCenter::defaultCenter().addObserver(
        kestroval::kKTUpdateManagerCompletedNotification, nullptr, [this](const platform::Notification&) { ++completed; });
    updater = KTUpdateManager::initWithGuideProductId("expo");
  }
  void TearDown() override {
    // The fixture lets go of its updater before the base class tears down its own part, so the
    // updater is not left to outlive what it was started with.
    updater.reset();
    ServiceFixture::TearDown();
  }

  fs::path guideFolder() const { return platform::Sandbox::documents() / "expo"; }
  fs::path served() const { return platform::Sandbox::home() / "served-expo"; }
  // Runs the main loop until the updater's requests have all been answered.
  void waitForService() {
    // Both counts are needed: a request still in the queue is not yet in progress, so either
    // number alone can be zero while work remains. The ASSERT leaves only this helper when it
    // fails; the calling test goes on to its next line.
    auto service = kestroval::KTService::sharedService();
    ASSERT_TRUE(support::runMainLoopUntil([&] { return service->requestsInProgress() == 0 && service->queuedCount() == 0; }, 20));
  }
  // Counts add up from the last clearRequests(), so tests that loop over cases clear the log
  // before each one, and tests that check twice expect the running total.
  size_t requestsTo(const std::string& path) const { return fake.requestsTo("GET", path).size(); }
  size_t versionRequests() const { return requestsTo("/service/v2/guides/expo/version/"); }
  size_t manifestRequests() const { return requestsTo("/service/v2/guides/expo/bundle/manifest.json"); }
  size_t fileRequests(const std::string& name) const { return requestsTo("/media/service/expo/" + name); }
  // Reads the text the shared toast holds, not whether it is on screen, so it gives the latest
  // message even after the toast has had time to go.
  std::string toast() const { return kestroval::KTToast::sharedToast().toastMainView()->toastMessage()->text(); }
  std::shared_ptr<platform::AlertView> alert() const { return platform::AlertView::visibleAlertView(); }
  std::vector<std::string> buttonsOf(const platform::AlertView& shown) const {
    std::vector<std::string> titles;
    for (int i = 0; i < shown.numberOfButtons(); ++i) titles.push_back(shown.buttonTitleAtIndex(i));
    return titles;
  }
  // Finds the button by its shown title, then runs the loop for the fade time so that the
  // dismissal is over before the test looks at the outcome.
  void answer(const std::string& button) {
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->pressButtonWithTitle(button));
    support::runMainLoopFor(platform::AlertPresentation::kFadeDuration);
  }
  // Reads the manifest on disk rather than asking the updater, so the number proves that the files
  // were really swapped: 1 before an update, 2 after.
  int installedGuideVersion() const {
    return static_cast<int>(platform::integerValue(Value::parse(librarytest::readFile(guideFolder() / "manifest.json"))["guideVersion"]));
  }

  support::GuideFixture guide;
  std::string attendeeCache;
  std::shared_ptr<KTUpdateManager> updater;
  std::vector<int64_t> rescheduled;
  // Counts over the whole test and is not reset, so a test that applies several updates compares
  // it with the value it had before each.
  int completed = 0;
  std::shared_ptr<platform::NotificationCenter::Token> observer;
};

// The context-menu drawer as far as the updater reaches it: the moment of the last update.
struct LastUpdateRecorder : kestroval::KTContextDrawer {
  std::shared_ptr<platform::View> view() override { return nullptr; }
  void setLastUpdatedAuto() override { ++stamps; }
  int stamps = 0;
};

// Follows one run from the version reply through the manifest to the files. The two manifests
// differ in guide.db (1 to 2), logo.png (1 to 2) and new.png (absent, then 1), so those three are
// fetched once each. summary.xml is 1 in both and is not requested, and old.png is no longer
// listed and goes.
TEST_F(KTUpdateManagerTest, AnUpdateFetchesOnlyWhatChangedSwapsItInAndAppliesIt) {
  auto lastUpdate = std::make_shared<LastUpdateRecorder>();
  kestroval::KTScreenShell::shared().contextDrawer = [lastUpdate] { return lastUpdate; };
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  // Taken before the update, because the swap replaces the database this start time comes from.
  auto oldStart = sql.getEventWithId(librarytest::kMovingEventId)->startTime;
  ASSERT_TRUE(oldStart);
  ASSERT_TRUE(sql.saveMyScheduleItems({kestroval::KTMyScheduleItem::initWithInfo(
      {{"event_id", librarytest::kMovingEventId}, {"guide_id", 7}, {"product_identifier", "expo"}, {"prior", 600000}})}));
  platform::LocalNotification reminder;
  // Due 600 s before the old start, so at 08:50 for the 09:00 event. The second version moves the
  // event to 11:00, which is what leads to the changed-schedule alert at the end.
  reminder.fireDate = platform::Date(oldStart->timeIntervalSince1970() - 600);
  reminder.alertBody = "Opening";
  reminder.userInfo = {{"eventId", librarytest::kMovingEventId}, {"conventionId", 7}, {"eventStartTime", oldStart->timeIntervalSince1970()}};
  platform::LocalNotificationScheduler::sharedScheduler().scheduleLocalNotification(reminder);

  updater->startTimer();
  waitForService();

  EXPECT_EQ(versionRequests(), 1u);
  EXPECT_EQ(manifestRequests(), 1u);
  for (const char* name : {"guide.db", "logo.png", "new.png"}) EXPECT_EQ(fileRequests(name), 1u) << name;
  EXPECT_EQ(fileRequests("summary.xml"), 0u);
  EXPECT_EQ(librarytest::readFile(guideFolder() / "logo.png"), "logo of version 2");
  EXPECT_EQ(librarytest::readFile(guideFolder() / "new.png"), "added by the second version");
  EXPECT_EQ(librarytest::readFile(guideFolder() / "guidecache.db"), attendeeCache);
  EXPECT_FALSE(fs::exists(guideFolder() / "old.png"));
  // The files list is compared on its own because the installed manifest is not a plain copy of
  // the served one: "custom" exists only in the version 1 manifest on the device, and it has to
  // survive the update.
  Value manifest = Value::parse(librarytest::readFile(guideFolder() / "manifest.json"));
  EXPECT_EQ(manifest["files"], librarytest::manifestOfVersion(2)["files"]);
  EXPECT_EQ(manifest["guideVersion"], 2);
  EXPECT_EQ(manifest["custom"], "kept");
  EXPECT_FALSE(updater->isUpdating());
  EXPECT_EQ(toast(), localized("UPDATES_COMPLETE"));
  EXPECT_EQ(lastUpdate->stamps, 1) << "the menu shows when the guide was last updated";
  // The run's downloads are gathered in a folder of tmp named after the product id, which must be
  // gone once the files are installed.
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo"));
  EXPECT_EQ(completed, 0) << "the application waits 2 s";

  support::runMainLoopFor(KTUpdateManager::kApplyDelay);
  EXPECT_EQ(completed, 1);
  // Asked through the same shared manager as before the update, so the new name shows that queries
  // now reach the new database and not the one that was open when the run began.
  EXPECT_EQ(sql.getEventWithId(librarytest::kMovingEventId)->name, "Opening moved");
  EXPECT_EQ(rescheduled, std::vector<int64_t>{librarytest::kMovingEventId});
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("UPDATES_SCHEDULES_CHANGED_TITLE"));
}

// The event moves here too, but no local notification was pending for it. The alert thus depends
// on a reminder having been set, not on the changed event alone, while the schedule item is handed
// to the session for rescheduling either way.
TEST_F(KTUpdateManagerTest, NoReminderMovedMeansNoAlertButEveryReminderIsScheduledAgain) {
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().saveMyScheduleItems({kestroval::KTMyScheduleItem::initWithInfo(
      {{"event_id", librarytest::kMovingEventId}, {"guide_id", 7}, {"product_identifier", "expo"}})}));
  updater->startTimer();
  waitForService();
  support::runMainLoopFor(KTUpdateManager::kApplyDelay);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(rescheduled, std::vector<int64_t>{librarytest::kMovingEventId});
  EXPECT_FALSE(alert());
}

// What each version reply leads to, from one check.
TEST_F(KTUpdateManagerTest, TheVersionReplyDecidesBetweenNothingAPromptAndAnUpdate) {
  struct Case {
    const char* name;
    Value reply;
    std::string toastKey;                  // empty: not checked
    std::vector<std::string> promptButtons;  // empty: no alert
    std::string alertTitle;
    // Expected state once the service is idle. It is true for the two prompts, since a run waiting
    // for the user's answer still counts as updating although nothing is being requested.
    bool updating;
    size_t manifestRequests;
  };
  // Each reply names just the fields that matter to its case. A message makes the updater ask
  // first, with one button instead of two when mandatory is set; a message of nothing but white
  // space counts as none, so that run goes straight to the manifest. The refused replies leave the
  // updater idle.
  const Case cases[] = {
      {"same version", {{"guideVersion", 1}}, "UPDATES_NONE", {}, "", false, 0},
      {"optional prompt", {{"message", "New sessions"}}, "", {localized("NOT_NOW"), localized("UPDATE")}, localized("MENU_UPDATE_TITLE"), true, 0},
      {"mandatory prompt", {{"message", "New sessions"}, {"mandatory", true}}, "", {localized("OKAY")}, "", true, 0},
      {"blank message updates at once", {{"message", " \n\t"}}, "UPDATES_COMPLETE", {}, "", false, 1},
      {"application too old", {{"minAppVersion-iOS", 99999999}}, "", {localized("CLOSE")}, localized("APP_UPDATE_TITLE"), false, 0},
      {"no bundle version", {{"bundleVersion", nullptr}}, "", {}, "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = c.reply;
    // A null bundleVersion in the table is a marker for leaving the key out altogether. contains()
    // has to come first: on a non-const JSON value, operator[] adds a missing key as null, and
    // every case would then look like the marker.
    bool dropBundleVersion = reply.contains("bundleVersion") && reply["bundleVersion"].is_null();
    if (dropBundleVersion) {
      // Replaces the whole body for one request, because the reply set below can carry a null
      // bundleVersion but not a missing one.
      fake.addFault(FakeFault::failing("/service/v2/guides/expo/version/", 200, R"({"guideVersion": 2})", 1));
    }
    fakeservice::setGuideVersionReply(fake, "expo", reply);
    fake.clearRequests();
    // An earlier case may have installed version 2, after which the service would have nothing
    // newer to offer, so each case starts again from version 1.
    librarytest::writeGuideVersion(guideFolder(), 1);
    // Clears the alert an earlier case left open, which would otherwise be taken for this one's.
    // The new updater below is needed for the same reason: after a prompt case the old one is
    // still updating.
    platform::Application::sharedApplication().resetForTesting();
    updater = KTUpdateManager::initWithGuideProductId("expo");
    updater->startTimer();
    waitForService();
    if (!c.toastKey.empty()) {
      EXPECT_EQ(toast(), localized(c.toastKey.c_str()));
    }
    if (c.promptButtons.empty()) {
      EXPECT_FALSE(alert());
    } else {
      ASSERT_TRUE(alert());
      EXPECT_EQ(buttonsOf(*alert()), c.promptButtons);
      EXPECT_EQ(alert()->title(), c.alertTitle);
    }
    EXPECT_EQ(updater->isUpdating(), c.updating);
    EXPECT_EQ(manifestRequests(), c.manifestRequests);
    // A fault that did not fire must not be spent on the next case's request.
    fake.clearFaults();
  }
}

// The service is waited for twice: first for the version reply that raises the prompt, then for
// the run the answer may start. Declining sends no manifest request, keeps version 1 and frees the
// updater at once, without waiting for the watchdog.
TEST_F(KTUpdateManagerTest, AnsweringThePrompt) {
  struct Case {
    bool mandatory;
    std::string button;
    bool updates;
  };
  for (const Case& c : {Case{false, localized("NOT_NOW"), false}, Case{false, localized("UPDATE"), true}, Case{true, localized("OKAY"), true}}) {
    SCOPED_TRACE(c.button);
    fakeservice::setGuideVersionReply(fake, "expo", {{"message", "New sessions"}, {"mandatory", c.mandatory}});
    fake.clearRequests();
    librarytest::writeGuideVersion(guideFolder(), 1);
    platform::Application::sharedApplication().resetForTesting();
    updater = KTUpdateManager::initWithGuideProductId("expo");
    updater->startTimer();
    waitForService();
    answer(c.button);
    waitForService();
    EXPECT_EQ(manifestRequests(), c.updates ? 1u : 0u);
    EXPECT_EQ(installedGuideVersion(), c.updates ? 2 : 1);
    EXPECT_FALSE(updater->isUpdating());
  }
}

// Nobody answers the prompt, so no reply or button can end the run. Without the watchdog
// isUpdating() would stay true and block later checks.
TEST_F(KTUpdateManagerTest, AStalledPromptNeverLeavesTheUpdaterBusyForGood) {
  fakeservice::setGuideVersionReply(fake, "expo", {{"message", "New sessions"}});
  updater->startTimer();
  waitForService();
  ASSERT_TRUE(updater->isUpdating());
  support::runMainLoopFor(KTUpdateManager::kUpdateWatchdogInterval);
  EXPECT_FALSE(updater->isUpdating());
}

TEST_F(KTUpdateManagerTest, AVersionReplyAfterTheWatchdogIsIgnored) {
  // The delay is for one reply only. The test relies on runMainLoopFor getting through the
  // watchdog's interval in less real time than these 0.5 s, so that the reply is still on its way
  // when the watchdog runs out.
  fake.addFault(FakeFault::delaying("/service/v2/guides/expo/version/", 0.5, 1));
  updater->startTimer();
  // The request has reached the service, which answers only after the watchdog has run out.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return fake.faultsFired() == 1; }, 10));
  support::runMainLoopFor(KTUpdateManager::kVersionWatchdogInterval + 1);
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  // The condition is never met, so the loop runs for the full 1.0, longer than the 0.5 s delay,
  // and the late reply does arrive. The result is not asserted because running out of time is what
  // is wanted here. What follows shows that the reply changed nothing.
  support::runMainLoopUntil([] { return false; }, 1.0);
  waitForService();
  EXPECT_EQ(manifestRequests(), 0u);
  EXPECT_FALSE(alert());
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_FALSE(updater->isUpdating());
  EXPECT_EQ(installedGuideVersion(), 1);
}

// Each startTimer() checks at once, which makes 2 requests. One interval later there must be 3: a
// second timer left running by the second call would make it 4. After stopTimer() another interval
// adds none.
TEST_F(KTUpdateManagerTest, ChecksRunEveryTenMinutesWithOneTimer) {
  fakeservice::setGuideVersionReply(fake, "expo", {{"guideVersion", 1}});
  updater->startTimer();
  waitForService();
  updater->startTimer();  // opened again while the timer runs
  waitForService();
  EXPECT_EQ(versionRequests(), 2u);
  support::runMainLoopFor(KTUpdateManager::kUpdateCheckInterval);
  waitForService();
  EXPECT_EQ(versionRequests(), 3u);
  updater->stopTimer();
  support::runMainLoopFor(KTUpdateManager::kUpdateCheckInterval);
  waitForService();
  EXPECT_EQ(versionRequests(), 3u);
}

// The service is waited for before requests are counted, so one that was merely queued would be
// caught as well. The timed check explains itself in a toast, the manual one in an alert.
TEST_F(KTUpdateManagerTest, APreviewGuideSendsNothing) {
  guide.openGuide("expo_preview", 8);
  auto preview = KTUpdateManager::initWithGuideProductId("expo_preview");
  preview->startTimer();
  EXPECT_EQ(toast(), localized("UPDATE_DISABLED"));
  preview->manualUpdateCheck();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "Preview Guide");
  EXPECT_EQ(alert()->tag(), KTUpdateManager::kPreviewAlertTag);
  waitForService();
  EXPECT_EQ(fake.requestCount(), 0u);
  preview->stopTimer();
}

// The assertions follow each call without running the main loop, so a check without network has to
// end within the call itself. A timed check stays quiet because the user did not ask for it.
TEST_F(KTUpdateManagerTest, ACheckWithoutNetworkEndsSilentlyAndAManualOneSaysSo) {
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  updater->startTimer();
  EXPECT_FALSE(alert());
  EXPECT_FALSE(updater->isUpdating());
  updater->manualUpdateCheck();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("UPDATE_FAILED_TITLE"));
  updater->stopTimer();
  EXPECT_EQ(fake.requestCount(), 0u);
}

// The status is 200 here, so it is the unreadable body alone that has to raise the error.
TEST_F(KTUpdateManagerTest, AVersionReplyThatIsNotJSONSaysSo) {
  fake.addFault(FakeFault::failing("/service/v2/guides/expo/version/", 200, "<html>maintenance</html>", 1));
  updater->startTimer();
  waitForService();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("ERROR_RETRIEVING_VERSION"));
  EXPECT_EQ(manifestRequests(), 0u);
}

// An error status is not a version reply, even with a body that reads like one.
TEST_F(KTUpdateManagerTest, AVersionReplyWithAnErrorStatusFetchesNothing) {
  // With guideVersion 9 against the installed 1, this body would start an update if the status
  // were not looked at.
  fake.addFault(FakeFault::failing("/service/v2/guides/expo/version/", 503,
                                   Value({{"bundleVersion", 1}, {"guideVersion", 9}}).dump(), 1));
  updater->startTimer();
  waitForService();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("ERROR_RETRIEVING_VERSION"));
  EXPECT_EQ(manifestRequests(), 0u);
}

// Nor is it a manifest: the run stops before any file is asked for.
TEST_F(KTUpdateManagerTest, AManifestWithAnErrorStatusStopsTheRun) {
  // The body is a valid manifest of version 2, so nothing but the status can stop the run.
  fake.addFault(FakeFault::failing("/service/v2/guides/expo/bundle/manifest.json", 500,
                                   librarytest::manifestOfVersion(2).dump(), 1));
  updater->startTimer();
  waitForService();
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_EQ(fileRequests("guide.db"), 0u);
  EXPECT_EQ(fileRequests("new.png"), 0u);
  EXPECT_FALSE(updater->isUpdating());
  EXPECT_EQ(installedGuideVersion(), 1);
}

// A file larger than the build's limit is never taken whole: the run stops, nothing of it is left.
TEST_F(KTUpdateManagerTest, AFileLargerThanTheLimitStopsTheRun) {
  librarytest::BuildLimit limit("KTUpdateFileLimit", 4096);
  // 64 << 10 is 65,536 bytes, 16 times the limit of 4,096 set above. The limit object lives to the
  // end of the test and so covers the whole run.
  std::ofstream(served() / "new.png", std::ios::trunc) << std::string(64 << 10, 'x');

  updater->startTimer();
  waitForService();

  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_FALSE(updater->isUpdating());
  EXPECT_EQ(installedGuideVersion(), 1);
  EXPECT_FALSE(fs::exists(guideFolder() / "new.png"));
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo"));
}

// An error page is not a guide file: the run stops and the installed version stays whole.
TEST_F(KTUpdateManagerTest, AFileAnsweredWithAnErrorStatusIsNeverWritten) {
  // No count is given, so the fault is not confined to a single request as the version faults are.
  // The other two files are served normally and still must not be installed: the swap needs the
  // complete set.
  fake.addFault(FakeFault::failing("/media/service/expo/logo.png", 500, "<html>server error</html>"));
  updater->manualUpdateCheck();
  waitForService();
  EXPECT_EQ(librarytest::readFile(guideFolder() / "logo.png"), "logo of version 1");
  EXPECT_EQ(installedGuideVersion(), 1);
  EXPECT_FALSE(fs::exists(guideFolder() / "new.png"));
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo"));
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  // A manual check reports its failure in an alert as well as in the toast.
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_FALSE(updater->isUpdating());
}

TEST_F(KTUpdateManagerTest, ADroppedConnectionDuringTheRunStopsWithAnError) {
  // The pattern matches the guide's files but neither the version nor the manifest request, so the
  // connection breaks only after the run has begun fetching.
  fake.addFault(FakeFault::dropping("/media/service/expo/.*"));
  updater->startTimer();
  waitForService();
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_FALSE(updater->isUpdating());
  EXPECT_EQ(installedGuideVersion(), 1);
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo"));
}

// The version reply still promises version 2, but the manifest that follows is version 1, the same
// as the installed one. The manifest has the last word, and the run ends as "no updates" instead
// of fetching.
TEST_F(KTUpdateManagerTest, ANewManifestWithTheSameContentVersionEndsTheRun) {
  fake.addFault(FakeFault::failing("/service/v2/guides/expo/bundle/manifest.json", 200,
                                   librarytest::manifestOfVersion(1).dump(), 1));
  updater->startTimer();
  waitForService();
  EXPECT_EQ(toast(), localized("UPDATES_NONE"));
  EXPECT_EQ(fake.requestsTo("GET", "/media/service/expo/guide.db").size(), 0u);
  EXPECT_FALSE(updater->isUpdating());
}

// Only the version numbers changed: nothing to fetch, and the run completes instead of waiting for the
// watchdog to call it a failure.
TEST_F(KTUpdateManagerTest, AnUpdateWithNothingToFetchCompletesAtOnce) {
  // The file numbers are those already installed, so no file counts as changed even though the
  // served folder holds the bytes of version 2. old.png is still listed and therefore stays.
  Value manifest = librarytest::manifestOfVersion(1);
  manifest["guideVersion"] = 2;
  std::ofstream(served() / "manifest.json") << manifest.dump();
  updater->startTimer();
  waitForService();
  EXPECT_EQ(toast(), localized("UPDATES_COMPLETE"));
  EXPECT_EQ(installedGuideVersion(), 2);
  EXPECT_EQ(librarytest::readFile(guideFolder() / "old.png"), "dropped by the second version");
}

TEST_F(KTUpdateManagerTest, AManifestNamingAFileOutsideTheGuideIsRefused) {
  Value manifest = librarytest::manifestOfVersion(2);
  // Joined to documents/expo this name would lead to documents/escaped.png, which is checked
  // below. One such name refuses the whole manifest: guide.db, a perfectly good entry, is not
  // requested either.
  manifest["files"]["../escaped.png"] = 1;
  std::ofstream(served() / "manifest.json") << manifest.dump();
  updater->startTimer();
  waitForService();
  EXPECT_EQ(toast(), localized("UPDATE_FAILED_TITLE"));
  EXPECT_EQ(installedGuideVersion(), 1);
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "escaped.png"));
  EXPECT_EQ(fake.requestsTo("GET", "/media/service/expo/guide.db").size(), 0u);
}

// A file listed by the manifest but gone from the folder is fetched although its version did not change.
TEST_F(KTUpdateManagerTest, AListedFileMissingFromTheFolderIsFetchedAgain) {
  fs::remove(guideFolder() / "summary.xml");
  updater->startTimer();
  waitForService();
  EXPECT_EQ(fileRequests("summary.xml"), 1u);
  EXPECT_EQ(librarytest::readFile(guideFolder() / "summary.xml"), librarytest::updatedGuideSummaryXML());
}

TEST_F(KTUpdateManagerTest, AStoppedRunIgnoresRepliesStillOnTheirWay) {
  fake.addFault(FakeFault::delaying("/media/service/expo/.*", 0.3));
  updater->startTimer();
  // Waits until a file request has reached the service, so that the stop falls in the middle of
  // the run with replies still to come.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return fake.requestsTo("GET", "/media/service/expo/guide.db").size() > 0; }, 20));
  updater->stopUpdate();
  // The stopped run's requests are still counted by the service, so this lasts until their delayed
  // replies are in. A reply that was saved anyway would create the run folder in tmp again.
  waitForService();
  support::runMainLoopFor(KTUpdateManager::kApplyDelay);
  EXPECT_EQ(installedGuideVersion(), 1);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo")) << "a reply of the stopped run was saved";
  EXPECT_FALSE(updater->isUpdating());
}

// Two guides list files of the same names; each request is its own, so neither replaces the other's in
// the queue and both runs complete without a watchdog.
TEST_F(KTUpdateManagerTest, TwoGuidesUpdatingAtOnceKeepTheirOwnRequests) {
  fs::path fairServed = platform::Sandbox::home() / "served-fair";
  librarytest::writeGuideVersion(platform::Sandbox::documents() / "fair", 1, "fair");
  librarytest::writeGuideVersion(fairServed, 2, "fair");
  fakeservice::addCatalogGuide(fake, {{"_id", 8}, {"name", "Fair"}, {"productIdentifier", "fair"}}, "", fairServed.string());
  auto fair = KTUpdateManager::initWithGuideProductId("fair");
  updater->startTimer();
  fair->startTimer();
  // Both updaters use the shared service, so one wait covers the two runs.
  waitForService();
  EXPECT_EQ(installedGuideVersion(), 2);
  EXPECT_EQ(librarytest::readFile(platform::Sandbox::documents() / "fair" / "new.png"), "added by the second version");
  EXPECT_FALSE(fair->isUpdating());
  fair->stopTimer();
}

// Two separate types, although empty, let the casts below tell which registered factory made each
// rebuilt screen.
struct HomeScreenForUpdate : kestroval::ModularViewController {};
struct ScheduleScreenForUpdate : kestroval::ModularViewController {};

// The open screens are made afresh from their launch parameters, above the installed-guides screen that
// stays, each with a back button and the context-menu button.
TEST_F(KTUpdateManagerTest, ApplyingRebuildsTheOpenScreensFromTheirLaunchParameters) {
  auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
  registry.registerScreen("MenuViewController", [] { return std::make_shared<HomeScreenForUpdate>(); });
  registry.registerScreen("ScheduleViewController", [] { return std::make_shared<ScheduleScreenForUpdate>(); });
  auto installedGuides = std::make_shared<platform::ViewController>();
  installedGuides->navigationItem()->setTitle("My Guides");
  auto nav = platform::NavigationController::create(installedGuides);
  kestroval::KTAppManager::sharedManager().setNavigationController(nav);
  // Holding the old screens keeps them alive through the rebuild. If they were freed, a new screen
  // could land at the same address and the comparisons below would take it for the old one.
  std::vector<std::shared_ptr<kestroval::ModularViewController>> old;
  for (auto [name, title, id] : {std::tuple{"MenuViewController", "Expo", "1"}, std::tuple{"ScheduleViewController", "Schedule", "3"}}) {
    auto screen = std::dynamic_pointer_cast<kestroval::ModularViewController>(registry.makeScreen(name));
    ASSERT_TRUE(screen);
    screen->setupWithParameters({{"title", title}, {"id", id}});
    nav->pushViewControllerAnimated(screen, false);
    old.push_back(screen);
  }

  // Called directly, without a run or the delay, so the rebuild and the completion notification
  // are both expected by the time it returns.
  updater->applyUpdate();

  const auto& stack = nav->viewControllers();
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[0], installedGuides);
  EXPECT_NE(stack[1], old[0]);
  EXPECT_NE(stack[2], old[1]);
  EXPECT_TRUE(std::dynamic_pointer_cast<HomeScreenForUpdate>(stack[1]));
  auto schedule = std::dynamic_pointer_cast<ScheduleScreenForUpdate>(stack[2]);
  ASSERT_TRUE(schedule);
  EXPECT_EQ(schedule->launchParams(), old[1]->launchParams());
  EXPECT_EQ(schedule->navigationItem()->title(), "Schedule");
  // Starts at 1 because the root screen at 0 is kept as it was and is given no back button.
  for (size_t i = 1; i < stack.size(); ++i) EXPECT_TRUE(stack[i]->navigationItem()->leftBarButtonItem()) << i;
  EXPECT_EQ(completed, 1);
}

// The alert's message is the application's own sentence, an empty line and then the service's
// text. The snapshot only has to exist; it is kept to be looked at and is not compared with
// anything.
TEST_F(KTUpdateManagerTest, TheOptionalPromptAsAPersonSeesIt) {
  auto window = platform::Window::create();
  window->makeKeyAndVisible();
  fakeservice::setGuideVersionReply(fake, "expo", {{"message", "Two new sessions on Friday."}});
  updater->startTimer();
  waitForService();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), localized("MENU_UPDATE") + "\n\nTwo new sessions on Friday.");
  EXPECT_EQ(alert()->tag(), KTUpdateManager::kUpdatePromptTag);
  auto picture = window->snapshot();
  ASSERT_TRUE(picture);
  support::keepSnapshot(*picture, "update-prompt.png");
}

// The user cannot swipe back from the top screen between the installation and the application.
TEST_F(KTUpdateManagerTest, SwipeBackIsOffUntilTheUpdateIsApplied) {
  auto top = std::make_shared<ScheduleScreenForUpdate>();
  auto nav = platform::NavigationController::create(std::make_shared<platform::ViewController>());
  nav->pushViewControllerAnimated(top, false);
  kestroval::KTAppManager::sharedManager().setNavigationController(nav);
  // Set to true beforehand, so that the false seen after the installation comes from the updater
  // and the true at the end shows it was given back.
  top->setAllowsInteractivePopGesture(true);
  updater->startTimer();
  waitForService();
  ASSERT_EQ(installedGuideVersion(), 2);
  EXPECT_FALSE(top->allowsInteractivePopGesture());
  support::runMainLoopFor(KTUpdateManager::kApplyDelay);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(top->allowsInteractivePopGesture());
}

// The "Applying update..." box shows 1 s after the installation unless it is held back by then, and the
// application takes down a box that the run put up, even one held back after it came.
TEST_F(KTUpdateManagerTest, TheApplyingBoxComesUnlessHeldBackAndGoesWithTheApplication) {
  struct Case {
    const char* what;
    double holdBackAfter;  // seconds after the installation; negative: never
    bool boxShown;
  };
  for (const auto& c : {Case{"not held back", -1, true}, Case{"held back before it comes", 0, false},
                        Case{"held back while it shows", 1.5, true}}) {
    SCOPED_TRACE(c.what);
    auto window = platform::Window::create();
    auto& app = kestroval::KTAppManager::sharedManager();
    app.setWindow(window);
    librarytest::writeGuideVersion(guideFolder(), 1);
    updater = KTUpdateManager::initWithGuideProductId("expo");
    int before = completed;
    updater->startTimer();
    waitForService();
    ASSERT_EQ(installedGuideVersion(), 2);
    if (c.holdBackAfter == 0) updater->setShouldShowUpdateHud(false);
    bool seen = false;
    // Steps of 0.25 s add up exactly in binary. With the delay of 2 s the loop ends at 1.75 and
    // the step after it reaches the application. In the third case the box is up from 1 s and is
    // held back at 1.5, so it has been seen by then and must still be gone at the end. seen stays
    // true once set.
    for (double t = 0.25; t < KTUpdateManager::kApplyDelay; t += 0.25) {
      support::runMainLoopFor(0.25);
      if (c.holdBackAfter > 0 && t >= c.holdBackAfter) updater->setShouldShowUpdateHud(false);
      seen = seen || (app.hud() && app.hud()->superview());
    }
    support::runMainLoopFor(0.25);
    EXPECT_EQ(completed, before + 1);
    EXPECT_EQ(seen, c.boxShown);
    EXPECT_FALSE(app.hud());
    // The window belongs to this case, so the shared manager is made to let go of it before the
    // next case brings its own.
    app.setWindow(nullptr);
  }
}

// The strip of the main navigation bar follows the update of the open guide only.
TEST_F(KTUpdateManagerTest, ProgressShowsInTheMainBarWhileItsGuideIsOpen) {
  auto nav = kestroval::KTNavigationController::createWithRootViewController(std::make_shared<platform::ViewController>());
  kestroval::KTAppManager::sharedManager().setNavigationController(nav);
  auto bar = std::dynamic_pointer_cast<kestroval::KTNavigationBar>(nav->navigationBar());
  ASSERT_TRUE(bar);
  updater->setPercentage(0.5);
  EXPECT_DOUBLE_EQ(updater->currentPercentage(), 0.5);
  EXPECT_FALSE(bar->progressBarView()->isHidden());
  EXPECT_EQ(bar->progressBarView()->alpha(), 1);
  // Stopping fades the strip out through its alpha and not its hidden flag, so alpha is what is
  // checked from here on.
  updater->stopUpdate();
  EXPECT_EQ(bar->progressBarView()->alpha(), 0);

  // This updater's guide is not the open one. It keeps its own percentage of 0.7, but the strip
  // must stay at alpha 0.
  auto other = KTUpdateManager::initWithGuideProductId("fair");
  other->setPercentage(0.7);
  EXPECT_DOUBLE_EQ(other->currentPercentage(), 0.7);
  EXPECT_EQ(bar->progressBarView()->alpha(), 0) << "another guide's update leaves the strip alone";
}

TEST_F(KTUpdateManagerTest, TheGutsOfAGuideAreItsManifestAndItsDatabase) {
  EXPECT_TRUE(KTUpdateManager::gutsExistsForGuidePid("expo"));
  // Product ids that are empty or climb out of the documents folder get the same answer as a guide
  // that is not there.
  for (const char* productId : {"missing", "..", "../expo", ""}) EXPECT_FALSE(KTUpdateManager::gutsExistsForGuidePid(productId)) << productId;
  // guide.db is still in place after this, so a database without its manifest is not enough.
  fs::remove(guideFolder() / "manifest.json");
  EXPECT_FALSE(KTUpdateManager::gutsExistsForGuidePid("expo"));
}

// No main loop is run, so the alert, the callback URL and the callback all happen within the call.
// The URL is built from the summary's id 7 and is left with the URL manager so that the guide's
// menu can open once it is fetched. The callback is given a fresh summary, not the broken one
// passed in.
TEST_F(KTUpdateManagerTest, ABrokenGuideIsFetchedWholeThroughTheCatalogAndOpenedByTheRouter) {
  auto broken = kestroval::GuideSummary::initWithDictionary({{"_id", 7}, {"name", "Expo"}, {"productIdentifier", "expo"}});
  std::vector<std::shared_ptr<kestroval::GuideSummary>> redeemed;
  KTUpdateManager::reconstructGuideWithStoreNavigationController(
      *broken, [&](const std::shared_ptr<kestroval::GuideSummary>& copy) { redeemed.push_back(copy); });
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), localized("UPGRADING_GUIDE"));
  EXPECT_EQ(buttonsOf(*alert()), std::vector<std::string>{"Okay"});
  ASSERT_TRUE(kestroval::KTURLManager::sharedManager().callbackURL());
  EXPECT_EQ(kestroval::KTURLManager::sharedManager().callbackURL()->absoluteString(), "kestroval://guide/7/menu/?");
  ASSERT_EQ(redeemed.size(), 1u);
  EXPECT_NE(redeemed[0], broken);
  EXPECT_EQ(redeemed[0]->productIdentifier, "expo");
}

TEST_F(KTUpdateManagerTest, TheDataLayerGetsItsUpdaterFromTheLibrary) {
  KTUpdateManager::registerWithDataLayer();
  // A reference to the data layer's own hook, so the calls below go the way that layer's would.
  // For an id that is not a plain folder name the hook returns a null pointer, which callers have
  // to expect.
  auto& make = kestroval::NeighbourServices::shared().makeUpdateManager;
  ASSERT_TRUE(make);
  EXPECT_TRUE(std::dynamic_pointer_cast<KTUpdateManager>(make("expo")));
  EXPECT_FALSE(make("../expo"));
}

}  // namespace
