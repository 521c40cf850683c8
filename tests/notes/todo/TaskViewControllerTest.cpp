// The to-do list screen driven as a visitor drives it: opened by its link, items added through the sheet,
// ticked, edited, dragged into another order and cleared, each change stored at once.
#include <nlohmann/json.hpp>

#include "TodoScreenFixture.h"
#include "app/screens/KTScreenShell.h"
#include "data/OVTaskManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/KTObjectLink.h"
#include "platform/kit/Label.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTFooterButton.h"
#include "ui/KTStringAdditions.h"

namespace todotest {
namespace {

using kestroval::TaskCreationViewController;
using kestroval::TaskTableCell;
using kestroval::TaskViewController;

// Google Test builds a new fixture object for each test, so the notes screens, the database and
// guide 3 are set up again before each body runs.
class TaskViewControllerTest : public TodoScreenFixture {};

TEST_F(TaskViewControllerTest, TheLinkOpensTheListTitledToDo) {
  auto screen = openTaskScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "To-do");
  EXPECT_TRUE(screen->canSwipeBodyToRevealContextMenu());
  // The helper's link carries no title, so the router is called directly here. The check reads the
  // top of the stack and not `screen`, which was fetched before this link was launched.
  router().launchUrlString("kestroval://guide/3/task/?title=Shopping");
  settle();
  EXPECT_EQ(main->topViewController()->title(), "Shopping");
}

TEST_F(TaskViewControllerTest, AnEmptyListShowsItsEmptyViewAndItsFirstItemTakesRankOne) {
  auto screen = openTaskScreen();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->noTasksView()->isHidden());
  EXPECT_TRUE(screen->tabBarView()->isHidden());
  EXPECT_TRUE(screen->headerKeyline()->isHidden());
  EXPECT_EQ(screen->noTodoLabel()->text(), "No to-do items yet");
  // Nothing of the hidden header is left: no shadow line, no blank band above the empty view.
  EXPECT_TRUE(screen->headerShadow()->isHidden());
  // The empty view has to start at 0, where the hidden header would have been, and end level with
  // the table's bottom edge.
  EXPECT_DOUBLE_EQ(screen->noTasksView()->frame().minY(), 0);
  EXPECT_DOUBLE_EQ(screen->noTasksView()->frame().maxY(), screen->tableView()->frame().maxY());

  platform::Touches::tap(*screen->addTaskButton());
  settle();
  // The sheet is dereferenced on the next line, so a missing one must end the test here.
  ASSERT_TRUE(screen->taskCreationVc());
  typeAndAdd(*screen->taskCreationVc(), "Buy stamps");
  EXPECT_EQ(storedTitles(), std::vector<std::string>{"Buy stamps"});
  EXPECT_EQ(storedRanks(), std::vector<int>{1});
  EXPECT_TRUE(screen->noTasksView()->isHidden());
  EXPECT_FALSE(screen->tabBarView()->isHidden());
  EXPECT_FALSE(screen->headerShadow()->isHidden());
  // taskCache() is what the screen holds, while storedTitles() fetches the list from the database
  // again. Checking both shows that the screen and the store took the item.
  ASSERT_EQ(screen->taskCache().size(), 1u);
  // The list was made with the item, titled after the guide.
  EXPECT_EQ(sql().getTodoListWithID(kListID)->detailObject()->title, "Expo");
}

