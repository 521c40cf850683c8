// A damaged Documents/app.db never keeps the application from coming up, and what it lost comes back:
// an empty file or one that lost its message table is given the table again and the guide's messages are
// stored as they arrive; what cannot be used (no database, a damaged one, a folder, a link out of the home)
// is kept aside, the person is told once, and a fresh one takes its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "data/AppDatabaseAtVersionEight.h"
#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "platform/kit/AlertView.h"
#include "support/composed/ComposedApplication.h"

namespace {

namespace fs = std::filesystem;
using support::ComposedApplication;

constexpr const char* kKeptAsideTitle = "Personal Data Started Afresh";

fs::path appDatabase(const ComposedApplication& app) { return app.home() / "Documents" / "app.db"; }

int unreadInFirstInbox() { return kestroval::SQLManager::sharedSQLManager().getUnreadMessageCountForInbox("1"); }

// Opens the Harbour Tech Festival from the installed guides, whose poller fetches its inboxes at once,
// and waits for its messages to be stored.
void openTheGuideAndWaitForItsMessages(ComposedApplication& app) {
  if (app.waitFor("Skip", 1)) {
    ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  }
  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([] { return unreadInFirstInbox() == 4; })) << unreadInFirstInbox();
}

TEST(DamagedAppDatabaseJourney, AnEmptyFileIsMigratedWithItsMessageTableAndMessagesAreStored) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  fs::create_directories(appDatabase(app).parent_path());
  std::ofstream(appDatabase(app)).close();
  ASSERT_EQ(fs::file_size(appDatabase(app)), 0u);
  app.launch();
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
  openTheGuideAndWaitForItsMessages(app);
}

TEST(DamagedAppDatabaseJourney, AFileThatLostItsMessageTableGetsItAgainAndKeepsTheRest) {
  ComposedApplication app;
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

class DamagedAppDatabasePlaceJourney : public ::testing::TestWithParam<UnusablePlace> {};

TEST_P(DamagedAppDatabasePlaceJourney, IsKeptAsideAFreshOneIsUsedAndThePersonIsToldOnce) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  const fs::path outside = app.home().parent_path() / (app.home().filename().string() + "-outside") / "notes.db";
  writeFileOfVersionEight(outside);
  fs::permissions(outside, fs::perms(0644));
  const std::string outsideBefore = contentOf(outside);
  fs::create_directories(appDatabase(app).parent_path());
  GetParam().make(appDatabase(app), outside);
  const std::string before = GetParam().keptAs == fs::file_type::directory ? "" : contentOf(appDatabase(app));

  app.launch();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), kKeptAsideTitle);
  EXPECT_NE(alert->message().find("app.db.not-a-database"), std::string::npos) << alert->message();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  const fs::path kept = appDatabase(app).string() + ".not-a-database";
  EXPECT_EQ(fs::symlink_status(kept).type(), GetParam().keptAs);
  if (GetParam().keptAs != fs::file_type::directory) {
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
    ::testing::Values(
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
                      fs::file_type::symlink}),
    [](const ::testing::TestParamInfo<UnusablePlace>& info) { return std::string(info.param.name); });

// A damaged file that cannot be moved aside (every name for it is taken) leaves nowhere to keep notes,
// schedule and messages: the person is told so at every such launch instead of entering what is not kept.
TEST(DamagedAppDatabaseJourney, ALaunchWithNowhereToKeepPersonalDataSaysSo) {
  ComposedApplication app;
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

}  // namespace
