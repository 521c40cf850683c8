/*
 * Exercises DataController as keeper of the installed guides: the install id and its archive, the
 * scan of the documents folder, adding, downloading and destroying guides, the attendee cache of
 * the current guide, and the update and message timers. Most tests first put guide folders or an
 * archive on disk and then call DataController::load(), which stands for a new launch because it
 * reads the disk again. Effects are observed through files, user defaults, notifications and the
 * replaceable functions in NeighbourServices. The base fixture empties those functions before and
 * after each test, so a test installs its own before the step that needs them.
 */
#include <fstream>
#include <future>
#include <thread>
#include <nlohmann/json.hpp>
#include <regex>

#include "GuideTestFixture.h"
#include "data/DataController.h"
#include "data/Database.h"
#include "data/Guide.h"
#include "data/ResultSet.h"
#include "data/GuideSummary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using kestroval::DataController;
using kestroval::GuideSummary;
namespace fs = std::filesystem;

class InstalledGuidesTest : public testing_support::GuideTest {
 protected:
  // Keeps the controller's order, so comparing the result checks the sorting as well as the
  // contents. A guide without a name shows up as an empty text.
  static std::vector<std::string> names(const DataController& controller) {
    std::vector<std::string> out;
    for (const auto& g : controller.myGuides()) out.push_back(g->name.value_or(""));
    return out;
  }
};

TEST_F(InstalledGuidesTest, InstallIdIsMadeOnceAndKeptAcrossLaunches) {
  auto first = DataController::load();
  std::string id = first->uniqueId();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{32}")));
  EXPECT_TRUE(fs::exists(DataController::getArchivePath()));  // written at once
  // The first controller is let go before the next load, so the same id can only have come from
  // the archive. The second load after it shows that loading does not itself change the id.
  first.reset();
  EXPECT_EQ(DataController::load()->uniqueId(), id);
  EXPECT_EQ(DataController::load()->uniqueId(), id);
}

TEST_F(InstalledGuidesTest, UnreadableArchiveGivesAFreshIdAndKeepsInstalledGuides) {
  support::writeSummaryXML("expo", 1, "Expo");
  // An empty file, plain text and a broken start of a binary property list are three ways for the
  // archive to be unreadable. Each pass overwrites the archive, so the id kept by the pass before
  // is lost and a new one must be made.
  for (const char* contents : {"", "not an archive", "bplist00\x01\x02"}) {
    platform::FileManager::defaultManager().writeToFileAtomically(DataController::getArchivePath(), contents);
    auto controller = DataController::load();
    EXPECT_EQ(controller->uniqueId().size(), 32u);
    // The list comes from the guide folders and not from the archive, which is why losing the
    // archive loses no guide.
    EXPECT_EQ(names(*controller), std::vector<std::string>{"Expo"});
    EXPECT_TRUE(fs::exists(fs::path(platform::Sandbox::documents()) / "expo" / "summary.xml"));
    // The fresh id is kept from then on.
    EXPECT_EQ(DataController::load()->uniqueId(), controller->uniqueId());
  }
}