// The new rank is the highest rank plus one: 2 and 7 give 8. Counting the items would give 3, and
// filling the gap would put "c" above "b".
TEST_F(TaskViewControllerTest, ANewItemGoesBelowTheLastRankWhateverTheGaps) {
  storeItem("a", 2);
  storeItem("b", 7);
  auto screen = openTaskScreen();
  // Asking for the rank reserves nothing: the item added afterwards still gets 8, not 9.
  EXPECT_EQ(screen->newTaskRankForTaskListGUID(kListID), 8);
  screen->addNewTaskButtonPressed();
  settle();
  typeAndAdd(*screen->taskCreationVc(), "c");
  EXPECT_EQ(storedRanks(), (std::vector<int>{2, 7, 8}));
  EXPECT_EQ(shownTitles(*screen), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TaskViewControllerTest, TickingDimsTheRowAndSavesOnlyItsContentThenClearingHidesIt) {
  storeItem("bread", 1);
  storeItem("milk", 2);
  auto screen = openTaskScreen();
  // Read before the tick and taken over both rank rows, so a later stamp on either item would show
  // up as a difference.
  const int64_t rankStamp = scalarOf("SELECT MAX(received) FROM kestroval_todo_item_rank");
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  platform::Touches::tap(*cell->radioButton());
  EXPECT_TRUE(cell->radioButton()->isSelected());
  EXPECT_DOUBLE_EQ(cell->subjectLabel()->alpha(), TaskTableCell::kCompletedAlpha);
  // The list is fetched again, so the tick is read from the store and not from the tapped cell.
  // Index 0 is "bread", since items come in rank order.
  auto stored = sql().getTodoListWithID(kListID);
  EXPECT_TRUE(stored->todoItems()[0]->isCompleted());
  EXPECT_EQ(scalarOf("SELECT MAX(received) FROM kestroval_todo_item_rank"), rankStamp);
  // Ticking must stamp the list row with the same value as the item's content row. The first query
  // needs no WHERE because only one list is stored, and scalarOf reads just the first row.
  EXPECT_EQ(scalarOf("SELECT received FROM kestroval_todo_list"),
            scalarOf("SELECT received FROM kestroval_todo_item_content WHERE title = 'bread'"));

  platform::Touches::tap(*screen->clearCompletedButton());
  settle();
  EXPECT_EQ(shownTitles(*screen), std::vector<std::string>{"milk"});
  // Clearing marks the row hidden and deletes nothing: one of the two rows is hidden and both
  // still exist.
  EXPECT_EQ(scalarOf("SELECT COUNT(*) FROM kestroval_todo_item WHERE hidden"), 1);
  EXPECT_EQ(scalarOf("SELECT COUNT(*) FROM kestroval_todo_item"), 2);
}

// Reordering: the moved row lands at its destination, the rows from there on follow one another, and
// the rows above keep their ranks. Each case starts from the ranks given.
TEST_F(TaskViewControllerTest, DraggingARowRenumbersFromItsDestination) {
  // `from` and `to` are row indexes, and `to` is where the row stands once the move is done.
  // `ranks` belong to A, B, C, D in that order, while `after` follows the new order of the rows.
  struct Case {
    const char* name;
    std::vector<int> ranks;
    int from, to;
    std::vector<std::string> order;
    std::vector<int> after;
  };
  // Renumbering starts at the rank above the destination plus one. In the first case B and C keep
  // 2 and 3, so A takes 4 and D takes 5. With gaps, B keeps 9, A takes 10 and C drops from 20 to
  // 11. In the second case no row stands above the destination, and the numbers start at 1.
  const std::vector<Case> cases = {
      {"first to row 2", {1, 2, 3, 4}, 0, 2, {"B", "C", "A", "D"}, {2, 3, 4, 5}},
      {"last to the top", {1, 2, 3}, 2, 0, {"C", "A", "B"}, {1, 2, 3}},
      {"down by one with gaps", {5, 9, 20}, 0, 1, {"B", "A", "C"}, {9, 10, 11}},
      {"onto itself", {1, 2, 3}, 1, 1, {"A", "B", "C"}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    // The cases share one database, so rows left from the case before would mix with the new ones.
    ASSERT_TRUE(sql().clearTodos());
    const char* names[] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < c.ranks.size(); ++i) storeItem(names[i], c.ranks[i]);
    auto screen = openTaskScreen();
    // editTasks() is a toggle; this single call on a newly opened screen turns editing on.
    screen->editTasks();
    settle();
    screen->tableView()->reorderRowAtIndexPathToIndexPath({0, c.from}, {0, c.to});
    EXPECT_EQ(shownTitles(*screen), c.order) << c.name;
    EXPECT_EQ(storedTitles(), c.order) << c.name;
    EXPECT_EQ(storedRanks(), c.after) << c.name;
    // Takes this case's screen off the stack, so that the next link is launched from the root
    // again.
    main->popToRootViewControllerAnimated(false);
  }
}

TEST_F(TaskViewControllerTest, AOneItemListDoesNotMove) {
  storeItem("only", 4);
  auto screen = openTaskScreen();
  // Taken after the item is stored and before the moves. A tick also stamps the list row, so an
  // unchanged value here shows that neither move saved anything.
  const int64_t before = scalarOf("SELECT MAX(received) FROM kestroval_todo_list");
  platform::TableView& table = *screen->tableView();
  screen->tableViewMoveRowAtIndexPathToIndexPath(table, {0, 0}, {0, 0});
  // Row 3 does not exist in a list of one. The move is called on the screen itself, so its own
  // handling of a single item is what must leave rank 4 alone.
  screen->tableViewMoveRowAtIndexPathToIndexPath(table, {0, 0}, {0, 3});
  EXPECT_EQ(storedRanks(), std::vector<int>{4});
  EXPECT_EQ(scalarOf("SELECT MAX(received) FROM kestroval_todo_list"), before);
}

TEST_F(TaskViewControllerTest, InEditModeAGripDragMovesTheRowAndTheAddBarHides) {
  storeItem("A", 1);
  storeItem("B", 2);
  storeItem("C", 3);
  auto screen = openTaskScreen();
  // A copy of the frame before editing, compared at the end to prove that the bar returns to the
  // same height on the screen.
  const auto addShown = screen->addNewView()->frame();
  platform::Touches::tap(*screen->editButton());
  settle();
  EXPECT_TRUE(screen->isEditEnabled());
  EXPECT_TRUE(screen->tableView()->isEditing());
  EXPECT_FALSE(screen->clearCompletedButton()->isEnabled());
  EXPECT_DOUBLE_EQ(screen->clearCompletedButton()->alpha(), TaskViewController::kDisabledClearAlpha);
  EXPECT_DOUBLE_EQ(screen->addNewView()->alpha(), 0);
  // The bar's top edge sits on the view's bottom edge, so it is out of sight, and the table grows
  // to fill all the height below the header bar.
  EXPECT_DOUBLE_EQ(screen->addNewView()->frame().origin.y, screen->view()->bounds().size.height);
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().size.height,
                   screen->view()->bounds().size.height - TaskViewController::kHeaderBarHeight);
  EXPECT_EQ(screen->editButton()->titleForState(platform::ControlState::Normal), "Done");
  auto first = cellAt(*screen, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->showsReorderControl());

  // The first row's grip, dragged below the last row.
  auto table = screen->tableView();
  // Both rectangles are in the table's coordinates, which fits the drag below because it is made
  // on the table.
  const auto row = table->rectForRowAtIndexPath({0, 0});
  const auto last = table->rectForRowAtIndexPath({0, 2});
  // The finger goes down 15 points in from the right edge of row 0 and ends 5 points below the
  // middle of row 2, far enough for A to take the last place.
  platform::Point grip{row.size.width - 15, row.midY()};
  platform::Touches::drag(*table, grip, {grip.x, last.midY() + 5}, 0.6, 12);
  settle();
  EXPECT_EQ(shownTitles(*screen), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(storedRanks(), (std::vector<int>{2, 3, 4}));

  platform::Touches::tap(*screen->editButton());
  settle();
  EXPECT_TRUE(screen->clearCompletedButton()->isEnabled());
  EXPECT_DOUBLE_EQ(screen->addNewView()->frame().origin.y, addShown.origin.y);
  // Row 0 now holds B, so the cell is asked for again instead of using `first`.
  EXPECT_FALSE(cellAt(*screen, 0)->showsReorderControl());
}

TEST_F(TaskViewControllerTest, InEditModeATapEditsTheTitleInsteadOfOpeningTheObject) {
  storeItem("Visit booth", 1, {{"attachment_name", "Booth 5"}, {"attachment_url", "kestroval://guide/3/poi/?id=5"}});
  auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
  // A TestScreen is registered under the name the link leads to, so the test can read which screen
  // was opened and with which parameters.
  registry.registerScreen("PoiViewController", [] { return std::make_shared<apptest::TestScreen>("PoiViewController"); });
  auto screen = openTaskScreen();
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->arrow()->isHidden());

  screen->editTasks();
  settle();
  // The same cell object was checked before editing began, so edit mode has to change cells
  // already on screen and not only those made later.
  EXPECT_TRUE(cell->arrow()->isHidden());
  platform::Touches::tap(*cell->subjectLabel());
  settle();
  auto sheet = screen->taskCreationVc();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->isEditEnabled());
  EXPECT_EQ(sheet->subjectField()->text(), "Visit booth");
  EXPECT_EQ(sheet->headerLabel()->text(), "Edit to-do");
  EXPECT_EQ(sheet->addButton()->titleForState(platform::ControlState::Normal), "Save");
  // The item has a link, yet the list must still be the top screen: in edit mode the tap may not
  // follow it.
  EXPECT_EQ(screen, main->topViewController());
  typeAndAdd(*sheet, "Visit booth 5 first");
  // One title in the store means that Save changed the existing item and did not add a second one.
  EXPECT_EQ(storedTitles(), std::vector<std::string>{"Visit booth 5 first"});

  // The second call of the toggle ends editing, after which the same tap follows the item's link.
  screen->editTasks();
  settle();
  platform::Touches::tap(*cellAt(*screen, 0)->subjectLabel());
  settle();
  auto opened = std::dynamic_pointer_cast<apptest::TestScreen>(main->topViewController());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->name(), "PoiViewController");
  EXPECT_EQ(opened->launchParams().at("id"), "5");
}

