// The legacy task store: its archived form (outside input from an earlier version), its operations on the
// open guide's tasks, and its carrying over into the to-do tables once.
#include <nlohmann/json.hpp>

#include "data/AppDatabaseFixture.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTTodoList.h"
#include "data/OVTaskManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NotificationCenter.h"

namespace kestroval::testing {
namespace {

using platform::Value;

// Runs the store without a database: guide 3 is open, and changes counts the notifications the
// store posts, so a test can check how often an operation announced itself.
class OVTaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto guide = std::make_shared<Guide>();
    guide->id = 3;
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(guide);
    token = platform::NotificationCenter::defaultCenter().addObserver(
        TasksChangedNotification, nullptr, [this](const platform::Notification&) { ++changes; });
  }
  void TearDown() override { GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr); }

  // Members are destroyed in reverse order, so the token goes before the counter that its callback
  // increments through this.
  support::TempSandbox sandbox;
  int changes = 0;
  std::shared_ptr<platform::NotificationCenter::Token> token;
};

TEST_F(OVTaskManagerTest, IdsOnlyGrowAndTheArchiveKeepsThem) {
  OVTaskManager store;
  for (const char* name : {"one", "two", "three"}) store.createTaskWithNameDescriptionAttachment(name, "", std::nullopt);
  // Task 3 held the highest ID. Deriving the next ID from the remaining tasks would give 3 again,
  // but the store counts on from the last one it handed out and gives 4.
  store.removeTaskWithId(3);
  auto fourth = store.createTaskWithNameDescriptionAttachment("four", "d", std::nullopt);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->id, 4);
  // Three creations, one removal and one more creation, each announced once.
  EXPECT_EQ(changes, 5);

  auto again = OVTaskManager::initWithCoder(store.encodeWithCoder());
  // The counter is archived by itself; the next ID after a reload is therefore 5, whichever tasks
  // are left.
  EXPECT_EQ(again->lastInsertId(), 4);
  EXPECT_EQ(again->encodeWithCoder(), store.encodeWithCoder());
  EXPECT_EQ(again->nextInsertId(), 5);
  ASSERT_EQ(again->tasks().size(), 3u);
}

TEST_F(OVTaskManagerTest, RemovingTheLastTaskOfAGuideDropsItsEntry) {
  OVTaskManager store;
  auto task = store.createTaskWithNameDescriptionAttachment("only", "", std::nullopt);
  store.removeTask(*task);
  // No entry at all may remain for guide 3, not even an empty one, and the archive then holds an
  // empty dictionary under taskData.
  EXPECT_TRUE(store.dataToMigrate().empty());
  EXPECT_EQ(store.encodeWithCoder()["taskData"], Value::object());
  // An unknown id changes nothing and is still announced.
  changes = 0;
  store.removeTaskWithId(77);
  EXPECT_EQ(changes, 1);
}

TEST_F(OVTaskManagerTest, RemovingCompletedTasksKeepsTheOpenOnes) {
  // The archive nests guide ID, then task ID, then the task's fields, with both IDs as text keys.
  // Task 2 has no state and so counts as open.
  auto store = OVTaskManager::initWithCoder(
      {{"taskData", {{"3", {{"1", {{"id", 1}, {"name", "done"}, {"state", true}}}, {"2", {{"id", 2}, {"name", "open"}}}}},
                     {"4", {{"7", {{"id", 7}, {"name", "other guide, done"}, {"state", true}}}}}}}});
  store->removeCompletedTasks();
  auto left = store->tasks();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "open");
  // Only the open guide's tasks are touched.
  EXPECT_EQ(store->dataToMigrate().at(4).size(), 1u);
  // This is the count for the whole test, so loading from the archive must not announce anything
  // either.
  EXPECT_EQ(changes, 1);
}

