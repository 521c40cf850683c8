// A damaged Documents/app.db never keeps the application from coming up, and what it lost comes back:
// an empty file or one that lost its message table is given the table again and the guide's messages are
// stored as they arrive; what cannot be used (no database, a damaged one, a folder, a link out of the home)
// is kept aside, the person is told once, and a fresh one takes its place.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ExecutableRun.h"

#include "data/AppDatabaseAtVersionEight.h"
#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/TableView.h"
#include "schedule/ScheduleViewController.h"
#include "support/ForeignSQLiteLock.h"
#include "support/HeldSQLiteWriter.h"
#include "support/TempSandbox.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ComposedSignIn.h"
#include "support/composed/ShownScreen.h"

namespace {

namespace fs = std::filesystem;
using support::ComposedApplication;

constexpr const char* kKeptAsideTitle = "Personal Data Started Afresh";

fs::path appDatabase(const ComposedApplication& app) { return app.home() / "Documents" / "app.db"; }

int unreadInFirstInbox() { return kestroval::SQLManager::sharedSQLManager().getUnreadMessageCountForInbox("1"); }

using Device = ComposedApplication::Device;

std::string deviceName(Device device) { return device == Device::Tablet ? "Tablet" : "Phone"; }

// Opens the Harbour Tech Festival from the installed guides, whose poller fetches its inboxes at once,
// and waits for its messages to be stored.
void openTheGuideAndWaitForItsMessages(ComposedApplication& app) {
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([] { return unreadInFirstInbox() == 4; })) << unreadInFirstInbox();
}

// Every launch on both form factors: a tablet's first screen reads app.db as it loads, so the launch must
// have judged and migrated it before.
class DamagedAppDatabaseJourney : public ::testing::TestWithParam<Device> {};

TEST_P(DamagedAppDatabaseJourney, AnEmptyFileIsMigratedWithItsMessageTableAndMessagesAreStored) {
  ComposedApplication app(GetParam());
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  fs::create_directories(appDatabase(app).parent_path());
  std::ofstream(appDatabase(app)).close();
  ASSERT_EQ(fs::file_size(appDatabase(app)), 0u);
  app.launch();
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
  openTheGuideAndWaitForItsMessages(app);
}

TEST_P(DamagedAppDatabaseJourney, AFileThatLostItsMessageTableGetsItAgainAndKeepsTheRest) {
  ComposedApplication app(GetParam());
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  app.launch();
  {
    kestroval::Database db(appDatabase(app).string());
    ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadWrite));
    ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_note VALUES (101, 1, '1', 'Kept note', 100)"));
    ASSERT_TRUE(db.executeUpdate("DROP TABLE kestroval_message"));
  }
  app.quitAndLaunchAgain();
  openTheGuideAndWaitForItsMessages(app);
  kestroval::Database db(appDatabase(app).string());
  ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadOnly));
  std::string note;
  ASSERT_TRUE(db.forFirstRow("SELECT content FROM kestroval_note", {},
                             [&](const kestroval::ResultSet& rows) { note = rows.stringForColumnIndex(0).value_or(""); }));
  EXPECT_EQ(note, "Kept note");
}

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileOfVersionEight(const fs::path& file) {
  fs::create_directories(file.parent_path());
  kestroval::Database db(file.string());
  ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadWriteCreate));
  ASSERT_TRUE(db.executeStatements(kestroval::testing::kAppDatabaseAtVersionEight));
}

// What stands at app.db's place before the launch; outside is a file of version 8 outside the home.
struct UnusablePlace {
  const char* name;
  std::function<void(const fs::path& app, const fs::path& outside)> make;
  fs::file_type keptAs;
};

void PrintTo(const UnusablePlace& place, std::ostream* out) { *out << place.name; }

class DamagedAppDatabasePlaceJourney : public ::testing::TestWithParam<std::tuple<Device, UnusablePlace>> {
 protected:
  const UnusablePlace& place() const { return std::get<1>(GetParam()); }
};