TEST_F(TaskViewControllerTest, RowsAreAsTallAsTheirTexts) {
  const double width = 320;
  auto shortItem = kestroval::KTTodo::initWithInfo({{"content", {{"title", "Milk"}}}});
  EXPECT_EQ(TaskTableCell::heightForCellWithTaskTableViewWidth(*shortItem, width), TaskTableCell::kMinimumHeight);
  const std::string title = "Ask at the information desk about the shuttle bus times to the harbour and back";
  auto longItem = kestroval::KTTodo::initWithInfo({{"content", {{"title", title}, {"attachment_name", "Information desk"}}}});
  // The text gets the cell width less 80 points, here 240, and a height limit so large that it
  // never cuts the measured text.
  const double titleHeight =
      kestroval::ktSizeWithFontConstrainedToSize(title, platform::Font::fontWithName("HelveticaNeue-Medium", 16), {width - 80, 1e9}).height;
  const double nameHeight = kestroval::ktSizeWithFontConstrainedToSize(
                                "Information desk", platform::Font::fontWithName("HelveticaNeue-Light", 12), {width - 80, 1e9})
                                .height;
  EXPECT_EQ(TaskTableCell::heightForCellWithTaskTableViewWidth(*longItem, width),
            std::ceil(std::max(50.0, titleHeight + nameHeight + 20)));
  // Guards the check above: if the texts fitted within 50 points, the maximum would be 50 and the
  // text heights would go untested.
  EXPECT_GT(titleHeight + nameHeight + 20, 50);
}

