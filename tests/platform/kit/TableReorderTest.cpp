// Rows dragged by their grip while the table edits: where they land, what the data source hears, and
// that nothing moves outside editing or for rows that may not move.
#include <gtest/gtest.h>

#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// One section of named rows; every row but "fixed" may move; moves are applied and written down.
struct MovableRows : TableViewDataSource {
  std::vector<std::string> names{"r0", "r1", "r2", "fixed"};
  std::vector<std::string> heard;
  int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(names[ip.row]);
    return cell;
  }
  bool tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath& ip) override { return names[ip.row] != "fixed"; }
  void tableViewMoveRowAtIndexPathToIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
    heard.push_back(from.description() + " -> " + to.description());
    auto moved = names[from.row];
    names.erase(names.begin() + from.row);
    names.insert(names.begin() + to.row, moved);
  }
};

class TableReorderTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<MovableRows> rows = std::make_shared<MovableRows>();
  std::shared_ptr<TableView> table = TableView::create(Rect(0, 0, 320, 568));
  void SetUp() override {
    table->setDataSource(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  // A drag from a row's grip to a height of the table.
  void dragGrip(int row, double toY) {
    Rect r = table->rectForRowAtIndexPath({0, row});
    Point from{r.size.width - TableViewCell::kReorderControlWidth / 2, r.midY()};
    Touches::drag(*table, from, {from.x, toY}, 0.5, 10);
    window->layoutIfNeeded();
  }
  std::string shownAt(int row) { return table->cellForRowAtIndexPath({0, row})->textLabel()->text(); }
};

TEST_F(TableReorderTest, WhileEditingAGripDragMovesTheRowWhereItIsLetGo) {
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showsReorderControl());
  table->setEditing(true);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->showsReorderControl());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->showsReorderControl());

  dragGrip(0, table->rectForRowAtIndexPath({0, 2}).midY() + 4);
  EXPECT_EQ(rows->heard, std::vector<std::string>{"[0, 0] -> [0, 2]"});
  EXPECT_EQ(shownAt(2), "r0");
  EXPECT_EQ(shownAt(0), "r1");
  EXPECT_FALSE(table->reorderingRow());

  // Let go below the last row: the row goes last; dropped on itself: the data source hears nothing.
  dragGrip(0, 560);
  EXPECT_EQ(rows->heard.back(), "[0, 0] -> [0, 3]");
  dragGrip(1, table->rectForRowAtIndexPath({0, 1}).midY() + 3);
  EXPECT_EQ(rows->heard.size(), 2u);
}

TEST_F(TableReorderTest, OutsideEditingOrForAFixedRowNothingMoves) {
  dragGrip(0, table->rectForRowAtIndexPath({0, 2}).midY());
  EXPECT_TRUE(rows->heard.empty());
  table->setEditing(true);
  dragGrip(3, 10);
  EXPECT_TRUE(rows->heard.empty());
  table->reorderRowAtIndexPathToIndexPath({0, 3}, {0, 0});
  EXPECT_TRUE(rows->heard.empty());
  table->reorderRowAtIndexPathToIndexPath({0, 1}, {0, 99});
  EXPECT_EQ(rows->heard, std::vector<std::string>{"[0, 1] -> [0, 3]"});
}

}  // namespace
