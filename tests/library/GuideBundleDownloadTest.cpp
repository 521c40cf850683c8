/*
 * Runs guide downloads from a GuideSummary through the fake service's bundle route to the unpacked
 * folder, and checks what each outcome leaves on disk, in the guide list and with the listeners. A
 * test offers a bundle and sets up its faults first, then starts the download and runs the main
 * loop until the summary is no longer downloading. The fixture hooks the analytics calls, the
 * alert and two notifications, so whatever a download reports lands in its record fields. Failures
 * and swapped archives are tables of cases run through one test body each.
 */
#include "library/GuideBundleDownload.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <unistd.h>

#include "data/CallBackURLProtocol.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDownloadingDelegate.h"
#include "data/GuideSummary.h"
#include "data/NeighbourServices.h"
#include "fake-service/FakeGuideRoutes.h"
#include "library/GuideLibraryInstaller.h"
#include "library/BuildLimit.h"
#include "library/TestBundles.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Application.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "service/HTTPDownloadOperation.h"
#include "service/KTServiceClient.h"
#include "service/KTSessionShell.h"
#include "platform/system/Reachability.h"
#include "service/ServiceFixture.h"

namespace fs = std::filesystem;
using kestroval::DataController;
using kestroval::GuideSummary;
using platform::Value;

namespace {

// Answers yes to both respondsTo questions so that progress and end are both reported to it. Each
// end adds an entry, so comparing ends with a list of one value also catches an end that is
// reported twice.
struct RecordingDelegate : kestroval::GuideDownloadingDelegate {
  bool respondsToDownloadProgress() const override { return true; }
  bool respondsToDownloadEnd() const override { return true; }
  void guideSummaryDownloadProgressDidUpdate(GuideSummary&, float p) override { progress.push_back(p); }
  void guideSummaryDidStopDownloadingWithSuccess(GuideSummary&, bool success) override { ends.push_back(success); }
  std::vector<float> progress;
  std::vector<bool> ends;
};

struct RecordingCallBack : kestroval::CallBackURLProtocol {
  void performCallBack() override {}
  void performCallBackURL(const std::string& url) override { performed.push_back(url); }
  std::string callbackURL() const override { return "kestroval://guide/7/"; }
  void setCallbackURL(const std::string&) override {}
  std::vector<std::string> performed;
};

// The service offers a bundle built from the given description under the guide's product identifier.
void offerBundle(fakeservice::FakeService& fake, const std::string& file, const librarytest::BundleContents& contents) {
  // The zip is written to the home folder and not to tmp, where it would upset the checks that a
  // download leaves tmp empty. The file argument names only this zip; the service finds the bundle
  // by the product identifier in contents.
  auto zip = librarytest::writeBundle(platform::Sandbox::home() / (file + ".zip"), contents);
  fakeservice::addCatalogGuide(fake, {{"_id", contents.guideId}, {"name", contents.name}, {"productIdentifier", contents.productId}},
                               zip.string());
}

struct Alert {
  std::string title, message, button;
};

class GuideBundleDownloadTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    kestroval::GuideBundleDownload::registerWithDataLayer();
    auto& services = kestroval::NeighbourServices::shared();
    // Each event is kept as an object with one key, the event's name, whose value is the
    // properties. A test can thus read events[0]["GuideDownload"] directly.
    services.logEvent = [this](const std::string& name, const Value& properties) { events.push_back({{name, properties}}); };
    services.analyticsMetaDataObjectForKey = [this](const std::string& key) -> std::optional<Value> {
      // Asked before the lookup because operator[] on a missing key would add a null under it, and
      // later checks that the key is gone would fail.
      if (!metadata.contains(key)) return std::nullopt;
      return metadata[key];
    };
    services.removeAnalyticsMetaDataObjectForKey = [this](const std::string& key) { metadata.erase(key); };
    kestroval::KTSessionShell::shared().showAlert = [this](const std::string& t, const std::string& m, const std::string& b) {
      alerts.push_back({t, m, b});
    };
    for (const char* name : {kestroval::kGuidesDidChangeNotification, kestroval::kGuideSummaryInvalidGuideBundleNotification}) {
      observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
          name, nullptr, [this](const platform::Notification& n) { notifications.push_back({n.name, n.userInfo()}); }));
    }
  }

  void offer(const std::string& file, const librarytest::BundleContents& contents) { offerBundle(fake, file, contents); }
  void installEarlierCopy() {
    // The name Expo One marks this copy. Failure tests look for it in the list afterwards to see
    // that the first install is the one still there.
    offer("earlier", {.name = "Expo One"});
    download();
    ASSERT_EQ(delegate->ends, std::vector<bool>{true});
    resetRecords();
  }
  void resetRecords() {
    // A new delegate takes the old one's place, so a late report from an earlier download lands
    // where no check looks. The callback's performed list and the metadata are not reset; the
    // failure test counts on the former.
    delegate = std::make_shared<RecordingDelegate>();
    events.clear();
    alerts.clear();
    notifications.clear();
  }
  // The catalog's way: a summary of the row, its download started, then offered to the list.
  std::shared_ptr<GuideSummary> download(const std::string& productId = "expo") {
    // The row says Expo whatever the bundle is called, so a listed name such as Expo One must have
    // come from the installed folder.
    auto summary = GuideSummary::initWithDictionary({{"_id", 7}, {"name", "Expo"}, {"productIdentifier", productId}});
    summary->delegate = delegate;
    summary->downloadItemWithCallBack(callBack);
    DataController::sharedDataController().attemptToAddGuideFromStore(summary);
    // Up to 20 seconds for the end. A download refused at once has already stopped, and the wait
    // returns straight away.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !summary->isDownloading(); }, 20));
    // Lets whatever the end has still queued on the main loop run before the caller checks lists,
    // alerts or notifications.
    platform::RunLoop::main().runUntilIdle();
    return summary;
  }
  std::vector<std::string> listedNames() const {
    std::vector<std::string> names;
    // A guide without a name counts as an empty string, so the length of the result still equals
    // the number of listed guides.
    for (const auto& g : DataController::sharedDataController().myGuides()) names.push_back(g->name.value_or(""));
    return names;
  }
  std::vector<Value> notificationsNamed(const std::string& name) const {
    std::vector<Value> found;
    for (const auto& [n, info] : notifications) {
      if (n == name) found.push_back(info);
    }
    return found;
  }

  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<RecordingCallBack> callBack = std::make_shared<RecordingCallBack>();
  std::vector<Value> events;
  std::vector<Alert> alerts;
  std::vector<std::pair<std::string, Value>> notifications;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers;
  // Starts as an empty object because erasing a key from a null JSON value throws.
  Value metadata = Value::object();
};