// The drawer's group of this screen, as the drawer is asked for it.
class GroupRecordingDrawer : public apptest::RecordingDrawer {
 public:
  void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<kestroval::KTObjectLink>& share,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::vector<std::shared_ptr<kestroval::KTObjectLink>>>& rows) override {
    // Each call overwrites the last one, so the fields describe the latest request. Absent rows
    // become an empty vector, which lets a test check the size without testing the optional first.
    hadShare = share != nullptr;
    groupTitle = title;
    groupRows = rows.value_or(std::vector<std::shared_ptr<kestroval::KTObjectLink>>{});
  }
  bool hadShare = false;
  std::optional<std::string> groupTitle;
  std::vector<std::shared_ptr<kestroval::KTObjectLink>> groupRows;
};

TEST_F(TaskViewControllerTest, TheDrawerOffersNewAndClearForThisScreen) {
  auto groups = std::make_shared<GroupRecordingDrawer>();
  // Set before the screen opens, because the group is expected as soon as openTaskScreen()
  // returns. The lambda holds its own reference to the drawer.
  kestroval::KTScreenShell::shared().contextDrawer = [groups] { return groups; };
  storeItem("done", 1, {{"completed", true}});
  storeItem("open", 2);
  auto screen = openTaskScreen();
  EXPECT_EQ(groups->groupTitle, "Tasks");
  EXPECT_FALSE(groups->hadShare);
  ASSERT_EQ(groups->groupRows.size(), 2u);
  EXPECT_EQ(groups->groupRows[0]->title(), "New to-do");
  EXPECT_EQ(groups->groupRows[1]->title(), "Clear completed");
  groups->groupRows[1]->performObjectLinkSelector();
  // There is no wait before this check, so clearing must have updated the cache by the time the
  // link's call returns.
  EXPECT_EQ(shownTitles(*screen), std::vector<std::string>{"open"});
  groups->groupRows[0]->performObjectLinkSelector();
  settle();
  ASSERT_TRUE(screen->taskCreationVc());
  EXPECT_EQ(screen->taskCreationVc()->headerLabel()->text(), "New to-do");
}

TEST_F(TaskViewControllerTest, ADownloadOfTheListOrASignOutReloadsIt) {
  auto screen = openTaskScreen();
  EXPECT_TRUE(screen->taskCache().empty());
  // Written straight to the database, past the screen, so the cache can only pick it up through
  // the notification that follows.
  storeItem("from another device", 1);
  platform::NotificationCenter::defaultCenter().post("SyncDownSuccess-Todo");
  EXPECT_EQ(shownTitles(*screen), std::vector<std::string>{"from another device"});
  // Emptied before the notice is posted, since the screen reloads what is stored at that moment.
  ASSERT_TRUE(sql().clearTodos());
  platform::NotificationCenter::defaultCenter().post(kestroval::kKTUserLoggedOutNotification);
  EXPECT_TRUE(screen->taskCache().empty());
  EXPECT_FALSE(screen->noTasksView()->isHidden());
  // The legacy task store's change notice reloads too.
  storeItem("again", 1);
  platform::NotificationCenter::defaultCenter().post(kestroval::TasksChangedNotification);
  EXPECT_EQ(shownTitles(*screen), std::vector<std::string>{"again"});
}

}  // namespace
}  // namespace todotest