TEST_F(InstalledGuidesTest, LegacyArchiveIsReadOnceUnderTheNewName) {
  // The key is spelled "achiveVersion" in stored archives. Correcting the spelling would make
  // existing archives look as if they had no version.
  platform::Value legacy = {{"achiveVersion", 0}, {"settings", {{"installId", "0123456789ABCDEF0123456789ABCDEF"}}},
                            {"attendanceManager", {{"alertData", {{"3", {{"5", 10}}}}}}}};
  ASSERT_TRUE(platform::KeyedArchive::archiveRootObjectToFile(legacy, DataController::legacyArchivePath()));
  auto controller = DataController::load();
  EXPECT_EQ(controller->uniqueId(), "0123456789ABCDEF0123456789ABCDEF");
  // The alert data is carried over as it was, under the same text keys: "3", then "5", gives 10.
  EXPECT_EQ(controller->attendanceManager()["alertData"]["3"]["5"], 10);
  // Loading only reads the old file. The new one appears when archive() is called, and it must
  // then hold the same install id.
  EXPECT_FALSE(fs::exists(DataController::getArchivePath()));
  ASSERT_TRUE(controller->archive());
  auto saved = platform::KeyedArchive::unarchiveObjectWithFile(DataController::getArchivePath());
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((*saved)["settings"]["installId"], "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_TRUE(saved->contains("achiveVersion"));
}

// An archive without a version makes the load mark the guide folders as excluded from backup; one
// that has a version leaves the marks alone. The first load below covers the former, the second
// the latter.
TEST_F(InstalledGuidesTest, ArchiveWithoutVersionExcludesDocumentsFromBackupOnce) {
  support::writeSummaryXML("expo", 1, "Expo");
  auto folder = fs::path(platform::Sandbox::documents()) / "expo";
  auto& files = platform::FileManager::defaultManager();
  platform::KeyedArchive::archiveRootObjectToFile({{"settings", {{"installId", "A"}}}}, DataController::getArchivePath());
  DataController::load();
  // The first load also serves as a probe: where the mark cannot be stored, the rest of the test
  // would have nothing to observe.
  if (!files.isExcludedFromBackup(folder)) GTEST_SKIP() << "no extended attributes on this file system";
  // Taken off by hand, so that a mark found at the end could only come from the second load.
  files.setExcludedFromBackup(folder, false);
  platform::KeyedArchive::archiveRootObjectToFile({{"achiveVersion", 12345}, {"settings", {{"installId", "A"}}}},
                                                  DataController::getArchivePath());
  DataController::load();
  EXPECT_FALSE(files.isExcludedFromBackup(folder));
}

// The notification is posted while the shared controller is still doing its first scan, and the
// observer asks for that same controller. This must return the controller with its guides already
// listed, and not wait for a creation that is itself waiting for the observer.
TEST_F(InstalledGuidesTest, AnObserverOfTheFirstScanMayAskForTheSharedController) {
  support::writeSummaryXML("expo", 1, "Expo");
  std::vector<std::string> seen;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kestroval::kGuidesDidChangeNotification, nullptr,
      [&](const platform::Notification&) { seen = names(DataController::sharedDataController()); });
  // On a thread of its own, so that a controller waiting for its own creation fails the test instead of
  // hanging the program.
  auto made = std::make_shared<std::promise<void>>();
  // The promise is shared with the thread, because a detached thread may outlive this test if the
  // wait below gives up.
  auto done = made->get_future();
  std::thread([made] {
    DataController::sharedDataController();
    made->set_value();
  }).detach();
  // The list is written on the other thread. Reading it only once the future is ready puts the
  // write before the read.
  ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the first scan's observer deadlocked";
  EXPECT_EQ(seen, std::vector<std::string>{"Expo"});
}

// The folders are written out of order, and "beta" is in lower case: sorting by bytes would put it
// after "Gamma". The folder "half-extracted" has no summary.xml and must not show up in the list.
TEST_F(InstalledGuidesTest, ScanListsGuideFoldersSortedByNameIgnoringCase) {
  support::writeSummaryXML("b", 2, "beta");
  support::writeSummaryXML("a", 1, "Alpha");
  support::writeSummaryXML("c", 3, "Gamma");
  fs::create_directories(fs::path(platform::Sandbox::documents()) / "half-extracted");
  // The observer is added before the load, so it sees the first scan. Three guides give one
  // notification, not one for each.
  int posted = 0;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kestroval::kGuidesDidChangeNotification, nullptr, [&](const platform::Notification&) { ++posted; });
  auto controller = DataController::load();
  EXPECT_EQ(names(*controller), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(controller->guideForId(2)->productIdentifier, "b");
  EXPECT_EQ(controller->guideForProdId("c")->guideId, 3);
  EXPECT_EQ(controller->guideForId(9), nullptr);
  // The device is in Berlin here, so this zone was read from the summary and is not the fallback.
  EXPECT_EQ(controller->guideForId(3)->timeZone->name(), "America/Los_Angeles");
}

