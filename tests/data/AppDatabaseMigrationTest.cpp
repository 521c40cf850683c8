#include <nlohmann/json.hpp>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/AppDatabaseAtVersionEight.h"
#include "data/AppDatabaseMigrations.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/NeighbourServices.h"
#include "data/AppDatabaseFixture.h"
#include "data/PageCorruption.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "support/ChildWait.h"
#include "support/GuideBuilder.h"
#include "support/HeldSQLiteWriter.h"

namespace kestroval::testing {
namespace {

class AppDatabaseMigrationTest : public AppDatabaseFixture {};

// Writes an application database of schema version 8 at path (which need not be app.db's place).
void writeFileOfVersionEight(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  Database db(path.string());
  ASSERT_TRUE(db.open(Database::OpenMode::ReadWriteCreate));
  ASSERT_TRUE(db.executeStatements(kAppDatabaseAtVersionEight));
}

// A message table of an earlier prepared file, without the author column that the guide-keyed step copies:
// that step cannot complete on it and the file stays at version 8.
constexpr const char* kMessageTableWithoutAuthor =
    "DROP INDEX kestroval_message_inbox; DROP INDEX kestroval_message_guide;"
    "ALTER TABLE kestroval_message RENAME TO old_message;"
    "CREATE TABLE kestroval_message (id INTEGER PRIMARY KEY NOT NULL, title TEXT, text TEXT, "
    "has_read INTEGER DEFAULT 0, guide_id INTEGER, inbox_id INTEGER, post_date TEXT);"
    "INSERT INTO kestroval_message SELECT id, title, text, has_read, guide_id, inbox_id, post_date FROM old_message;"
    "DROP TABLE old_message;";

// Messages 1 to count of guide 101 with long texts, so that the table fills many pages.
void addLongMessages(Database& db, int count, size_t length) {
  for (int id = 1; id <= count; ++id) {
    ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_message (id, text, guide_id) VALUES (?, ?, 101)",
                                 {id, std::string(length, 'm')}));
  }
}

// Several statements of schema text on the file at path.
bool runStatements(const std::string& path, const std::string& statements) {
  Database db(path);
  return db.open(Database::OpenMode::ReadWrite) && db.executeStatements(statements);
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool loggedLineContaining(const std::string& text) {
  const auto lines = platform::Log::breadcrumbs();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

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
  EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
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
    ASSERT_TRUE(db.executeStatements(kMessageTableWithoutAuthor));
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
// tables' rows as they were; the message table of a version-8 file is made by the guide-keyed step. A file
// held at version 8 by a step that cannot complete gets its lost table back too.
TEST_F(AppDatabaseMigrationTest, ALostTableIsMadeAgainWithNothingElseLost) {
  struct Case {
    const char* name;
    bool atVersionEight;
    const char* lost;
    bool heldAtVersionEight = false;
  };
  for (const auto& c : {Case{"notes of a file held at version 8", true, "kestroval_note", true},
                        Case{"cards of a file held at version 8", true, "kestroval_card", true},
                        Case{"messages at version 8", true, "kestroval_message"},
                        Case{"messages at version 9", false, "kestroval_message"},
                        Case{"notes at version 9", false, "kestroval_note"},
                        Case{"cards at version 9", false, "kestroval_card"},
                        Case{"attending connections at version 9", false, "kestroval_event_connection"}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(sql().appSQLPath());
    writeFileOfVersionEight(sql().appSQLPath());
    if (c.heldAtVersionEight) {
      ASSERT_TRUE(runStatements(sql().appSQLPath(), kMessageTableWithoutAuthor));
    }
    if (!c.atVersionEight) prepare();
    ASSERT_TRUE(execute(std::string("DROP TABLE ") + c.lost));
    prepare();
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), c.heldAtVersionEight ? 8 : 9);
    // Counting the rows of a missing table answers 0 too: the table must be there.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {c.lost}), 1);
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + c.lost), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_user"), 1);
    if (std::string(c.lost) != "kestroval_note") {
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_note"), 2);
    }
    if (std::string(c.lost) != "kestroval_message") {
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 4);
    }
    if (std::string(c.lost) == "kestroval_note") {
      EXPECT_TRUE(execute("INSERT INTO kestroval_note VALUES (101, 1, '2', 'New note', 300)"));
    }
    if (std::string(c.lost) == "kestroval_card") {
      EXPECT_TRUE(execute("INSERT INTO kestroval_card (guid, user_id, google) VALUES ('g', 'u1', '{}')"));
    }
  }
  // Each made again in the last file takes what the application stores in it.
  EXPECT_TRUE(execute("INSERT INTO kestroval_event_connection (event_id, user_id, guide_id) VALUES (1, 'u2', 101)"));
  EXPECT_TRUE(execute("INSERT INTO kestroval_message (id, guide_id, inbox_id, has_read) VALUES (1, 101, 1, 0)"));
}

