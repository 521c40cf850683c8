// Two devices of one signed-in user, each with its own home, keep one to-do list through the fake service
// over HTTP: what one does on its list screen (add, tick, reorder, clear completed) the other shows after
// a sync, in the same order with the same ticks.
#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "fake-service/FakeUserRoutes.h"
#include "notes/todo/TaskCreationViewController.h"
#include "notes/todo/TaskViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/TextField.h"
#include "service/TwoDevicesFixture.h"

namespace todotest {
namespace {

using kestroval::TaskViewController;

struct Row {
  std::string title;
  bool completed;
  bool operator==(const Row&) const = default;
};

// Both devices have the guide of id 42 open.
class TodoTwoDevicesTest : public TwoDevicesFixture {
 protected:
  void SetUp() override {
    TwoDevicesFixture::SetUp();
    auto guide = std::make_shared<kestroval::Guide>();
    guide->id = 42;
    kestroval::GuideDataManager::sharedGuideDataManager().setCurrentGuide(guide);
  }
  void TearDown() override {
    kestroval::GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
    TwoDevicesFixture::TearDown();
  }

  static std::shared_ptr<TaskViewController> openList() {
    auto screen = std::make_shared<TaskViewController>();
    screen->setupWithParameters({});
    screen->loadViewIfNeeded();
    screen->view()->layoutIfNeeded();
    return screen;
  }
  // Through the sheet, as the add button does.
  void add(TaskViewController& screen, const std::string& title) {
    screen.addNewTaskButtonPressed();
    auto sheet = screen.taskCreationVc();
    ASSERT_TRUE(sheet);
    sheet->subjectField()->setText(title);
    sheet->addButtonPressed();
    waitForSync();
  }
  void tick(TaskViewController& screen, const std::string& title) {
    const auto& cache = screen.taskCache();
    for (int row = 0; row < static_cast<int>(cache.size()); ++row) {
      if (cache[row]->title() != title) continue;
      cache[row]->setCompleted(!cache[row]->isCompleted());
      screen.taskStateDidChangeToAtIndexPath(cache[row]->isCompleted(), {0, row});
    }
    waitForSync();
  }
  void move(TaskViewController& screen, int from, int to) {
    screen.tableViewMoveRowAtIndexPathToIndexPath(*screen.tableView(), {0, from}, {0, to});
    waitForSync();
  }
  static std::vector<Row> rows(const TaskViewController& screen) {
    std::vector<Row> shown;
    for (const auto& item : screen.taskCache()) shown.push_back({item->title().value_or(""), item->isCompleted()});
    return shown;
  }
};

TEST_F(TodoTwoDevicesTest, ASecondDeviceShowsTheSameListAfterChangesOnBothSides) {
  auto a = openList();
  add(*a, "bread");
  add(*a, "milk");
  add(*a, "eggs");
  time.clock().advance(5);
  tick(*a, "milk");
  move(*a, 2, 0);
  const std::vector<Row> first = {{"eggs", false}, {"bread", false}, {"milk", true}};
  ASSERT_EQ(rows(*a), first);

  use(homeB);
  syncNow();
  auto b = openList();
  EXPECT_EQ(rows(*b), first);

  time.clock().advance(5);
  b->clearCompletedTasksButtonPressed();
  waitForSync();
  move(*b, 1, 0);
  add(*b, "tea");
  const std::vector<Row> second = {{"bread", false}, {"eggs", false}, {"tea", false}};
  ASSERT_EQ(rows(*b), second);

  use(homeA);
  syncNow();
  // The download notice made the open screen read its list again.
  EXPECT_EQ(rows(*a), second);
  a->reloadData();
  EXPECT_EQ(rows(*a), second);

  // The service holds one list for the guide, with all four items (one hidden).
  auto lists = fakeservice::syncRecords(fake, "todolists");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists.begin().value()["todos"].size(), 4u);
}

}  // namespace
}  // namespace todotest