// The download has no folder on disk yet, so a scan that rebuilt the list from folders alone would
// drop it. A second summary with the same identifier is refused while the first is running, and
// the listed object stays the very same one.
TEST_F(InstalledGuidesTest, RunningDownloadSurvivesRescanAndIsNotReplaced) {
  auto controller = DataController::load();
  auto downloading = std::make_shared<GuideSummary>();
  downloading->productIdentifier = "expo";
  downloading->name = "Expo";
  downloading->setDownloading(true);
  ASSERT_TRUE(controller->attemptToAddGuideFromStore(downloading));
  controller->loadMyGuides();
  ASSERT_EQ(controller->myGuides().size(), 1u);
  auto again = std::make_shared<GuideSummary>();
  again->productIdentifier = "expo";
  EXPECT_FALSE(controller->attemptToAddGuideFromStore(again));
  EXPECT_EQ(controller->myGuides().front(), downloading);
}

TEST_F(InstalledGuidesTest, DestroyRemovesTheFolderAndPerGuideState) {
  auto b = support::installedGuide("expo", 4, "Expo");
  b.write();
  support::writeSummaryXML("other", 5, "Other");
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // All of these and the first of the kept keys start with "expo_", so the clearing has to go by
  // exact key: removing everything with the prefix would also take "expo_showInteractiveRegion".
  const std::vector<std::string> cleared = {"expo_menu", "expo_lastUpdate", "expo_firstLoad"};
  const std::vector<std::string> kept = {"expo_showInteractiveRegion", "other_menu", "other_lastUpdate"};
  for (const auto& key : cleared) defaults.setObjectForKey("x", key);
  for (const auto& key : kept) defaults.setObjectForKey("x", key);
  // This key ends in the guide's number, 4, and not in its product identifier, so destroying a
  // guide needs both.
  defaults.setBoolForKey(true, "kGuideHistoryKeyPrefixOpenedGuideWithID-4");
  std::vector<int> alertsCleared;
  // Records the id instead of removing alerts. The expected list with a single 4 shows that the
  // call is made once, for the right guide.
  kestroval::NeighbourServices::shared().removeAllAlertsForConvention = [&](int id) { alertsCleared.push_back(id); };
  auto controller = DataController::load();
  controller->destroyGuide(controller->guideForProdId("expo"));
  auto documents = fs::path(platform::Sandbox::documents());
  EXPECT_FALSE(fs::exists(documents / "expo"));
  EXPECT_TRUE(fs::exists(documents / "other" / "summary.xml"));
  for (const auto& key : cleared) EXPECT_TRUE(defaults.objectForKey(key).is_null()) << key;
  for (const auto& key : kept) EXPECT_EQ(defaults.objectForKey(key), "x") << key;
  EXPECT_FALSE(defaults.boolForKey("kGuideHistoryKeyPrefixOpenedGuideWithID-4"));
  EXPECT_EQ(alertsCleared, std::vector<int>{4});
  EXPECT_EQ(names(*controller), std::vector<std::string>{"Other"});

  // Not in the list: nothing changes.
  auto stranger = std::make_shared<GuideSummary>();
  // It shares its identifier with the listed guide but is another object. The list goes by the
  // object, so a mere match of identifiers must not remove the entry.
  stranger->productIdentifier = "other";
  controller->destroyGuide(stranger);
  EXPECT_EQ(controller->myGuides().size(), 1u);
}