TEST_P(DamagedAppDatabasePlaceJourney, IsKeptAsideAFreshOneIsUsedAndThePersonIsToldOnce) {
  ComposedApplication app(std::get<0>(GetParam()));
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  const fs::path outside = app.home().parent_path() / (app.home().filename().string() + "-outside") / "notes.db";
  writeFileOfVersionEight(outside);
  fs::permissions(outside, fs::perms(0644));
  const std::string outsideBefore = contentOf(outside);
  fs::create_directories(appDatabase(app).parent_path());
  place().make(appDatabase(app), outside);
  const std::string before = place().keptAs == fs::file_type::directory ? "" : contentOf(appDatabase(app));

  app.launch();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), kKeptAsideTitle);
  EXPECT_NE(alert->message().find("app.db.not-a-database"), std::string::npos) << alert->message();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  const fs::path kept = appDatabase(app).string() + ".not-a-database";
  EXPECT_EQ(fs::symlink_status(kept).type(), place().keptAs);
  if (place().keptAs != fs::file_type::directory) {
    EXPECT_EQ(contentOf(kept), before);
  }
  // The messages are stored in the fresh file, and nothing outside the home was touched.
  openTheGuideAndWaitForItsMessages(app);
  EXPECT_EQ(fs::symlink_status(appDatabase(app)).type(), fs::file_type::regular);
  EXPECT_EQ(contentOf(outside), outsideBefore);
  EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms(0644));

  app.quitAndLaunchAgain();
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
  fs::remove_all(outside.parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Places, DamagedAppDatabasePlaceJourney,
    ::testing::Combine(::testing::Values(Device::Phone, Device::Tablet), ::testing::Values(
        UnusablePlace{"TextThatIsNoDatabase",
                      [](const fs::path& app, const fs::path&) {
                        std::ofstream(app) << "notes and schedule, but not a database";
                      },
                      fs::file_type::regular},
        UnusablePlace{"AValidHeaderOverARandomBody",
                      [](const fs::path& app, const fs::path&) {
                        std::ofstream out(app, std::ios::binary);
                        out.write("SQLite format 3", 16);
                        std::mt19937 random(79);
                        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(random() & 0xff));
                      },
                      fs::file_type::regular},
        UnusablePlace{"AFileOfVersionEightCutTo2KB",
                      [](const fs::path& app, const fs::path&) {
                        writeFileOfVersionEight(app);
                        fs::resize_file(app, 2048);
                      },
                      fs::file_type::regular},
        UnusablePlace{"AFolder", [](const fs::path& app, const fs::path&) { fs::create_directories(app); },
                      fs::file_type::directory},
        UnusablePlace{"ALinkOutOfTheHome",
                      [](const fs::path& app, const fs::path& outside) { fs::create_symlink(outside, app); },
                      fs::file_type::symlink})),
    [](const ::testing::TestParamInfo<std::tuple<Device, UnusablePlace>>& info) {
      return deviceName(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// A damaged file that cannot be moved aside (every name for it is taken) leaves nowhere to keep notes,
// schedule and messages: the person is told so at every such launch instead of entering what is not kept.
TEST_P(DamagedAppDatabaseJourney, ALaunchWithNowhereToKeepPersonalDataSaysSo) {
  ComposedApplication app(GetParam());
  fs::create_directories(appDatabase(app).parent_path());
  std::ofstream(appDatabase(app)) << "notes and schedule, but not a database";
  for (int n = 1; n < 1000; ++n) {
    std::ofstream(appDatabase(app).string() + (n == 1 ? ".not-a-database" : ".not-a-database-" + std::to_string(n)));
  }
  app.launch();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Personal Data Not Kept");
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  EXPECT_EQ(contentOf(appDatabase(app)), "notes and schedule, but not a database");

  app.quitAndLaunchAgain();
  alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Personal Data Not Kept");
}

// A signed-in launch whose app.db must be started afresh migrates the fresh file on one connection while
// its steps ask whether someone is signed in: that question is never a wait for the migration's own lock,
// which no wait ends (each would run SQLite's ten seconds before the first frame).
enum class FreshStart { Missing, Damaged, APipe };

std::string freshStartName(FreshStart start) {
  return start == FreshStart::Missing ? "Missing" : start == FreshStart::Damaged ? "Damaged" : "APipe";
}

class SignedInFreshStartJourney : public ::testing::TestWithParam<std::tuple<Device, FreshStart>> {};

TEST_P(SignedInFreshStartJourney, TheLaunchNeverWaitsOnItsOwnLock) {
  ComposedApplication app(std::get<0>(GetParam()));
  app.launch();
  ASSERT_TRUE(support::signInNewAccount(app, "ann@example.com", "secret-1", {{"user_id", "u1"}, {"firstName", "Ann"}}));
  const auto place = appDatabase(app);
  const int exhaustedBefore = kestroval::Database::lockWaitsExhausted();
  app.quitChangeHomeAndLaunchAgain([&] {
    fs::remove(place);
    switch (std::get<1>(GetParam())) {
      case FreshStart::Missing: break;
      case FreshStart::Damaged: std::ofstream(place) << "notes and schedule, but not a database"; break;
      case FreshStart::APipe: ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); break;
    }
  });
  EXPECT_EQ(kestroval::Database::lockWaitsExhausted(), exhaustedBefore) << "a wait ran SQLite's ten seconds";
  if (platform::AlertView::visibleAlertView()) {
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  }
  EXPECT_EQ(fs::symlink_status(place).type(), fs::file_type::regular);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SignedInFreshStartJourney,
    ::testing::Combine(::testing::Values(Device::Phone, Device::Tablet),
                       ::testing::Values(FreshStart::Missing, FreshStart::Damaged, FreshStart::APipe)),
    [](const ::testing::TestParamInfo<std::tuple<Device, FreshStart>>& info) {
      return deviceName(std::get<0>(info.param)) + freshStartName(std::get<1>(info.param));
    });

int64_t countOf(kestroval::Database& db, const std::string& query) {
  int64_t count = -1;
  if (!db.forFirstRow(query, {}, [&](const kestroval::ResultSet& rows) { count = rows.longLongIntForColumnIndex(0); }))
    return -2;
  return count;
}

// What stands at one of app.db's journal names before a launch, and how it is found afterwards.
struct JournalPlace {
  const char* suffix;
  const char* kind;
  std::function<void(const fs::path& place, const fs::path& outside)> make;
  fs::file_type keptAs;
};

// How the executable is launched: a phone or a tablet, headless or in a window, the multi-guide build or
// a single-guide one. The tablet's guide grid reads app.db as it loads, and a window cannot be closed while
// its launch is stuck.
struct LaunchForm {
  const char* name;
  std::vector<std::string> arguments;
  const char* demoBuild;  // a build of tests' demo builds, or none for the default one
  bool window;
};

void PrintTo(const LaunchForm& form, std::ostream* out) { *out << form.name; }

// Launches the executable on home in the given form and lets it come up: headless, until its first
// snapshot; in a window (SDL's offscreen driver), until `cameUp` holds, when it is asked to close.
exetest::ExecutableResult launchOnce(const LaunchForm& form, const fs::path& home, const fs::path& scratch,
                                     const std::function<bool()>& cameUp) {
  exetest::ExecutableRun run;
  if (form.window) {
    run.arguments = {"--home", home.string(), "--scale", "1"};
    run.environment = {{"SDL_VIDEODRIVER", "offscreen"}};
    run.whileRunning = [&](int pid) {
      if (!cameUp()) return false;
      ::kill(pid, SIGTERM);
      return true;
    };
  } else {
    run = exetest::firstSnapshotRun(home, scratch);
  }
  run.arguments.insert(run.arguments.end(), form.arguments.begin(), form.arguments.end());
  if (form.demoBuild) run.environment["KESTROVAL_RESOURCES"] = exetest::demoBuild(form.demoBuild).string();
  run.timeLimitSeconds = 60;
  return run.run();
}

class OddJournalPlacesLaunch : public ::testing::TestWithParam<LaunchForm> {};

// Whatever is not a regular file of the user's at app.db's journal names would stop SQLite's look for a
// journal for good (a pipe), or take the journal where a link points (a dangling link fails every save): it
// is set aside under its own name before anything opens app.db, and the launch goes on with app.db as it
// was. Two launches of the executable in each form, each with something odd at every journal name, and a
// time limit for the pipe.
TEST_P(OddJournalPlacesLaunch, WhatIsNoJournalAtAJournalsNameIsSetAsideAndTheLaunchGoesOn) {
  const auto pipe = [](const fs::path& place, const fs::path&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); };
  const auto danglingLink = [](const fs::path& place, const fs::path& outside) {
    fs::create_symlink(outside.parent_path() / "nowhere", place);
  };
  const auto linkOut = [](const fs::path& place, const fs::path& outside) { fs::create_symlink(outside, place); };
  const auto folder = [](const fs::path& place, const fs::path&) { fs::create_directories(place / "inside"); };
  const std::vector<std::vector<JournalPlace>> launches = {
      {{"-journal", "a pipe", pipe, fs::file_type::fifo},
       {"-wal", "a dangling link", danglingLink, fs::file_type::symlink},
       {"-shm", "a folder", folder, fs::file_type::directory}},
      {{"-journal", "a dangling link", danglingLink, fs::file_type::symlink},
       {"-wal", "a pipe", pipe, fs::file_type::fifo},
       {"-shm", "a link out of the home", linkOut, fs::file_type::symlink}},
  };
  for (const auto& places : launches) {
    support::TempSandbox scratch;
    const fs::path home = scratch.home() / "home";
    const fs::path app = home / "Documents" / "app.db";
    const fs::path outside = scratch.home() / "outside" / "kept.txt";
    fs::create_directories(outside.parent_path());
    std::ofstream(outside) << "outside";
    writeFileOfVersionEight(app);
    for (const auto& place : places) place.make(app.string() + place.suffix, outside);
    const auto allSetAside = [&] {
      for (const auto& place : places) {
        if (fs::symlink_status(app.string() + place.suffix + ".not-a-file").type() != place.keptAs) return false;
      }
      return true;
    };
    const auto result = launchOnce(GetParam(), home, scratch.home(), [&] {
      return allSetAside() && fs::exists(home / "Documents" / "DataController.archive");
    });
    EXPECT_FALSE(result.timedOut) << "the launch stopped at a journal's name: " << result.stoppedBecause;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(place.suffix) + ": " + place.kind);
      EXPECT_EQ(fs::symlink_status(app.string() + place.suffix + ".not-a-file").type(), place.keptAs);
    }
    // A pipe left at a journal's name would stop this test's own look at app.db below.
    if (!allSetAside()) continue;
    EXPECT_FALSE(fs::exists(app.string() + ".not-a-database"));
    EXPECT_FALSE(fs::exists(outside.parent_path() / "nowhere"));
    EXPECT_EQ(contentOf(outside), "outside");
    // Migrated where it lay, and written to afterwards.
    kestroval::Database db(app.string());
    ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadWrite));
    EXPECT_TRUE(db.executeUpdate("INSERT INTO kestroval_note VALUES (105, 1, '1', 'Kept note', 100)"))
        << db.lastErrorMessage();
    EXPECT_EQ(countOf(db, "SELECT version FROM schema_info"), 9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, OddJournalPlacesLaunch,
    ::testing::Values(LaunchForm{"Phone", {}, nullptr, false}, LaunchForm{"Tablet", {"--tablet"}, nullptr, false},
                      LaunchForm{"TabletWindow", {"--tablet"}, nullptr, true},
                      LaunchForm{"TabletSingleGuide", {"--tablet"}, "single", false}),
    [](const ::testing::TestParamInfo<LaunchForm>& info) { return std::string(info.param.name); });