TEST_F(OVTaskManagerTest, AttachmentsMatchByTypeAndIdWhateverTheirText) {
  OVTaskManager store;
  store.createTaskWithNameDescriptionAttachment("visit", "",
                                                Attachment::attachmentWithTypeItemIdDisplayText("poi", 5, "Booth 5"));
  auto found = store.findTaskWithMatchingAttachment(Attachment::attachmentWithTypeItemIdDisplayText("poi", 5, "other"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "visit");
  // Either half of the key is enough to rule out a match: here the type differs, below the ID.
  EXPECT_FALSE(store.findTaskWithMatchingAttachment(Attachment::attachmentWithTypeItemId("event", 5)));
  EXPECT_FALSE(store.findTaskWithMatchingAttachment(Attachment::attachmentWithTypeItemId("poi", 6)));

  // An edit replaces all three values. Passing no attachment removes the old one, which is why the
  // search for poi 5 finds nothing afterwards.
  auto edited = store.editTaskIdWithNameDescriptionAttachment(found->id, "renamed", "x", std::nullopt);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->name, "renamed");
  EXPECT_FALSE(store.findTaskWithMatchingAttachment(Attachment::attachmentWithTypeItemId("poi", 5)));
  EXPECT_FALSE(store.editTaskIdWithNameDescriptionAttachment(999, "x", "", std::nullopt));
}

TEST_F(OVTaskManagerTest, WithoutAnOpenGuideNothingChanges) {
  GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
  OVTaskManager store;
  EXPECT_FALSE(store.createTaskWithNameDescriptionAttachment("x", "", std::nullopt));
  EXPECT_TRUE(store.tasks().empty());
  // The refused creation must not use up an ID either, so the store still has no last one.
  EXPECT_FALSE(store.lastInsertId());
}

// Archives written by earlier versions, or damaged ones: what fits is read, the rest is skipped.
TEST(OVTaskManagerArchive, ReadsWhatFitsAndSkipsTheRest) {
  // guides is the number of guide entries that survive reading, and tasksOfGuide3 the number of
  // tasks kept under guide 3.
  struct Case {
    const char* name;
    Value archived;
    size_t guides;
    size_t tasksOfGuide3;
  };
  const Value task = {{"id", 1}, {"name", "n"}};
  // Damage costs only the level it sits on: a bad guide entry is dropped whole, a bad task is
  // dropped while its neighbour stays, and a bad field leaves its task in place without that
  // value.
  std::vector<Case> cases = {
      {"no store", Value(), 0, 0},
      {"not a dictionary", Value::array({1, 2}), 0, 0},
      {"taskData not a dictionary", {{"taskData", "x"}, {"lastInsertId", 4}}, 0, 0},
      {"guide key not a number", {{"taskData", {{"abc", {{"1", task}}}}}}, 0, 0},
      {"guide tasks not a dictionary", {{"taskData", {{"3", Value::array({task})}}}}, 0, 0},
      {"a task that is not a dictionary", {{"taskData", {{"3", {{"1", "x"}, {"2", task}}}}}}, 1, 1},
      {"task key not a number", {{"taskData", {{"3", {{"one", task}, {"2", task}}}}}}, 1, 1},
      {"mistyped fields", {{"taskData", {{"3", {{"1", {{"id", "x"}, {"name", 5}, {"attachment", "poi"}, {"state", "yes"}}}}}}}}, 1, 1},
  };
  for (const auto& c : cases) {
    auto store = OVTaskManager::initWithCoder(c.archived);
    auto data = store->dataToMigrate();
    EXPECT_EQ(data.size(), c.guides) << c.name;
    // The count comes first because data[3] would otherwise add an empty entry for a guide that
    // was not read.
    EXPECT_EQ(data.count(3) ? data[3].size() : 0u, c.tasksOfGuide3) << c.name;
  }
  // Relies on the mistyped case being the last in the table, so new cases belong above it.
  // Indexing with [3][1] would make up an empty task if none had been read; the count checked in
  // the loop shows that there was one.
  auto mistyped = OVTaskManager::initWithCoder(cases.back().archived)->dataToMigrate()[3][1];
  EXPECT_FALSE(mistyped.name);
  EXPECT_FALSE(mistyped.attachment);
  EXPECT_EQ(mistyped.state, 0);
  // Ids: whole numbers, their text, or fractions cut; numbers no id can hold are no id.
  struct IdCase {
    Value id;
    int64_t read;
  };
  // The text of INT64_MAX must be read as a whole number, since a double cannot hold it exactly.
  // The next three lie outside the 64-bit range and give 0; converting such a double directly is
  // undefined in C++. The last is exactly -2^63, which still fits.
  for (const auto& c : {IdCase{2.5, 2}, IdCase{"9223372036854775807", INT64_MAX}, IdCase{"9999999999999999999", 0},
                        IdCase{1e300, 0}, IdCase{-1.44598e97, 0}, IdCase{-9223372036854775808.0, INT64_MIN}}) {
    SCOPED_TRACE(c.id.dump());
    auto read = OVTaskManager::initWithCoder({{"taskData", {{"3", {{"1", {{"id", c.id}}}}}}}})->dataToMigrate();
    // An unusable ID does not cost the task: it stays under its key with ID 0.
    ASSERT_EQ(read[3].size(), 1u);
    EXPECT_EQ(read[3].begin()->second.id, c.read);
  }
  // The store keeps its shape: state written back as a flag, absent "state" read as open.
  auto written = OVTaskManager::initWithCoder({{"taskData", {{"3", {{"1", {{"id", 1}, {"state", 1}}}, {"2", {{"id", 2}}}}}}}});
  EXPECT_EQ(written->encodeWithCoder()["taskData"]["3"]["1"]["state"], true);
  EXPECT_EQ(written->encodeWithCoder()["taskData"]["3"]["2"]["state"], false);
}