TEST_F(InstalledGuidesTest, UnsafeIdentifiersNeverReachTheFileSystem) {
  auto documents = fs::path(platform::Sandbox::documents());
  // An empty identifier or "." would name the documents folder itself, ".." its parent, and the
  // ones with a slash a place other than a direct subfolder. Each is tried for adding, for asking
  // the path and for destroying.
  for (const char* productId : {"", ".", "..", "a/b", "../keep", "/"}) {
    SCOPED_TRACE(std::string("identifier '") + productId + "'");
    // Written and loaded anew on each pass, because the pass before ended with an empty list.
    support::writeSummaryXML("keep", 1, "Keep");
    auto controller = DataController::load();
    auto summary = std::make_shared<GuideSummary>();
    summary->productIdentifier = productId;
    EXPECT_FALSE(controller->attemptToAddGuideFromStore(summary));
    EXPECT_FALSE(DataController::directoryPathForGuide(productId).has_value());

    // An entry whose identifier went bad after it was listed is dropped from the list, but its
    // identifier never names a folder to remove.
    controller->myGuides().front()->productIdentifier = productId;
    controller->destroyGuideAtIndex(0);
    EXPECT_TRUE(controller->myGuides().empty());
    EXPECT_TRUE(fs::exists(documents / "keep" / "summary.xml"));
    EXPECT_TRUE(fs::exists(DataController::getArchivePath()));
  }
}

// The guide library's summary: records its download and whether it was listed when the download began.
struct DownloadingSummary : GuideSummary {
  // Neither pointer is owned: both must be set before downloadItem() runs, and what they point to
  // must outlive the call.
  std::vector<std::string>* calls = nullptr;
  const DataController* controller = nullptr;
  void downloadItem() override {
    setDownloading(true);
    calls->push_back("download, listed " + std::to_string(controller->myGuides().size()));
  }
};

TEST_F(InstalledGuidesTest, DownloadingACatalogGuideStartsItsDownloadAndListsIt) {
  auto controller = DataController::load();
  GuideSummary catalogGuide;
  catalogGuide.productIdentifier = "expo";
  catalogGuide.name = "Expo";
  catalogGuide.guideId = 9;

  // Without the guide library nothing is made or listed.
  controller->downloadGuide(catalogGuide);
  EXPECT_TRUE(controller->myGuides().empty());

  std::vector<std::string> calls;
  // Stands in for the guide library and makes a new summary on each call. It captures the test's
  // locals by reference, so it may be called only while they exist; the base fixture removes it
  // after the test.
  kestroval::NeighbourServices::shared().initGuideSummaryWithGuide = [&](const GuideSummary& guide) {
    auto summary = std::make_shared<DownloadingSummary>();
    summary->calls = &calls;
    summary->controller = controller.get();
    summary->productIdentifier = guide.productIdentifier;
    summary->name = guide.name;
    summary->guideId = guide.guideId;
    return summary;
  };
  controller->downloadGuide(catalogGuide);
  // "listed 0" shows the order: the download starts first and the summary is added to the list
  // afterwards, so it is already marked as downloading when it gets there.
  EXPECT_EQ(calls, std::vector<std::string>{"download, listed 0"});
  ASSERT_EQ(controller->myGuides().size(), 1u);
  auto listed = controller->myGuides().front();
  EXPECT_TRUE(listed->isDownloading());
  EXPECT_EQ(listed->guideId, 9);

  // Asking again while it downloads keeps the running download in the list.
  controller->downloadGuide(catalogGuide);
  ASSERT_EQ(controller->myGuides().size(), 1u);
  EXPECT_EQ(controller->myGuides().front(), listed);
}

class GuideCacheTest : public testing_support::GuideTest {
 protected:
  // Makes a guide current by its identifier alone, without opening any database. That lets the
  // tests below use identifiers that no installed guide could have.
  static void makeCurrent(const std::string& productId) {
    auto guide = std::make_shared<kestroval::Guide>();
    guide->productIdentifier = productId;
    kestroval::GuideDataManager::sharedGuideDataManager().setCurrentGuide(guide);
  }
  // The iterator visits folders as well as files, so an empty folder made by mistake changes the
  // count too.
  static size_t filesUnderHome() {
    return static_cast<size_t>(std::distance(fs::recursive_directory_iterator(platform::Sandbox::home()),
                                             fs::recursive_directory_iterator()));
  }
};