// Another program committing to app.db as the application launches: read as it lies, the file is
// half-written and looks damaged. The writer stays held mid-commit until a read-only reader waits for its
// lock, so only a launch that judges the file again under SQLite's own lock sees it whole: nothing is set
// aside, the person is told nothing, and every note is there, written whole.
TEST_P(DamagedAppDatabaseJourney, AFileAnotherProgramIsWritingAsTheApplicationLaunchesIsKeptWhole) {
  ComposedApplication app(GetParam());
  writeFileOfVersionEight(appDatabase(app));
  {
    kestroval::Database db(appDatabase(app).string());
    ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadWrite));
    ASSERT_TRUE(db.beginTransaction());
    for (int id = 1; id <= 600; ++id) {
      ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_note VALUES (105, 1, ?, ?, 100)",
                                   {std::to_string(id), std::string(300, 'n')}));
    }
    ASSERT_TRUE(db.commit());
  }
  {
    support::HeldSQLiteWriter writer(appDatabase(app));
    ASSERT_TRUE(writer.startAndHold(
        "BEGIN; UPDATE kestroval_note SET content = content || printf('%.200c', 'x') WHERE guide_id = 105;"
        "DELETE FROM kestroval_note WHERE guide_id = 105 AND CAST(object_id AS INTEGER) % 3 = 0; COMMIT;",
        3));
    writer.releaseWhenAReaderWaitsForItsLock();
    app.launch();
    EXPECT_TRUE(writer.releasedByAReaderWaitingForItsLock()) << "the launch did not judge the file under its lock";
    EXPECT_TRUE(writer.releaseAndFinish());
  }
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
  EXPECT_FALSE(fs::exists(appDatabase(app).string() + ".not-a-database"));
  kestroval::Database db(appDatabase(app).string());
  ASSERT_TRUE(db.open(kestroval::Database::OpenMode::ReadWrite));
  EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM kestroval_note WHERE guide_id = 105 AND length(content) = 500"), 400);
  EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM kestroval_note WHERE guide_id = 105"), 400);
  EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM kestroval_note WHERE guide_id <> 105"), 2);
  EXPECT_TRUE(db.executeUpdate("INSERT INTO kestroval_note VALUES (105, 1, '601', 'After', 100)"))
      << db.lastErrorMessage();
}