TEST_F(GuideBundleDownloadTest, SuccessInstallsListsAndTellsEveryone) {
  offer("expo", {});
  // The key is guide_download_ followed by the guide's id, here 7. The fields under it must come
  // back among the properties of the event logged at the end.
  metadata["guide_download_7"] = {{"download_method", "browse"}, {"guide_id", 7}};
  auto summary = download();

  EXPECT_EQ(fake.requestsTo("GET", "/service/v2/guides/expo/bundle/").size(), 1u);
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Expo"});
  EXPECT_FALSE(DataController::sharedDataController().myGuides().at(0)->isDownloading());
  EXPECT_TRUE(fs::exists(platform::Sandbox::documents() / "expo" / "guide.db"));
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
  ASSERT_FALSE(delegate->progress.empty());
  for (float p : delegate->progress) EXPECT_TRUE(p >= 0 && p <= 1) << p;
  // The last report has to be the full 1, so a listener's progress bar does not stop short of the
  // end.
  EXPECT_FLOAT_EQ(delegate->progress.back(), 1.0f);
  EXPECT_EQ(callBack->performed, std::vector<std::string>{"kestroval://guide/7/"});
  EXPECT_TRUE(summary->redeemDoneDelegate.expired());
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(notificationsNamed(kestroval::kGuideSummaryInvalidGuideBundleNotification).empty());
  EXPECT_FALSE(notificationsNamed(kestroval::kGuidesDidChangeNotification).empty());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].begin().key(), "GuideDownload");
  const Value& properties = events[0]["GuideDownload"];
  EXPECT_EQ(properties["did_complete"], true);
  EXPECT_EQ(properties["download_method"], "browse");
  EXPECT_EQ(properties["guide_id"], 7);
  EXPECT_TRUE(properties["download_duration"].is_number_float());
  EXPECT_FALSE(metadata.contains("guide_download_7"));  // read once, then removed
  EXPECT_TRUE(summary->downloadPath.empty());
  // Neither the zip nor a partial transfer file may outlive a successful install.
  EXPECT_TRUE(fs::is_empty(platform::Sandbox::tmp()));
}

