#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/AppDatabaseAtVersionEight.h"
#include "data/AppDatabaseMigrations.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/NeighbourServices.h"
#include "data/AppDatabaseFixture.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/GuideBuilder.h"

namespace kestroval::testing {
namespace {

class AppDatabaseMigrationTest : public AppDatabaseFixture {};

TEST_F(AppDatabaseMigrationTest, FreshInstallEndsAtVersionNineWithEveryTableEmpty) {
  prepare();
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
  for (const char* table :
       {"kestroval_user", "kestroval_connection", "kestroval_card", "kestroval_account", "kestroval_todo_list",
        "kestroval_todo_list_detail", "kestroval_todo_item", "kestroval_todo_item_content", "kestroval_todo_item_rank",
        "kestroval_tolvane_schedule_item", "kestroval_note", "kestroval_event_connection", "kestroval_message"}) {
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + table + "'"), 1) << table;
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  // The columns added by later steps are there.
  EXPECT_TRUE(execute("SELECT google FROM kestroval_card"));
  EXPECT_TRUE(execute("SELECT status FROM kestroval_tolvane_schedule_item"));
  EXPECT_TRUE(execute("SELECT guide_id FROM kestroval_event_connection"));
}

TEST_F(AppDatabaseMigrationTest, AnExistingFileIsNotReplacedByTheSeed) {
  prepare();
  ASSERT_TRUE(execute("INSERT INTO kestroval_message (id, inbox_id, has_read) VALUES (1, 2, 0)"));
  prepare();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 1);
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
}

// The application's folders in the home and the user's files in them are readable by nobody else: folders
// 0700 and files 0600, also where an earlier run left them open to others. The home folder itself was
// there before the launch and keeps the mode its owner gave it.
TEST_F(AppDatabaseMigrationTest, TheHomeAndTheUsersFilesAreTheUsersAlone) {
  namespace fs = std::filesystem;
  const fs::path home = platform::Sandbox::home();
  const std::vector<fs::path> folders = {home / "Documents", home / "Library", home / "Library" / "Caches",
                                         home / "tmp"};
  prepare();
  fs::permissions(home, fs::perms(0755));
  for (const auto& folder : folders) fs::permissions(folder, fs::perms(0755));
  fs::permissions(sql().appSQLPath(), fs::perms(0644));

  platform::Sandbox::setHome(home);  // the next launch
  prepare();
  platform::UserDefaults::standardUserDefaults().setIntegerForKey(5, "anyKey");
  ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
  const fs::path archive = platform::Sandbox::documents() / "archive";
  ASSERT_TRUE(platform::KeyedArchive::archiveRootObjectToFile(nlohmann::json{{"a", 1}}, archive));

  auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  for (const auto& folder : folders) EXPECT_EQ(mode(folder), fs::perms(0700)) << folder;
  EXPECT_EQ(mode(home), fs::perms(0755));
  for (const fs::path& file : {fs::path(sql().appSQLPath()), platform::UserDefaults::standardFilePath(), archive})
    EXPECT_EQ(mode(file), fs::perms(0600)) << file;
}

TEST_F(AppDatabaseMigrationTest, WithoutTheSeedResourceNothingRuns) {
  const auto resources = platform::Sandbox::resources();
  platform::Sandbox::setResources(sandbox.home() / "no-resources");
  EXPECT_FALSE(AppDatabase::prepare(LegacyData{}));
  EXPECT_FALSE(std::filesystem::exists(sql().appSQLPath()));
  platform::Sandbox::setResources(resources);
}

// A step that only records that it ran.
class Probe : public SchemaMigration {
 public:
  explicit Probe(std::vector<int>& ran, int number) : ran_(ran), number_(number) {}
  void up() override { ran_.push_back(number_); }

 private:
  std::vector<int>& ran_;
  int number_;
};