// A message table of an earlier form had no key, and may hold one guide's message twice (or one without an
// id), which the guide-keyed table cannot take: the step keeps the newest row of each key, says so in the
// log, and completes, instead of being undone at every launch.
TEST_F(AppDatabaseMigrationTest, AKeylessMessageTableHoldingAKeyTwiceKeepsTheNewestRowAndCompletes) {
  writeFileOfVersionEight(sql().appSQLPath());
  ASSERT_TRUE(runStatements(sql().appSQLPath(),
      "DROP INDEX kestroval_message_inbox; DROP INDEX kestroval_message_guide;"
      "ALTER TABLE kestroval_message RENAME TO old_message;"
      "CREATE TABLE kestroval_message (id INTEGER, title TEXT, text TEXT, has_read INTEGER DEFAULT 0, "
      "guide_id INTEGER, inbox_id INTEGER, post_date TEXT, author_name TEXT);"
      "INSERT INTO kestroval_message SELECT * FROM old_message ORDER BY id;"
      "DROP TABLE old_message;"
      "INSERT INTO kestroval_message (id, title, guide_id, inbox_id) VALUES (10101, 'Welcome, again', 101, 1);"
      "INSERT INTO kestroval_message (id, title, guide_id, inbox_id) VALUES (10301, 'Kyoto, again', 103, 1);"
      "INSERT INTO kestroval_message (id, title, guide_id, inbox_id) VALUES (NULL, 'No id', 101, 1);"));
  platform::Log::clear();
  prepare();
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 4);
  auto title = [this](int id, int guide) {
    std::string text;
    Database db(sql().appSQLPath());
    EXPECT_TRUE(db.open(Database::OpenMode::ReadOnly));
    EXPECT_TRUE(db.forFirstRow("SELECT title FROM kestroval_message WHERE id = ? AND guide_id = ?", {id, guide},
                               [&](const ResultSet& rows) { text = rows.stringForColumnIndex(0).value_or(""); }));
    return text;
  };
  EXPECT_EQ(title(10101, 101), "Welcome, again");
  EXPECT_EQ(title(10301, 103), "Kyoto, again");
  EXPECT_EQ(title(10102, 101), "Lunch is served");
  EXPECT_TRUE(loggedLineContaining("kestroval_message: 3 rows repeated a key or had no id"));
  // The rest of the step is done too, and the next launch finds nothing to do.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'kestroval_message_guide_inbox'"), 1);
  platform::Log::clear();
  prepare();
  EXPECT_FALSE(loggedLineContaining("repeated a key"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 4);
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

// What stands at app.db's place and cannot be used is judged by reading it as SQLite does, not by its
// first bytes: a valid header over a damaged body, a file cut short, a page damaged deep inside, a
// folder, and a link or a second name of a file outside the home. Each is kept aside as it is (a link as
// the link: what it points at is never opened, migrated or given another mode), and a fresh file at the
// current version takes its place; the next launch keeps nothing aside.
TEST_F(AppDatabaseMigrationTest, APlaceThatCannotBeUsedIsKeptAsideAndAFreshOneMade) {
  namespace fs = std::filesystem;
  const fs::path outside = sandbox.home() / "outside" / "notes.db";
  struct Case {
    const char* name;
    std::function<void(const fs::path& app)> make;
    fs::file_type keptAs;
    bool pointsOutside = false;
  };
  const Case cases[] = {
      {"a valid header over 4 KB of random bytes",
       [](const fs::path& app) {
         std::ofstream out(app, std::ios::binary);
         out.write("SQLite format 3", 16);
         std::mt19937 random(79);
         for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(random() & 0xff));
       },
       fs::file_type::regular},
      {"a file of version 8 cut to 2 KB",
       [](const fs::path& app) {
         writeFileOfVersionEight(app);
         fs::resize_file(app, 2048);
       },
       fs::file_type::regular},
      {"a file of version 8 with a page damaged deep inside",
       [](const fs::path& app) {
         writeFileOfVersionEight(app);
         {
           Database db(app.string());
           ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
           addLongMessages(db, 300, 200);
         }
         testing_support::corruptMiddleLeafPage(app.string(), "kestroval_message");
       },
       fs::file_type::regular},
      {"a folder",
       [](const fs::path& app) {
         fs::create_directories(app);
         std::ofstream(app / "inside.txt") << "kept";
       },
       fs::file_type::directory},
      {"a link to a file of version 8 outside the home",
       [&](const fs::path& app) { fs::create_symlink(outside, app); }, fs::file_type::symlink, true},
      {"a second name of a file of version 8 outside the home",
       [&](const fs::path& app) { fs::create_hard_link(outside, app); }, fs::file_type::regular, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempSandbox home;  // the launch's home; the outside file stays in the fixture's
    fs::remove(outside);
    writeFileOfVersionEight(outside);
    fs::permissions(outside, fs::perms(0644));
    const std::string outsideBefore = contentOf(outside);
    const fs::path app = sql().appSQLPath();
    fs::create_directories(app.parent_path());
    c.make(app);
    const std::string before = fs::is_regular_file(app) ? contentOf(app) : "";

    prepare();
    const fs::path aside = app.string() + ".not-a-database";
    EXPECT_EQ(AppDatabase::keptAsideFile(), aside);
    EXPECT_EQ(fs::symlink_status(aside).type(), c.keptAs);
    if (c.keptAs == fs::file_type::directory) {
      EXPECT_EQ(contentOf(aside / "inside.txt"), "kept");
    } else {
      EXPECT_EQ(contentOf(aside), before);
    }
    EXPECT_EQ(fs::symlink_status(app).type(), fs::file_type::regular);
    EXPECT_EQ(fs::hard_link_count(app), 1u);
    EXPECT_EQ(fs::status(app).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
    EXPECT_TRUE(execute("INSERT INTO kestroval_note VALUES (101, 1, '1', 'Fresh note', 100)"));
    // What lies outside the home is as it was: not migrated, not written, its mode kept.
    EXPECT_EQ(contentOf(outside), outsideBefore);
    EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all, fs::perms(0644));

    prepare();
    EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_note"), 1);
  }
}

// A launch that ended inside a write leaves pages half-changed beside the journal that undoes them: read as
// it lies, such a file looks damaged. It is read again as a launch would, the journal is played back, and
// the file is kept with every row it held before that write.
TEST_F(AppDatabaseMigrationTest, AFileLeftInsideAnInterruptedWriteIsRolledBackNotKeptAside) {
  namespace fs = std::filesystem;
  const fs::path source = sandbox.home() / "writing" / "app.db";
  writeFileOfVersionEight(source);
  Database writer(source.string());
  ASSERT_TRUE(writer.open(Database::OpenMode::ReadWrite));
  addLongMessages(writer, 400, 300);
  // A cache of two pages makes the write spill changed pages into the file before it commits.
  ASSERT_TRUE(writer.executeUpdate("PRAGMA cache_size = 2"));
  ASSERT_TRUE(writer.beginTransaction());
  ASSERT_TRUE(writer.executeUpdate("UPDATE kestroval_message SET text = text || ?", {std::string(80, 'x')}));
  ASSERT_TRUE(writer.executeUpdate("DELETE FROM kestroval_message WHERE id % 3 = 0"));
  const fs::path app = sql().appSQLPath();
  fs::create_directories(app.parent_path());
  fs::copy_file(source, app);
  fs::copy_file(source.string() + "-journal", app.string() + "-journal");
  ASSERT_TRUE(writer.rollback());

  prepare();
  EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
  EXPECT_FALSE(fs::exists(app.string() + ".not-a-database"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 404);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message WHERE text LIKE '%x'"), 0);
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 9);
}

// Whether the file, read as it lies on disk without any lock or journal, holds a sound database.
bool readsSoundAsItLies(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const std::string uri = "file:" + file.string() + "?immutable=1";
  bool sound = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
  sqlite3_stmt* check = nullptr;
  sound = sound && sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
          sqlite3_step(check) == SQLITE_ROW &&
          std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  sqlite3_close_v2(db);
  return sound;
}

// The commit below, held after this many of its page writes, leaves the file reading damaged.
constexpr int kHeldAfterWrite = 3;

// Another program committing to app.db while the launch judges it: read as it lies, the file is half-written
// and looks damaged. The writer is held mid-commit until a read-only reader is refused SQLite's shared lock,
// so the file is kept whole only when the launch judges it again under that lock and waits the writer out; a
// second read that took no lock would meet the half-written file and set it aside.
TEST_F(AppDatabaseMigrationTest, AFileAnotherProgramIsWritingIsJudgedUnderItsLockAndKept) {
  namespace fs = std::filesystem;
  prepare();
  const fs::path app = sql().appSQLPath();
  {
    Database db(app.string());
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
    ASSERT_TRUE(db.beginTransaction());
    for (int id = 1; id <= 600; ++id) {
      ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_note VALUES (101, 1, ?, ?, 100)",
                                   {std::to_string(id), std::string(300, 'n')}));
    }
    ASSERT_TRUE(db.commit());
  }
  support::HeldSQLiteWriter writer(app);
  ASSERT_TRUE(writer.startAndHold("BEGIN; UPDATE kestroval_note SET content = content || printf('%.200c', 'x');"
                                  "DELETE FROM kestroval_note WHERE CAST(object_id AS INTEGER) % 3 = 0; COMMIT;",
                                  kHeldAfterWrite));
  ASSERT_FALSE(readsSoundAsItLies(app)) << "the writer must be held with the file half-written";
  writer.releaseWhenAReaderWaitsForItsLock();

  prepare();
  EXPECT_TRUE(writer.releasedByAReaderWaitingForItsLock()) << "the file was not read again under its lock";
  EXPECT_TRUE(writer.releaseAndFinish());
  EXPECT_TRUE(AppDatabase::keptAsideFile().empty());
  EXPECT_FALSE(fs::exists(app.string() + ".not-a-database"));
  EXPECT_TRUE(readsSoundAsItLies(app));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_note"), 400);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_note WHERE length(content) = 500"), 400);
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