// The data layer's own road from a catalog guide: a summary made from it, its download started, listed
// while it downloads, and read afresh from the folder once installed.
TEST_F(GuideBundleDownloadTest, DataControllerDownloadsACatalogGuide) {
  offer("expo", {});
  auto catalogGuide = GuideSummary::initWithDictionary({{"_id", 7}, {"name", "Expo"}, {"productIdentifier", "expo"}});
  auto& controller = DataController::sharedDataController();
  controller.downloadGuide(*catalogGuide);
  // This is a copy of the list, and its shared pointer keeps the downloading entry alive. The wait
  // below can go on asking it even after the list holds the summary read from the folder.
  auto listed = controller.myGuides();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0]->isDownloading());
  // The list holds a summary of its own, so the catalog's object does not change state with the
  // download.
  EXPECT_NE(listed[0], catalogGuide);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !listed[0]->isDownloading(); }));
  platform::RunLoop::main().runUntilIdle();
  auto installed = controller.guideForProdId("expo");
  ASSERT_TRUE(installed);
  EXPECT_FALSE(installed->isDownloading());
  EXPECT_EQ(installed->guideId, 7);
  ASSERT_TRUE(installed->timeZone);  // read from the folder's summary.xml, not the catalog copy
  EXPECT_EQ(installed->timeZone->name(), "America/Los_Angeles");
}

TEST_F(GuideBundleDownloadTest, AListedFileMissingInstallsWithTheTypeOneWarning) {
  // A missing picture is only a warning: the guide is listed, the delegate hears success and no
  // alert is shown. A bundle without its database, among the failure cases below, is refused.
  offer("expo", {.missingFiles = {"floor.png"}});
  download();
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Expo"});
  auto invalid = notificationsNamed(kestroval::kGuideSummaryInvalidGuideBundleNotification);
  ASSERT_EQ(invalid.size(), 1u);
  // Compares the whole user info, so the notification must carry the product identifier and the
  // type and nothing besides.
  EXPECT_EQ(invalid[0], (Value{{"guideProductID", "expo"}, {"invalidType", 1}}));
  EXPECT_FALSE(notificationsNamed(kestroval::kGuidesDidChangeNotification).empty());
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
  EXPECT_TRUE(alerts.empty());
}

// Every way a download can fail ends on the one failure path: one alert, the delegate told, the entry
// gone from the list unless an earlier install is there, which stays as it was.
struct FailureCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  // Chooses which of two end states is expected: the first install still listed and valid, or no
  // entry and no folder at all.
  bool earlierCopy;
  std::function<void(fakeservice::FakeService&)> arrange;
};

class GuideBundleDownloadFailureTest : public GuideBundleDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GuideBundleDownloadFailureTest, EndsOnTheFailurePath) {
  if (GetParam().earlierCopy) installEarlierCopy();
  // Comes after the earlier copy is installed, so a fault or a broken bundle strikes only the
  // second download.
  GetParam().arrange(fake);
  download();

  EXPECT_EQ(delegate->ends, std::vector<bool>{false});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Download Failed");
  EXPECT_EQ(alerts[0].button, "Close");
  // The earlier copy's successful download performed the link once and that record is kept. One
  // with an earlier copy and none without it both mean that the failed download performed nothing.
  EXPECT_TRUE(callBack->performed.size() == (GetParam().earlierCopy ? 1u : 0u));
  EXPECT_TRUE(notificationsNamed(kestroval::kGuideSummaryInvalidGuideBundleNotification).empty());
  EXPECT_FALSE(notificationsNamed(kestroval::kGuidesDidChangeNotification).empty());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["GuideDownload"]["did_complete"], false);
  // No metadata was stored for this guide, so the event goes out without a method and is still
  // logged.
  EXPECT_FALSE(events[0]["GuideDownload"].contains("download_method"));
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo.zip"));
  if (GetParam().earlierCopy) {
    EXPECT_EQ(listedNames(), std::vector<std::string>{"Expo One"});
    // The earlier folder still validates with 0, so the failed download took none of its files
    // away.
    EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
  } else {
    EXPECT_TRUE(listedNames().empty());
    EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "expo"));
  }
}

