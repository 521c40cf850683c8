/*
 * Checks a table cell whose front slides left to reveal a button, both on its own and in a list
 * where one shared handler records the open row. Rows plays the list: it gives its cells that
 * handler and notes each button press with its row and state. Tests that swipe send touches
 * through the window and run the main loop until the slide has ended, then read the cell, the
 * handler's record and the presses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/Button.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTAddRemoveContextMenuTableViewCell.h"
#include "ui/KTAddRemoveContextMenuTableViewCellDelegateHandler.h"
#include "ui/KTThemeManager.h"

namespace {

using kestroval::KTAddRemoveContextMenuTableViewCell;
using kestroval::KTAddRemoveContextMenuTableViewCellDelegateHandler;
using platform::Color;
using platform::IndexPath;
using platform::Point;
using platform::Rect;

// A list of rows with given states, all sharing one handler, as the schedule and POI lists set them up.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  // Indexed by row: 0 reveals nothing, while 1 and 2 each reveal a button of their own colour.
  std::vector<unsigned> states;
  std::vector<std::shared_ptr<KTAddRemoveContextMenuTableViewCell>> made;
  std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler> handler =
      KTAddRemoveContextMenuTableViewCellDelegateHandler::create();
  std::vector<std::pair<int, unsigned>> presses;

  int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return int(states.size()); }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                          const IndexPath& ip) override {
    auto cell = std::dynamic_pointer_cast<KTAddRemoveContextMenuTableViewCell>(
        table.dequeueReusableCellWithIdentifier("row"));
    // A reused cell still carries its former row's setup, so the state and the callback below are
    // set each time, not just on creation.
    if (!cell) cell = KTAddRemoveContextMenuTableViewCell::create(platform::TableViewCellStyle::Default, "row");
    cell->setDelegate(handler);
    cell->actualContentView()->setBackgroundColor(Color::whiteColor());
    cell->setContextMenuState(states[size_t(ip.row)]);
    // Copied because the callback outlives this call, and with it the reference ip.
    int row = ip.row;
    cell->setContextButtonPressedCallback([this, row](unsigned s) { presses.emplace_back(row, s); });
    made.push_back(cell);
    return cell;
  }
  // The handler knows which row is open, so the list can close it without searching its cells.
  void scrollViewWillBeginDragging(platform::ScrollView&) override { handler->hideExpandedCell(); }
};

class AddRemoveSwipeCellTest : public support::ScreenFixture {
 protected:
  void SetUp() override {
    // Twenty rows of 50 points make 1000 points in a table 568 high, so the list can scroll. Row 2
    // gets the other button and row 3 none; the rest have state 1.
    rows = std::make_shared<Rows>();
    rows->states = std::vector<unsigned>(20, 1);
    rows->states[2] = 2;
    rows->states[3] = 0;
    table = platform::TableView::create(Rect(0, 0, 320, 568));
    table->setRowHeight(50);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  std::shared_ptr<KTAddRemoveContextMenuTableViewCell> cell(int row) {
    return std::static_pointer_cast<KTAddRemoveContextMenuTableViewCell>(table->cellForRowAtIndexPath({0, row}));
  }
  // A person's swipe to the left across the row, then the slide settling on the clock.
  void swipeLeft(int row) {
    Rect r = table->rectForRowAtIndexPath({0, row});
    // Row rectangles are in content coordinates, so the scroll offset is taken off to get a window
    // point. Unscrolled, row 1 spans 50 to 100 and is swiped at y 75. The drag covers 120 points,
    // well past the button's width of 66.
    double y = r.midY() - table->contentOffset().y;
    platform::Touches::drag(*window, Point(300, y), Point(180, y), 0.3, 12);
    support::runMainLoopFor(0.5);
  }
  std::shared_ptr<Rows> rows;
  std::shared_ptr<platform::TableView> table;
};

TEST_F(AddRemoveSwipeCellTest, RevealedButtonFollowsTheState) {
  auto row = KTAddRemoveContextMenuTableViewCell::create();
  row->setFrame(Rect(0, 0, 320, 50));
  EXPECT_EQ(row->contextMenuView(), nullptr);

  row->setContextMenuState(1);
  auto added = row->contextMenuView();
  ASSERT_NE(added, nullptr);
  // The button's view is 66 wide at the right edge: 320 - 66 = 254.
  EXPECT_EQ(added->frame(), Rect(254, 0, 66, 50));
  auto base = kestroval::KTThemeManager::sharedManager().currentTheme()->base();
  ASSERT_TRUE(base.has_value());
  EXPECT_EQ(added->backgroundColor(), *base);
  EXPECT_EQ(row->contextButton()->frame(), Rect(0, 0, 66, 50));
  EXPECT_FALSE(row->contextButton()->adjustsImageWhenHighlighted());

  row->setContextMenuState(1);
  EXPECT_EQ(row->contextMenuView(), added) << "the same state again builds nothing";

  row->setContextMenuState(2);
  auto removed = row->contextMenuView();
  ASSERT_NE(removed, added);
  // These are 220, 78 and 29 out of 255. The tolerance is far below one step of 1/255, about
  // 0.0039, so a neighbouring value would fail.
  EXPECT_NEAR(removed->backgroundColor().red(), 0.8627, 1e-4);
  EXPECT_NEAR(removed->backgroundColor().green(), 0.3059, 1e-4);
  EXPECT_NEAR(removed->backgroundColor().blue(), 0.1137, 1e-4);
  EXPECT_EQ(added->superview(), nullptr);

  row->setContextMenuState(0);
  EXPECT_EQ(row->contextMenuView(), nullptr);
  EXPECT_FALSE(row->contextMenuCellShouldShowMenu(*row));

  // The view follows the row's height and keeps to its right edge.
  row->setContextMenuState(1);
  // The left edge moves to 400 - 66 = 334 and the height grows to 70 without setting the state
  // again.
  row->setFrame(Rect(0, 0, 400, 70));
  EXPECT_EQ(row->contextMenuView()->frame(), Rect(334, 0, 66, 70));
}

TEST_F(AddRemoveSwipeCellTest, SwipingASecondRowClosesTheFirst) {
  swipeLeft(0);
  EXPECT_TRUE(cell(0)->isMenuShown());
  // The front has moved left by exactly the button's width.
  EXPECT_EQ(cell(0)->actualContentView()->frame().origin.x, -66);
  EXPECT_EQ(rows->handler->expandedCell(), cell(0));

  swipeLeft(1);
  EXPECT_FALSE(cell(0)->isMenuShown());
  EXPECT_EQ(cell(0)->actualContentView()->frame().origin.x, 0);
  EXPECT_TRUE(cell(0)->contextMenuView()->isHidden());
  EXPECT_TRUE(cell(1)->isMenuShown());
  EXPECT_EQ(rows->handler->expandedCell(), cell(1));

  // The remove row opens too; a row with nothing to reveal does not, and leaves the open one alone.
  swipeLeft(2);
  EXPECT_FALSE(cell(1)->isMenuShown());
  EXPECT_TRUE(cell(2)->isMenuShown());
  swipeLeft(3);
  EXPECT_FALSE(cell(3)->isMenuShown());
  EXPECT_TRUE(cell(2)->isMenuShown());
  EXPECT_EQ(rows->handler->expandedCell(), cell(2));
}

// Row 4 has a button, so what keeps it closed is the distance: 20 points against a width of 66.
// The handler must end without a record, or it would go on naming a closed row as open.
TEST_F(AddRemoveSwipeCellTest, ShortSwipeSnapsBackAndClearsTheRecord) {
  Rect r = table->rectForRowAtIndexPath({0, 4});
  platform::Touches::drag(*window, Point(300, r.midY()), Point(280, r.midY()), 0.5, 10);
  support::runMainLoopFor(0.5);
  EXPECT_FALSE(cell(4)->isMenuShown());
  EXPECT_EQ(cell(4)->actualContentView()->frame().origin.x, 0);
  EXPECT_EQ(rows->handler->expandedCell(), nullptr);
}

// Calls the handler directly, without touches, to pin its rule: a row may show its menu when it is
// the recorded one and its state is not 0.
TEST_F(AddRemoveSwipeCellTest, HandlerAllowsOnlyTheRecordedRowWithAButton) {
  auto a = cell(0), b = cell(1), none = cell(3);
  auto& h = *rows->handler;
  EXPECT_FALSE(h.contextMenuCellShouldShowMenu(*a)) << "not recorded yet";
  h.contextMenuCellWillShowMenu(*a);
  EXPECT_TRUE(h.contextMenuCellShouldShowMenu(*a));
  EXPECT_FALSE(h.contextMenuCellShouldShowMenu(*b));
  // The record moves even to a row without a button; the state is what refuses the menu.
  h.contextMenuCellWillShowMenu(*none);
  EXPECT_FALSE(h.contextMenuCellShouldShowMenu(*none)) << "state 0 never opens";
  h.contextMenuCellDidHideMenu(*a);
  EXPECT_EQ(h.expandedCell(), none) << "closing another row keeps the record";
  h.contextMenuCellDidHideMenu(*none);
  EXPECT_EQ(h.expandedCell(), nullptr);
}

TEST_F(AddRemoveSwipeCellTest, ScrollingTheListClosesTheOpenRow) {
  swipeLeft(1);
  ASSERT_TRUE(cell(1)->isMenuShown());
  // Held before scrolling because row 1 spans 50 to 100 and leaves the top after a drag of 200
  // points, when asking the table for it may no longer give this cell.
  auto opened = cell(1);
  platform::Touches::drag(*window, Point(160, 400), Point(160, 200), 0.3, 10);
  support::runMainLoopFor(1);
  EXPECT_FALSE(opened->isMenuShown());
  EXPECT_EQ(rows->handler->expandedCell(), nullptr);
}

TEST_F(AddRemoveSwipeCellTest, PressDimsAndLiftInsideCallsBackOnce) {
  swipeLeft(2);
  auto row = cell(2);
  auto button = row->contextButton();
  // (33, 25) is the middle of the 66 by 50 button. In the window that is x 254 + 33 = 287 and y
  // 100 + 25 = 125.
  Point centre = button->convertPointToView(Point(33, 25), nullptr);

  // Pressing and sliding off dims and restores without a call.
  auto touch = platform::Touches::begin(*window, centre);
  EXPECT_DOUBLE_EQ(row->contextMenuView()->alpha(), 0.7);
  // 200 points to the left is far outside the button, so the lift counts as a cancelled press.
  platform::Touches::move(*window, touch, Point(centre.x - 200, centre.y));
  platform::Touches::end(*window, touch);
  EXPECT_DOUBLE_EQ(row->contextMenuView()->alpha(), 1);
  EXPECT_TRUE(rows->presses.empty());

  platform::Touches::tap(*window, centre);
  ASSERT_EQ(rows->presses.size(), 1u);
  // Row 2 with state 2, which shows that the callback kept its own row and received the cell's
  // state.
  EXPECT_EQ(rows->presses[0], std::make_pair(2, 2u));
  EXPECT_DOUBLE_EQ(row->contextMenuView()->alpha(), 1);
  EXPECT_TRUE(row->isMenuShown()) << "the list decides what follows a press";
}

// Covers a cell outside a list, with no callback set: the press must still bring the dimmed view
// back to full alpha.
TEST_F(AddRemoveSwipeCellTest, PressWithoutCallbackOnlyRestoresTheLook) {
  auto row = KTAddRemoveContextMenuTableViewCell::create();
  row->setFrame(Rect(0, 0, 320, 50));
  row->setContextMenuState(1);
  row->highlightedDim();
  EXPECT_DOUBLE_EQ(row->contextMenuView()->alpha(), 0.7);
  row->contextButtonPressed();
  EXPECT_DOUBLE_EQ(row->contextMenuView()->alpha(), 1);
}

}  // namespace