// The copies read the guide's own database, which no door has looked at yet: a named pipe there stalled the
// read-only open for good. The copy runs in a child that is stopped once it is found blocked on the pipe, so
// that a stall fails this case only; the reminders of that guide are left out and the others copied.
TEST_F(LegacyDataMigrationTest, APipeAtAGuidesDatabaseNeitherStopsTheCopiesNorIsWaitedOn) {
  namespace fs = std::filesystem;
  installGuide(3, "expo", "Expo");
  installGuide(4, "fair", "Fair");
  const fs::path guideDb = platform::Sandbox::documents() / "expo" / "guide.db";
  fs::remove(guideDb);
  ASSERT_EQ(::mkfifo(guideDb.c_str(), 0600), 0);
  LegacyData legacy;
  legacy.attendanceManager = {{"alertData", {{"3", {{"10", 15}}}, {"4", {{"11", 20}}}}}};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(AppDatabase::prepare(std::move(legacy)) ? 0 : 1);
  const support::ChildEnd end = support::waitForChild(child);
  ASSERT_FALSE(end.stopped()) << "the copy waited on the pipe at the guide's database: " << end.stoppedBecause;
  ASSERT_TRUE(end.succeeded());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_tolvane_schedule_item"), 1);
  EXPECT_EQ(scalar("SELECT guide_id FROM kestroval_tolvane_schedule_item"), 4);
  EXPECT_EQ(fs::symlink_status(guideDb).type(), fs::file_type::fifo) << "left for the guide's own door";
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