// NotInTheCatalog arranges nothing, so the bundle request has nothing to answer it. The two
// network faults need no offer of their own, since the earlier copy's offer is still in place and
// the fault is all that stops the second download.
INSTANTIATE_TEST_SUITE_P(
    Failures, GuideBundleDownloadFailureTest,
    ::testing::Values(
        FailureCase{"NotInTheCatalog", false, [](fakeservice::FakeService&) {}},
        FailureCase{"ServerError", true,
                    [](fakeservice::FakeService& fake) {
                      fake.addFault(fakeservice::FakeFault::failing("/service/v2/guides/expo/bundle/", 500, "{}"));
                    }},
        FailureCase{"ConnectionDropped", true,
                    [](fakeservice::FakeService& fake) {
                      fake.addFault(fakeservice::FakeFault::dropping("/service/v2/guides/expo/bundle/"));
                    }},
        FailureCase{"BundleWithoutDatabase", true,
                    [](fakeservice::FakeService& fake) { offerBundle(fake, "nodb", {.name = "No Db", .withGuideDb = false}); }},
        FailureCase{"ArchiveEscapingItsFolder", false,
                    [](fakeservice::FakeService& fake) {
                      auto zip = platform::Sandbox::home() / "evil.zip";
                      // The last entry climbs two folders above the place it is unpacked to. One
                      // such entry fails the whole archive: the test expects no expo folder, not a
                      // folder without that file.
                      support::ZipWriter::write(zip, {{"manifest.json", R"({"files":{"guide.db":1}})"},
                                                      {"guide.db", "x"}, {"../../escaped.txt", "out"}});
                      fakeservice::addCatalogGuide(fake, {{"productIdentifier", "expo"}}, zip.string());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A bundle larger than the build allows is not taken: the download fails and nothing of it is kept.
TEST_F(GuideBundleDownloadTest, ABundleLargerThanTheBuildAllowsFails) {
  offer("expo", {});
  // Set before the download starts and kept in a named object, so it is still there while the
  // bundle is being received.
  librarytest::BuildLimit limit("KTBundleDownloadLimit", 1024);
  download();
  EXPECT_EQ(delegate->ends, std::vector<bool>{false});
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title, "Download Failed");
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "expo"));
  for (const auto& entry : fs::directory_iterator(platform::Sandbox::tmp())) {
    // Searches for the name within the name, because a transfer writes under longer ones such as
    // expo.zip.123-1.download.part. Looking for expo.zip alone would miss a partial file.
    EXPECT_EQ(entry.path().filename().string().find("expo.zip"), std::string::npos) << entry.path();
  }
}

TEST_F(GuideBundleDownloadTest, ASecondDownloadOfTheSameGuideStartsNothingWhileOneRuns) {
  offer("expo", {});
  // The delayed answer keeps the first download running while the second one is started.
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/guides/expo/bundle/", 0.3, 1));
  auto first = GuideSummary::initWithDictionary({{"name", "Expo"}, {"productIdentifier", "expo"}});
  first->delegate = delegate;
  first->downloadItem();
  auto second = GuideSummary::initWithDictionary({{"name", "Expo"}, {"productIdentifier", "expo"}});
  second->downloadItem();
  // The second summary is turned away at once and never enters the downloading state; the first
  // goes on unaffected.
  EXPECT_FALSE(second->isDownloading());
  EXPECT_TRUE(platform::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !first->isDownloading(); }, 20));
  EXPECT_EQ(fake.requestsTo("GET", "/service/v2/guides/expo/bundle/").size(), 1u);
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
  // Also shows that the refused start did not count as network activity of its own, which would
  // have left the indicator on.
  EXPECT_FALSE(platform::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  EXPECT_EQ(kestroval::Guide::validateGuideBundleWithProductID("expo"), 0);
  // Once it has ended, the guide can be downloaded again.
  resetRecords();
  download();
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
}