// Another program holding app.db's lock past every wait of the launch: the file is no damage and is left
// as it is, and the person is told that another program is using it, not that it cannot be made.
TEST_P(DamagedAppDatabaseJourney, AFileAnotherProgramHoldsPastTheWaitIsLeftAndSaidToBeInUse) {
  ComposedApplication app(GetParam());
  writeFileOfVersionEight(appDatabase(app));
  const std::string before = contentOf(appDatabase(app));
  {
    support::ForeignSQLiteLock holder(appDatabase(app));
    ASSERT_TRUE(holder.held());
    app.launch();
  }
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Personal Data Not Kept");
  EXPECT_NE(alert->message().find("Another program is using the file"), std::string::npos) << alert->message();
  EXPECT_FALSE(fs::exists(appDatabase(app).string() + ".not-a-database"));
  EXPECT_EQ(contentOf(appDatabase(app)), before);
}

// The sessions of the schedule on view; none while no schedule is.
std::vector<std::string> sessionsOnView(const ComposedApplication& app) {
  std::vector<std::string> sessions;
  auto schedule = support::shownScreenIn<kestroval::ScheduleViewController>(app.window());
  if (!schedule) return sessions;
  for (const auto& path : schedule->tableView()->indexPathsForVisibleRows()) {
    if (auto event = schedule->eventAtIndexPath(path)) sessions.push_back(event->title());
  }
  return sessions;
}