// Needs the real database schema and its migration, so it builds on the database fixture instead
// of the one above.
class LegacyTaskCarryOverTest : public AppDatabaseFixture {};

// The data controller reads the store from its archive, the database migration carries the tasks over
// once, and the store stays in the archive unchanged.
TEST_F(LegacyTaskCarryOverTest, ArchivedTasksBecomeTheGuidesListOnceAndStayArchived) {
  guides[3] = InstalledGuide{3, "Expo", "expo"};
  const Value store = {{"taskData", {{"3", {{"1", {{"id", 1}, {"name", "Bread"}, {"state", true}}},
                                            {"2", {{"id", 2}, {"name", "Milk"}}}}}}},
                       {"lastInsertId", 2}};
  // The file has to be in place before DataController::load(), which reads it from this same path.
  ASSERT_TRUE(platform::KeyedArchive::archiveRootObjectToFile(
      {{"achiveVersion", 1}, {"taskManager", store}, {"settings", {{"installId", "ABC"}}}},
      DataController::getArchivePath()));
  auto controller = DataController::load();
  // Reading and writing back fills in what was absent: Milk had no state in the archive and gets
  // false.
  EXPECT_EQ(controller->taskManager()->encodeWithCoder(), (Value{{"taskData", {{"3", {{"1", {{"id", 1}, {"name", "Bread"}, {"state", true}}}, {"2", {{"id", 2}, {"name", "Milk"}, {"state", false}}}}}}}, {"lastInsertId", 2}}));

  LegacyData legacy;
  legacy.taskManager = controller->taskManager()->encodeWithCoder();
  prepare(legacy);
  // The list made from a guide's tasks has the guide's ID, as text, for its own ID.
  auto list = sql().getTodoListWithID("3");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->todoItems().size(), 2u);
  EXPECT_EQ(list->todoItems()[0]->title(), "Bread");
  EXPECT_TRUE(list->todoItems()[0]->isCompleted());
  EXPECT_EQ(list->todoItems()[1]->rank(), 2);

  // A second start finds the schema current and copies nothing again.
  prepare(legacy);
  // Copying again would make this four.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_item"), 2);
  // Saving after the carry-over must still write the old store, so the file read back below has
  // its taskManager entry with the counter at 2.
  ASSERT_TRUE(controller->archive());
  auto reread = platform::KeyedArchive::unarchiveObjectWithFile(DataController::getArchivePath());
  ASSERT_TRUE(reread);
  EXPECT_EQ((*reread)["taskManager"]["lastInsertId"], 2);
}

}  // namespace
}  // namespace kestroval::testing