TEST_F(GuideBundleDownloadTest, ADownloadStartedOfflineBeginsWhenTheNetworkReturns) {
  offer("expo", {});
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  // Lets the change of network status reach the download queue, which must be suspended before the
  // download is started.
  support::pumpMainLoop();
  ASSERT_TRUE(kestroval::GuideBundleDownload::downloadQueue().isSuspended());
  auto summary = GuideSummary::initWithDictionary({{"name", "Expo"}, {"productIdentifier", "expo"}});
  summary->delegate = delegate;
  summary->downloadItem();
  support::runMainLoopUntil([] { return false; }, 0.3);
  // After 0.3 seconds no request has gone out, yet the summary counts as downloading: waiting for
  // the network is part of the download and no failure.
  EXPECT_EQ(fake.requestCount(), 0u);
  EXPECT_TRUE(summary->isDownloading());
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !summary->isDownloading(); }));
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
}

// Emptying the download queue (the application going away) ends a running download on the failure path,
// with nothing half-written.
TEST_F(GuideBundleDownloadTest, EmptyingTheDownloadQueueEndsTheDownloadAsAFailure) {
  installEarlierCopy();
  offer("expo", {.name = "Expo Two"});
  // The answer stalls after giving some progress, so the download cannot finish by itself before
  // the queue is emptied.
  fake.addFault(fakeservice::FakeFault::stalling("/service/v2/guides/expo/bundle/", 1000));
  auto summary = GuideSummary::initWithDictionary({{"name", "Expo"}, {"productIdentifier", "expo"}});
  summary->delegate = delegate;
  summary->downloadItem();
  // The first progress report shows that the transfer is under way, so the cancel meets a running
  // operation and not one still waiting in the queue.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !delegate->progress.empty(); }));
  kestroval::GuideBundleDownload::downloadQueue().cancelAllOperations();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !summary->isDownloading(); }));
  EXPECT_EQ(delegate->ends, std::vector<bool>{false});
  EXPECT_EQ(alerts.size(), 1u);
  // Expo Two was on offer, so its name here would mean that a cancelled download had replaced the
  // installed guide.
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Expo One"});
  EXPECT_FALSE(fs::exists(platform::Sandbox::tmp() / "expo.zip"));
  // The partial file goes once the transfer thread has let go of it.
  EXPECT_TRUE(support::runMainLoopUntil([] { return fs::is_empty(platform::Sandbox::tmp()); }));
}

// Signing out empties the account client's queue; a guide download goes on.
TEST_F(GuideBundleDownloadTest, SigningOutLeavesAGuideDownloadGoing) {
  offer("expo", {});
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/guides/expo/bundle/", 0.3, 1));
  auto summary = GuideSummary::initWithDictionary({{"name", "Expo"}, {"productIdentifier", "expo"}});
  summary->delegate = delegate;
  summary->downloadItem();
  // Waits until the service has received the bundle request; the account queue is then emptied in
  // the middle of the download.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return fake.requestCount() == 1; }));
  // Guide downloads run on GuideBundleDownload's own queue, which this call does not touch.
  kestroval::KTServiceClient::sharedClient().operationQueue().cancelAllOperations();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !summary->isDownloading(); }));
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
  EXPECT_TRUE(alerts.empty());
}

TEST_F(GuideBundleDownloadTest, AnUnsafeIdentifierEndsBeforeTheNetworkOrTheDisk) {
  for (const char* productId : {"..", "../expo", "a/b", ""}) {
    // Needed on each pass, so that the single end and the single alert checked below belong to
    // this identifier alone.
    resetRecords();
    download(productId);
    EXPECT_EQ(delegate->ends, std::vector<bool>{false}) << productId;
    EXPECT_EQ(alerts.size(), 1u) << productId;
  }
  // No request for any of the four, though each one ended on the failure path with its alert: the
  // identifier is checked before an address or a file name is built from it.
  EXPECT_EQ(fake.requestCount(), 0u);
  EXPECT_TRUE(fs::is_empty(platform::Sandbox::tmp()));
}

TEST(HTTPDownloadProgressTest, StaysWithinZeroAndOne) {
  struct Case {
    int64_t received, expected;
    float fraction;
  };
  // 150 bytes of 100 are held at 1, and a total of 0 or -1 gives 0, so there is neither a division
  // by zero nor a negative fraction.
  for (const Case& c : {Case{0, 100, 0}, Case{50, 100, 0.5f}, Case{100, 100, 1}, Case{150, 100, 1}, Case{50, -1, 0},
                        Case{50, 0, 0}}) {
    EXPECT_FLOAT_EQ(kestroval::HTTPDownloadOperation::progressFraction(c.received, c.expected), c.fraction)
        << c.received << "/" << c.expected;
  }
}

}  // namespace