TEST_F(GuideCacheTest, MissingCacheIsExtractedIntoTheCurrentGuide) {
  support::installedGuide("expo", 4, "Expo").write();
  makeCurrent("expo");
  auto folder = fs::path(platform::Sandbox::documents()) / "expo";
  // The path is that of the current guide's folder and is given although the file does not exist
  // yet, whereas app.db lies directly in the documents folder.
  EXPECT_EQ(DataController::pathForResource("guidecache.db"), (folder / "guidecache.db").string());
  EXPECT_EQ(DataController::getAppDBPath(), (fs::path(platform::Sandbox::documents()) / "app.db").string());

  auto controller = DataController::load();
  controller->updateGuideCacheDB();
  ASSERT_TRUE(fs::is_regular_file(folder / "guidecache.db"));
  kestroval::Database cache((folder / "guidecache.db").string());
  ASSERT_TRUE(cache.open(kestroval::Database::OpenMode::ReadOnly));
  // COUNT(*) gives one row even for an empty table, so this checks that the table exists and not
  // that it has attendees.
  auto rows = cache.executeQuery("SELECT COUNT(*) FROM kestroval_attendee");
  EXPECT_TRUE(rows && rows->next()) << "the cache carries the attendee table";
  EXPECT_TRUE(fs::is_regular_file(folder / "guide.db"));
}

// The file holds plain text that no extraction would produce, so finding it unchanged proves that
// the update left it alone. The writing stream sits in a block of its own, so its text is on disk
// before the update runs.
TEST_F(GuideCacheTest, ExistingCacheIsKept) {
  support::installedGuide("expo", 4, "Expo").write();
  auto cache = fs::path(platform::Sandbox::documents()) / "expo" / "guidecache.db";
  { std::ofstream(cache) << "the attendees of this guide"; }
  makeCurrent("expo");
  DataController::load()->updateGuideCacheDB();
  std::ifstream in(cache);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the attendees of this guide");
}

TEST_F(GuideCacheTest, NoInstalledCurrentGuideWritesNothing) {
  support::writeSummaryXML("keep", 1, "Keep");
  auto controller = DataController::load();
  // "missing" is a well-formed identifier without a folder; the others do not name a direct
  // subfolder at all. In both cases nothing may be written.
  for (const char* productId : {"", ".", "..", "../keep", "a/b", "missing"}) {
    SCOPED_TRACE(std::string("identifier '") + productId + "'");
    makeCurrent(productId);
    // Counted after the guide is made current, so the comparison covers the update alone.
    auto before = filesUnderHome();
    controller->updateGuideCacheDB();
    EXPECT_EQ(filesUnderHome(), before);
    EXPECT_FALSE(fs::exists(fs::path(platform::Sandbox::documents()) / "guidecache.db"));
    EXPECT_FALSE(fs::exists(fs::path(platform::Sandbox::documents()) / "keep" / "guidecache.db"));
  }
  // With no current guide there is no folder to resolve against, so the path is empty and the
  // update has to cope with that.
  kestroval::GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
  controller->updateGuideCacheDB();
  EXPECT_EQ(DataController::pathForResource("guidecache.db"), std::nullopt);
}

TEST_F(InstalledGuidesTest, ReloadingOneGuideReplacesOnlyItsEntry) {
  support::writeSummaryXML("expo", 1, "Expo");
  auto controller = DataController::load();
  // The file changes behind the controller's back; the list takes up the new name only through the
  // reload of that one guide. Reloading an identifier without a folder adds nothing and removes
  // nothing.
  support::writeSummaryXML("expo", 1, "Expo 2014");
  controller->loadGuideWithProdID("expo");
  EXPECT_EQ(names(*controller), std::vector<std::string>{"Expo 2014"});
  controller->loadGuideWithProdID("missing");
  EXPECT_EQ(controller->myGuides().size(), 1u);
}

}  // namespace