// Another program holding app.db's lock for the whole run: the launch waits for it once and tells the
// person, and nothing of the run waits for it again. The guide and its schedule show the festival's
// sessions as they would with no personal data at all, and the quit ends without a wait.
TEST_P(DamagedAppDatabaseJourney, AFileHeldForTheWholeRunIsWaitedForOnceAndTheGuideShowsItsSessions) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;  // outlives the application, so that its quit meets it
  int waitsBeforeTheQuit = 0;
  std::string heldFile;
  {
    ComposedApplication app(GetParam());
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    writeFileOfVersionEight(appDatabase(app));
    heldFile = appDatabase(app).string();
    holder = std::make_unique<support::ForeignSQLiteLock>(appDatabase(app));
    ASSERT_TRUE(holder->held());
    const int waitsBefore = kestroval::Database::lockWaitsBegunOn(heldFile);
    app.launch();
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message().find("Another program is using the file"), std::string::npos) << alert->message();
    EXPECT_EQ(kestroval::Database::lockWaitsBegunOn(heldFile) - waitsBefore, 1) << "the launch did not wait for app.db once";
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();

    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
        << app.textsForMessage();
    ASSERT_TRUE(app.openLink("kestroval://guide/101/schedule"));
    ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
    EXPECT_TRUE(app.waitUntil([&] { return !sessionsOnView(app).empty(); })) << app.textsForMessage();
    EXPECT_FALSE(app.shows("No events here yet")) << app.textsForMessage();
    EXPECT_EQ(kestroval::Database::lockWaitsBegunOn(heldFile) - waitsBefore, 1) << "the run waited for app.db again";
    waitsBeforeTheQuit = kestroval::Database::lockWaitsBegunOn(heldFile);
  }
  EXPECT_EQ(kestroval::Database::lockWaitsBegunOn(heldFile), waitsBeforeTheQuit) << "the quit waited for app.db";
}

INSTANTIATE_TEST_SUITE_P(Devices, DamagedAppDatabaseJourney, ::testing::Values(Device::Phone, Device::Tablet),
                         [](const ::testing::TestParamInfo<Device>& info) { return deviceName(info.param); });

}  // namespace
