// A damaged Documents/app.db never keeps the application from coming up, and what it lost comes back:
// an empty file or one that lost its message table is given the table again and the guide's messages are
// stored as they arrive; a file that is no database is kept aside, the person is told once, and a fresh
// one takes its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST(DamagedAppDatabaseJourney, AFileThatIsNoDatabaseIsKeptAsideAndThePersonIsToldOnce) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide("harbourfest"));
  fs::create_directories(appDatabase(app).parent_path());
  std::ofstream(appDatabase(app)) << "notes and schedule, but not a database";
  app.launch();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), kKeptAsideTitle);
  EXPECT_NE(alert->message().find("app.db.not-a-database"), std::string::npos) << alert->message();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  std::ifstream kept(appDatabase(app).string() + ".not-a-database");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "notes and schedule, but not a database");
  openTheGuideAndWaitForItsMessages(app);

  app.quitAndLaunchAgain();
  EXPECT_FALSE(platform::AlertView::visibleAlertView());
}

}  // namespace
