#include <nlohmann/json.hpp>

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

TEST_F(AppDatabaseMigrationTest, FreshInstallEndsAtVersionEightWithEveryTableEmpty) {
  prepare();
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 8);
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
}

TEST_F(AppDatabaseMigrationTest, AnExistingFileIsNotReplacedByTheSeed) {
  prepare();
  ASSERT_TRUE(execute("INSERT INTO kestroval_message (id, inbox_id, has_read) VALUES (1, 2, 0)"));
  prepare();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 1);
  EXPECT_EQ(scalar("SELECT version FROM schema_info"), 8);
}

// The home and the user's files in it are readable by nobody else: folders 0700 and files 0600, also where
// an earlier run left them open to others.
TEST_F(AppDatabaseMigrationTest, TheHomeAndTheUsersFilesAreTheUsersAlone) {
  namespace fs = std::filesystem;
  const fs::path home = platform::Sandbox::home();
  const std::vector<fs::path> folders = {home, home / "Documents", home / "Library", home / "Library" / "Caches",
                                         home / "tmp"};
  prepare();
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
    EXPECT_EQ(scalar("SELECT version FROM schema_info"), 8);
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