namespace {

// Writes each call into a list that belongs to the test, so the order of calls can be compared as
// a whole. The pointer is not owned, and the test sets the updating flag by hand.
struct FakeTimer : kestroval::GuideTimerService {
  std::vector<std::string>* calls;
  bool updating = false;
  explicit FakeTimer(std::vector<std::string>* c) : calls(c) {}
  void startTimer() override { calls->push_back("start"); }
  void stopTimer() override { calls->push_back("stop"); }
  bool isCurrentlyUpdating() const override { return updating; }
  double currentPercentage() const override { return 0.4; }
  // Shown as a whole number: the 0.4 that currentPercentage() returns becomes "percent 40".
  void setPercentage(double p) override { calls->push_back("percent " + std::to_string(static_cast<int>(p * 100))); }
  void manualUpdateCheck() override { calls->push_back("manual"); }
};

class GuideTimersTest : public testing_support::GuideTest {};

TEST_F(GuideTimersTest, UpdaterIsMadeOncePerGuideAndRestartedOrCheckedAfterwards) {
  std::vector<std::string> calls;
  std::vector<std::string> made;
  std::shared_ptr<FakeTimer> last;
  // Keeps the last timer made, so the test can switch its flag and later compare it with the
  // controller's. The list of identifiers shows how often a timer was asked for.
  kestroval::NeighbourServices::shared().makeUpdateManager = [&](const std::string& productId) {
    made.push_back(productId);
    return last = std::make_shared<FakeTimer>(&calls);
  };
  auto& controller = DataController::sharedDataController();
  controller.startUpdater();  // no guide open: nothing
  EXPECT_TRUE(made.empty());

  support::installedGuide("expo", 1, "Expo").write();
  open("expo", 1);
  controller.startUpdaterAndShowUpdate(true);  // first time: only the timer
  // From here on the guide has its timer: this call starts it again, and the next one, asked to
  // show the update, runs a manual check instead of a start.
  controller.startUpdater();
  controller.startUpdaterAndShowUpdate(true);
  // While an update is running, starting again only passes on the current percentage, hence
  // "percent 40" and no third "start".
  last->updating = true;
  controller.startUpdater();
  controller.stopAllUpdaters();
  EXPECT_EQ(made, std::vector<std::string>{"expo"});
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "start", "manual", "percent 40", "stop"}));
  // Stopping does not discard the timer; the controller still hands out the same one.
  EXPECT_EQ(controller.getUpdateManager(), last);
}

TEST_F(GuideTimersTest, MessagePollerOnlyForGuidesWithInboxes) {
  std::vector<std::string> calls;
  int made = 0;
  kestroval::NeighbourServices::shared().makeMessagesUpdateManager = [&](const std::string&) {
    ++made;
    return std::make_shared<FakeTimer>(&calls);
  };
  auto& controller = DataController::sharedDataController();
  support::installedGuide("quiet", 1, "Quiet").write();
  open("quiet", 1);
  // This guide has no messages item in its menu, so a poller is not even made.
  controller.startMessageUpdater();
  EXPECT_EQ(made, 0);

  auto b = support::installedGuide("busy", 2, "Busy");
  // The inbox item is what sets this guide apart from the quiet one.
  b.menuItem({.name = "Inbox", .purpose = "Messages", .url = "kestroval://guide/2/messages/?i=5"});
  b.write();
  open("busy", 2);
  controller.startMessageUpdater();
  // A reset stops and starts the existing poller, which gives "stop", "start" while the number
  // made stays at 1.
  controller.resetMessageUpdater();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "start"}));
}

}  // namespace