TEST_F(AppDatabaseMigrationTest, AFileAtVersionFiveRunsOnlyTheLastThreeSteps) {
  ASSERT_TRUE(AppDatabase::extractSeedIfMissing());
  ASSERT_TRUE(execute("CREATE TABLE schema_info (version INTEGER unique default 0)"));
  ASSERT_TRUE(execute("INSERT INTO schema_info (version) VALUES (5)"));
  std::vector<int> ran;
  SchemaMigrations list;
  for (int i = 1; i <= 8; ++i) list.push_back(std::make_unique<Probe>(ran, i));
  ASSERT_TRUE(SchemaMigrationManager::executeForDatabasePathWithMigrations(sql().appSQLPath(), std::move(list)));
  EXPECT_EQ(ran, (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 8);
}

TEST_F(AppDatabaseMigrationTest, GoogleAndStatusColumnsAreFilledOnExistingRows) {
  // A file of an older version that already holds a card and a my-schedule item.
  ASSERT_TRUE(AppDatabase::extractSeedIfMissing());
  {
    auto runner = SchemaMigrationManager::createWithDatabasePath(sql().appSQLPath());
    SchemaMigrations five = applicationMigrations();
    five.resize(5);
    runner->setMigrations(std::move(five));
    runner->executeMigrations();
  }
  ASSERT_TRUE(execute("INSERT INTO kestroval_card (guid, user_id) VALUES ('c', 'u')"));
  ASSERT_TRUE(execute("INSERT INTO kestroval_tolvane_schedule_item (id, guide_id) VALUES (4, 1)"));
  prepare();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_card WHERE google = '{}'"), 1);
  EXPECT_EQ(scalar("SELECT status FROM kestroval_tolvane_schedule_item WHERE id = 4"), 1);
}

// An app.db as the application wrote it at schema version 8 (two guides' my-schedule items, messages,
// notes, a to-do list, the user and a connection, a cached attending connection) opens with every row
// kept, and the same event and message ids of another guide can then be stored beside them.
TEST_F(AppDatabaseMigrationTest, AFileOfVersionEightKeepsEveryRowAndTakesAnotherGuidesRowsOfTheSameIds) {
  {
    Database db(sql().appSQLPath());
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
    ASSERT_TRUE(db.executeStatements(kAppDatabaseAtVersionEight));
  }
  ASSERT_EQ(scalar("SELECT version FROM schema_info"), 8);
  prepare();
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
  const std::pair<const char*, int> kept[] = {
      {"kestroval_tolvane_schedule_item", 3}, {"kestroval_message", 4}, {"kestroval_note", 2},
      {"kestroval_todo_list", 1},             {"kestroval_todo_item", 1}, {"kestroval_user", 1},
      {"kestroval_connection", 1}};
  for (const auto& [table, rows] : kept) EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), rows) << table;
  EXPECT_EQ(scalar("SELECT prior FROM kestroval_tolvane_schedule_item WHERE id = 1 AND guide_id = 103 AND status = 1 "
                   "AND product_identifier = 'summit-kyoto' AND NOT hidden"),
            3600000);
  EXPECT_EQ(scalar("SELECT hidden FROM kestroval_tolvane_schedule_item WHERE id = 7 AND guide_id = 101"), 1);
  EXPECT_EQ(scalar("SELECT has_read FROM kestroval_message WHERE id = 10102 AND guide_id = 101 AND inbox_id = 1"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message WHERE has_read = 0"), 3);
  // The cached attending connections named no guide: they are refetched with the next attendance figures.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_event_connection"), 0);
  EXPECT_TRUE(execute("SELECT guide_id FROM kestroval_event_connection"));

  // Harbour's event 1 and a message 10301 of Harbour now sit beside Kyoto's.
  auto harbour = KTMyScheduleItem::initWithInfo(
      {{"event_id", 1}, {"guide_id", 101}, {"product_identifier", "harbourfest"}, {"prior", 0}, {"status", 1}});
  ASSERT_TRUE(harbour->saveFromClient());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item WHERE id = 1"), 2);
  EXPECT_EQ(scalar("SELECT prior FROM kestroval_tolvane_schedule_item WHERE id = 1 AND guide_id = 103"), 3600000);
  EXPECT_TRUE(execute("INSERT INTO kestroval_message (id, guide_id, inbox_id, has_read) VALUES (10301, 101, 1, 0)"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message WHERE id = 10301"), 2);
}

// The guide-keyed step copies two tables; when a copy fails (here the message table of an earlier
// prepared file lacks a column the copy names) the whole step is undone: the file stays at version 8 with
// every row in its old tables, and once the cause is gone the next launch completes the step.
TEST_F(AppDatabaseMigrationTest, AStepWhoseCopyFailsLeavesVersionEightAndEveryRowAndRunsAgainNextLaunch) {
  {
    Database db(sql().appSQLPath());
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
    ASSERT_TRUE(db.executeStatements(kAppDatabaseAtVersionEight));
    ASSERT_TRUE(db.executeStatements(
        "DROP INDEX kestroval_message_inbox; DROP INDEX kestroval_message_guide;"
        "ALTER TABLE kestroval_message RENAME TO old_message;"
        "CREATE TABLE kestroval_message (id INTEGER PRIMARY KEY NOT NULL, title TEXT, text TEXT, "
        "has_read INTEGER DEFAULT 0, guide_id INTEGER, inbox_id INTEGER, post_date TEXT);"
        "INSERT INTO kestroval_message SELECT id, title, text, has_read, guide_id, inbox_id, post_date FROM old_message;"
        "DROP TABLE old_message;"));
  }
  // Version, my-schedule rows, messages, and whether the my-schedule table is keyed by its guide yet.
  auto state = [this] {
    return std::vector<int64_t>{
        scalar("SELECT version FROM schema_info"), scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"),
        scalar("SELECT COUNT(*) FROM kestroval_message WHERE guide_id IN (101, 103)"),
        scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'kestroval_tolvane_schedule_item' AND "
               "sql LIKE '%PRIMARY KEY (id, guide_id)%'")};
  };
  prepare();
  // The schedule table's copy had succeeded before the message copy failed: it is undone too.
  EXPECT_EQ(state(), (std::vector<int64_t>{8, 3, 4, 0}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_keyed'"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_event_connection"), 1);

  ASSERT_TRUE(execute("ALTER TABLE kestroval_message ADD COLUMN author_name TEXT"));
  prepare();
  EXPECT_EQ(state(), (std::vector<int64_t>{9, 3, 4, 1}));
}

// A table the file lost is made again at the next launch, empty and in its current form, with the other
// tables' rows as they were; the message table of a version-8 file is made by the guide-keyed step.
TEST_F(AppDatabaseMigrationTest, ALostTableIsMadeAgainWithNothingElseLost) {
  struct Case {
    const char* name;
    bool atVersionEight;
    const char* lost;
  };
  for (const auto& c : {Case{"messages at version 8", true, "kestroval_message"},
                        Case{"messages at version 9", false, "kestroval_message"},
                        Case{"notes at version 9", false, "kestroval_note"},
                        Case{"cards at version 9", false, "kestroval_card"},
                        Case{"attending connections at version 9", false, "kestroval_event_connection"}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(sql().appSQLPath());
    {
      Database db(sql().appSQLPath());
      ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
      ASSERT_TRUE(db.executeStatements(kAppDatabaseAtVersionEight));
    }
    if (!c.atVersionEight) prepare();
    ASSERT_TRUE(execute(std::string("DROP TABLE ") + c.lost));
    prepare();
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + c.lost), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_user"), 1);
    if (std::string(c.lost) != "kestroval_note") {
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_note"), 2);
    }
    if (std::string(c.lost) != "kestroval_message") {
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 4);
    }
  }
  // Each made again takes what the application stores in it.
  EXPECT_TRUE(execute("INSERT INTO kestroval_event_connection (event_id, user_id, guide_id) VALUES (1, 'u2', 101)"));
  EXPECT_TRUE(execute("INSERT INTO kestroval_message (id, guide_id, inbox_id, has_read) VALUES (1, 101, 1, 0)"));
  EXPECT_TRUE(execute("INSERT INTO kestroval_card (guid, user_id, google) VALUES ('g', 'u1', '{}')"));
}

// An empty app.db is an empty database to SQLite: it is migrated, and the message table that the prepared
// file would have carried is made too.
TEST_F(AppDatabaseMigrationTest, AnEmptyFileIsMigratedWithEveryTable) {
  std::filesystem::create_directories(std::filesystem::path(sql().appSQLPath()).parent_path());
  std::ofstream(sql().appSQLPath()).close();
  prepare();
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
  EXPECT_TRUE(execute("INSERT INTO kestroval_message (id, guide_id, inbox_id, has_read) VALUES (1, 101, 1, 0)"));
  EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
}

// A file at app.db's place that is not a database is moved aside under a name of its own (with a journal
// beside it, which must not be played into the fresh file), and the prepared file takes its place.
TEST_F(AppDatabaseMigrationTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshOneMade) {
  namespace fs = std::filesystem;
  const fs::path app = sql().appSQLPath();
  fs::create_directories(app.parent_path());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    std::ofstream(app) << "round " << round << ": no database";
    std::ofstream(app.string() + "-journal") << "journal " << round;
    prepare();
    const fs::path aside = app.string() + (round == 1 ? ".not-a-database" : ".not-a-database-2");
    EXPECT_EQ(AppDatabase::keptAsideFile(), aside);
    std::ifstream kept(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "round " + std::to_string(round) + ": no database");
    EXPECT_TRUE(fs::exists(aside.string() + "-journal"));
    EXPECT_FALSE(fs::exists(app.string() + "-journal"));
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
    EXPECT_TRUE(execute("INSERT INTO kestroval_message (id, guide_id, inbox_id, has_read) VALUES (1, 101, 1, 0)"));
    // The next launch finds the fresh file and keeps nothing aside.
    prepare();
    EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
  }
}

class LegacyDataMigrationTest : public AppDatabaseMigrationTest {
 protected:
  void installGuide(int id, const std::string& pid, const std::string& name) {
    guides[id] = InstalledGuide{id, name, pid};
    auto builder = support::GuideBuilder::inDocuments(pid);
    builder.guide({.id = id, .productIdentifier = pid, .name = name})
        .event({.id = 10, .name = "Opening"})
        .event({.id = 11, .name = "Closing"})
        .event({.id = 12, .name = "Party"})
        .poi({.id = 5, .name = "Booth 5"});
    builder.write();
  }
};

TEST_F(LegacyDataMigrationTest, RemindersBecomeItemsWithLeadTimesInMillisecondsAndStatusOne) {
  installGuide(3, "expo", "Expo");
  LegacyData legacy;
  legacy.attendanceManager = {{"alertData",
                               {{"3", {{"10", 15}, {"11", -1}, {"12", 40000}, {"99", 5}}},  // 99 is not in the guide
                                {"8", {{"10", 30}}}}}};  // guide 8 is not installed
  prepare(std::move(legacy));

  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 3);
  struct Case {
    int eventId;
    int64_t prior;
  };
  // 40000 minutes do not fit the item's 32-bit lead time: the longest one is kept rather than a wrapped one.
  for (const Case& c : {Case{10, 900000}, Case{11, 0}, Case{12, INT32_MAX}}) {
    EXPECT_EQ(scalar("SELECT prior FROM kestroval_tolvane_schedule_item WHERE id = ?", {c.eventId}), c.prior) << c.eventId;
    // Copied before the status column existed, and still there with status 1 at the end.
    EXPECT_EQ(scalar("SELECT status FROM kestroval_tolvane_schedule_item WHERE id = ?", {c.eventId}), 1) << c.eventId;
    EXPECT_EQ(scalar("SELECT guide_id FROM kestroval_tolvane_schedule_item WHERE id = ?", {c.eventId}), 3);
  }
  auto items = sql().getMyScheduleItemsForGuideID(3);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->productIdentifier, "expo");
  EXPECT_EQ(items[0]->edited, 1800000000000);
  // Each copied item is a local change the next up-sync sends: distinct counters above 0.
  EXPECT_NE(items[0]->received, items[1]->received);
  EXPECT_EQ(sql().getMyScheduleItemsModifiedSince(0).size(), 3u);
}