TEST_F(GuideBundleDownloadTest, StartingTheLibraryRemovesTransfersThatAKilledProcessLeft) {
  const auto tmp = platform::Sandbox::tmp();
  std::filesystem::create_directories(tmp);
  const std::string own = std::to_string(::getpid());
  // The id of a process that has ended (a transfer of a live process on the same home is left alone).
  pid_t ended = ::fork();
  // The child is a copy of the test process, and a plain exit would run its exit handlers and
  // flush its copied output a second time. It is waited for below because a child that has ended
  // still holds its process id until then.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string other = std::to_string(ended);
  struct Case {
    std::string name;
    bool kept;
  };
  // A transfer's name is the target, the process id, a number and .download, with .part while
  // bytes arrive. The id decides: the same kind of name is removed for the ended process and kept
  // for this one. The last two names carry no id and stay, even the one that ends in
  // .download.part.
  const std::vector<Case> cases = {
      {"expo.zip." + other + "-3.download.part", false},  // a killed process's bytes in flight
      {"expo.zip." + other + "-4.download", false},       // its finished transfer, never moved in place
      {".expo.zip." + other + "-5.download.tmp-Ab12Cd", false},  // the temporary it was written through
      {"expo.zip." + own + "-1.download.part", true},     // this process's own transfer
      {"expo.zip", true},
      {"notes.download.part", true},                      // not a transfer's name
  };
  // The stream is a temporary, so each file is written and closed by the end of the statement,
  // before the library starts.
  for (const auto& c : cases) std::ofstream(tmp / c.name) << "bytes";
  kestroval::installGuideLibrary();
  // Checked without running the main loop, so the removal has to be finished when
  // installGuideLibrary returns.
  for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(tmp / c.name), c.kept) << c.name;
}

namespace {

// The bundle is unpacked from the file the download wrote: another archive put at the temporary zip's name
// after the download's rename and before the unpacking (renamed over it, or a link to it there) changes
// nothing that is installed.
struct SwappedZip {
  const char* name;
  // A plain function pointer, so the lambdas in the table can capture nothing and get both paths
  // as arguments.
  void (*put)(const fs::path& other, const fs::path& zip);
};

class GuideBundleDownloadSwapTest : public GuideBundleDownloadTest, public ::testing::WithParamInterface<SwappedZip> {};

TEST_P(GuideBundleDownloadSwapTest, WhatIsPutAtTheTemporaryZipsNameIsNotWhatIsInstalled) {
  offer("expo", {.name = "Expo One"});
  // A whole bundle for the same product, which would install without complaint if it were read.
  // Only its name, Expo Two, would give it away.
  const fs::path other = librarytest::writeBundle(platform::Sandbox::home() / "other.zip", {.name = "Expo Two"});
  int swaps = 0;
  kestroval::GuideBundleDownload::setDownloadedHookForTesting([&](const std::string& zipPath) {
    // A failed ASSERT leaves just this lambda and not the test. The swap count then stays at 0 and
    // the check after the download reports it.
    ASSERT_TRUE(fs::is_regular_file(zipPath));
    GetParam().put(other, zipPath);
    ++swaps;
  });
  download();
  // The hook refers to local variables of this test, so it is taken out before they go.
  kestroval::GuideBundleDownload::setDownloadedHookForTesting(nullptr);

  // Without this a hook that never ran would let the test pass with no archive swapped.
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(delegate->ends, std::vector<bool>{true});
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Expo One"});
  // Reads the installed folder as well, so the result does not rest on the name in the list alone.
  EXPECT_NE(librarytest::readFile(platform::Sandbox::documents() / "expo" / "summary.xml").find("Expo One"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    GuideBundleDownloadTest, GuideBundleDownloadSwapTest,
    ::testing::Values(SwappedZip{"AnotherArchive", [](const fs::path& other, const fs::path& zip) { fs::rename(other, zip); }},
                      SwappedZip{"ALinkToAnotherArchive",
                                 [](const fs::path& other, const fs::path& zip) {
                                   // A link cannot be made at a name that is taken, so the zip's
                                   // name is freed first.
                                   fs::remove(zip);
                                   fs::create_symlink(other, zip);
                                 }}),
    [](const ::testing::TestParamInfo<SwappedZip>& info) { return std::string(info.param.name); });

}  // namespace
