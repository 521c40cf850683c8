// Rows that give an estimate have their heights asked only when they come into view or are scrolled to.
#include <gtest/gtest.h>

#include <set>

#include "platform/kit/TableView.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// A hundred rows 100 points high (row 3 is 0 high), estimated at 50 when asked to; the heights asked are
// written down.
struct MeasuredRows : TableViewDataSource, TableViewDelegate {
  bool estimate = true;
  std::multiset<int> asked;
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 100; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    return cell ? cell : TableViewCell::create(TableViewCellStyle::Default, "row");
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    asked.insert(ip.row);
    return ip.row == 3 ? 0 : 100;
  }
  std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) override {
    if (!estimate) return std::nullopt;
    return 50;
  }
};

class TableEstimatedHeightTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<MeasuredRows> rows = std::make_shared<MeasuredRows>();
  std::shared_ptr<TableView> table = TableView::create(Rect(0, 0, 320, 480));
  void show() {
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
};

TEST_F(TableEstimatedHeightTest, OnlyTheRowsInViewAreMeasuredAndTheyTakeTheirRealHeights) {
  show();
  // Rows 0 to 5 fill 480 points at their real heights (row 3 takes none).
  EXPECT_EQ(rows->asked, (std::multiset<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), Rect(0, 200, 320, 100));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 4}), Rect(0, 300, 320, 100));
  EXPECT_EQ(table->visibleCells().size(), 5u) << "rows 0, 1, 2, 4 and 5";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 6}), Rect(0, 500, 320, 50)) << "still its estimate";
  EXPECT_EQ(table->contentSize().height, 500 + 94 * 50);
}

TEST_F(TableEstimatedHeightTest, ScrollingMeasuresTheRowsThatComeIntoViewOnce) {
  show();
  table->setContentOffset({0, 400});
  table->layoutIfNeeded();
  EXPECT_EQ(rows->asked, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "400 to 880: rows 5 to 9";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 8}), Rect(0, 700, 320, 100));
  table->setContentOffset({0, 0});
  table->layoutIfNeeded();
  table->reloadData();
  window->layoutIfNeeded();
  EXPECT_EQ(rows->asked.count(0), 2u) << "a reload asks again";
  EXPECT_EQ(rows->asked.count(8), 1u) << "but only for what is in view";
  EXPECT_EQ(rows->asked.count(6), 1u);
}

TEST_F(TableEstimatedHeightTest, ScrollingToAFarRowMeasuresItFirst) {
  show();
  table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, 60}, TableViewScrollPosition::Top, false);
  EXPECT_EQ(rows->asked.count(60), 1u);
  const Rect far = table->rectForRowAtIndexPath({0, 60});
  EXPECT_EQ(far.size.height, 100);
  EXPECT_EQ(table->contentOffset().y, far.minY());
  EXPECT_EQ(table->indexPathForRowAtPoint({10, far.minY() + 1}), (IndexPath{0, 60}));
}

TEST_F(TableEstimatedHeightTest, ScrollingToARowNearTheEndLandsOnTheListsRealEnd) {
  show();
  // Row 97 cannot reach the top: rows 97 to 99 are 300 points at their real heights (150 estimated), and
  // the list ends with row 99's bottom at the table's bottom.
  table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, 97}, TableViewScrollPosition::Top, false);
  const Rect last = table->rectForRowAtIndexPath({0, 99});
  EXPECT_EQ(last.size.height, 100);
  EXPECT_EQ(table->contentOffset().y, last.maxY() - 480);
  EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
  EXPECT_EQ(table->indexPathForRowAtPoint({10, table->contentOffset().y + 1}), (IndexPath{0, 95}));
}

TEST_F(TableEstimatedHeightTest, WithoutAnEstimateEveryHeightIsAskedAtLoad) {
  rows->estimate = false;
  show();
  EXPECT_EQ(rows->asked.size(), 100u);
  EXPECT_EQ(table->contentSize().height, 99 * 100);
}

}  // namespace