TEST_F(LegacyDataMigrationTest, CopiesAskForAnUpSyncOnlyWhenAUserIsSignedIn) {
  struct Case {
    const char* name;
    std::function<bool()> doesUserExist;
    int expectedSyncs;
  };
  const Case cases[] = {
      {"signed in", [] { return true; }, 1},
      {"signed out", [] { return false; }, 0},
      {"no session yet", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempSandbox home;  // a fresh app.db, so that both copies run again
    NeighbourServices::shared().doesUserExist = c.doesUserExist;
    int todoSyncs = 0;
    int myScheduleSyncs = 0;
    NeighbourServices::shared().syncUpTodos = [&] { ++todoSyncs; };
    NeighbourServices::shared().syncUpMyScheduleItems = [&] { ++myScheduleSyncs; };
    // The launch's own form, which reaches the sync managers through the shell's slots.
    ASSERT_TRUE(AppDatabase::prepare());
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
    EXPECT_EQ(todoSyncs, c.expectedSyncs);
    EXPECT_EQ(myScheduleSyncs, c.expectedSyncs);
  }
  NeighbourServices::shared() = {};
}

TEST_F(LegacyDataMigrationTest, TasksOfAnInstalledGuideBecomeItsListWithTheTaskIdAsRank) {
  installGuide(3, "expo", "Expo");
  LegacyData legacy;
  legacy.taskManager = {
      {"taskData",
       {{"3",
         {{"41", {{"id", 41}, {"name", "Visit booth"}, {"state", 1}, {"description", "dropped"},
                  {"attachment", {{"type", "poi"}, {"itemId", 5}, {"displayText", "Booth"}}}}},
          {"42", {{"id", 42}, {"name", "Call home"}, {"state", 0}}}}},
        {"8", {{"1", {{"id", 1}, {"name", "Lost guide"}}}}}}}};
  prepare(std::move(legacy));

  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_list"), 1);
  auto list = sql().getTodoListWithID("3");
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->detailObject());
  EXPECT_EQ(list->detailObject()->title, "Expo");
  ASSERT_EQ(list->todoItems().size(), 2u);
  const auto& visit = list->todoItems()[0];
  EXPECT_EQ(visit->rank(), 41);
  EXPECT_EQ(visit->title(), "Visit booth");
  EXPECT_TRUE(visit->isCompleted());
  EXPECT_EQ(visit->attachmentURL(), "kestroval://guide/3/poi/?id=5");
  EXPECT_EQ(visit->attachmentName(), "Booth 5");
  const auto& call = list->todoItems()[1];
  EXPECT_EQ(call->rank(), 42);
  EXPECT_FALSE(call->isCompleted());
  EXPECT_EQ(call->attachmentURL(), std::nullopt);
  // The copy points the data layer at no guide.
  EXPECT_EQ(sql().sqlPath(), "");
}

}  // namespace
}  // namespace kestroval::testing
