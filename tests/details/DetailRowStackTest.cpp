// The page scaffolding both detail pages stand on: rows as a one-section table, their total under the
// filler, the sticky header's threshold and fade, the picture's parallax, the footer's removal.
#include <gtest/gtest.h>

#include "details/page/DetailPageViews.h"
#include "details/page/DetailRowStack.h"
#include "platform/kit/Application.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/ViewController.h"
#include "support/ScreenFixture.h"

namespace detailstest {
namespace {

using kestroval::DetailPageViews;
using kestroval::DetailRowStack;

// An empty controller that stands for the detail page; the selection test checks that a row's
// action receives this very object.
class RowStackPage : public platform::ViewController {};

class DetailRowStackTest : public support::ScreenFixture {
 protected:
  // The views are built into the root first, because the stack is created from them and the page.
  // The footer height of 45 is the amount the table must gain when the footer is removed.
  DetailRowStackTest() {
    root = platform::View::create(platform::Rect(0, 0, 320, 568));
    views = DetailPageViews::build(*root, {.footerHeight = 45});
    page = std::make_shared<RowStackPage>();
    stack = DetailRowStack::create(views, page);
  }

  std::shared_ptr<platform::View> row(double height) { return platform::View::create(platform::Rect(0, 0, 320, height)); }

  std::shared_ptr<platform::View> root;
  DetailPageViews views;
  std::shared_ptr<RowStackPage> page;
  std::shared_ptr<DetailRowStack> stack;
};

TEST_F(DetailRowStackTest, RowsAreTheTablesOneSectionWithTheirViewsHeights) {
  auto a = row(40.7), b = row(65), c = row(10.6);
  stack->appendRow(a);
  kestroval::DetailRowActions selectable;
  selectable.selectable = true;
  stack->appendRow(b, selectable);
  stack->appendRow(c);
  // An override answers for row 2 only; an empty answer falls back to the height of the row's
  // view. The total further down still adds that view's own 10.6 and not 99, which would have made
  // it 204.
  stack->heightForRow = [&](size_t index, platform::View&) -> std::optional<double> {
    if (index == 2) return 99.0;
    return std::nullopt;
  };
  auto& table = *views.tableView;
  table.reloadData();
  EXPECT_EQ(stack->tableViewNumberOfRowsInSection(table, 0), 3);
  EXPECT_DOUBLE_EQ(*stack->tableViewHeightForRowAtIndexPath(table, {0, 0}), 40.7);
  EXPECT_DOUBLE_EQ(*stack->tableViewHeightForRowAtIndexPath(table, {0, 2}), 99.0);
  EXPECT_DOUBLE_EQ(*stack->tableViewHeightForHeaderInSection(table, 0), 0.0);
  // The table's data source methods are called directly, so the cells can be checked without
  // scrolling or drawing. Making a cell moves the row's view into its content view.
  auto plain = stack->tableViewCellForRowAtIndexPath(table, {0, 0});
  EXPECT_EQ(plain->selectionStyle(), platform::TableViewCellSelectionStyle::None);
  EXPECT_EQ(a->superview(), plain->contentView());
  auto selectableCell = stack->tableViewCellForRowAtIndexPath(table, {0, 1});
  EXPECT_EQ(selectableCell->selectionStyle(), platform::TableViewCellSelectionStyle::Blue);
  // The running sum is truncated after each row: 40.7 → 40, + 65 → 105, + 10.6 → 115.
  EXPECT_EQ(stack->calculateTotalViewHeight(), 115);
  // The filler starts where the rows end, at 115, and is the given 568 plus that total high, 683
  // in all.
  stack->placeFillerBelowRows(568);
  EXPECT_DOUBLE_EQ(views.bgFiller->frame().origin.y, 115);
  EXPECT_DOUBLE_EQ(views.bgFiller->frame().size.height, 568 + 115);
}

TEST_F(DetailRowStackTest, InsertedAndRemovedRowsFollowInTheTable) {
  auto a = row(10), b = row(20), c = row(30);
  stack->appendRow(a);
  stack->appendRow(c);
  views.tableView->reloadData();
  int selected = 0;
  kestroval::DetailRowActions actions;
  actions.selectable = true;
  actions.didSelect = [&](platform::ViewController& source) {
    EXPECT_EQ(&source, page.get());
    ++selected;
  };
  // The table is not reloaded by the test after this, so its count of 3 shows that the stack
  // itself passes the insertion on. The same holds for the removal below.
  stack->insertRowAtIndex(b, 1, actions);
  EXPECT_EQ(stack->indexOfRow(*b), 1u);
  EXPECT_EQ(views.tableView->numberOfRowsInSection(0), 3);
  stack->tableViewDidSelectRowAtIndexPath(*views.tableView, {0, 1});
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(stack->removeRow(*b));
  // Removing a row that is no longer there reports false and changes nothing.
  EXPECT_FALSE(stack->removeRow(*b));
  EXPECT_EQ(views.tableView->numberOfRowsInSection(0), 2);
  EXPECT_EQ(stack->uiviewArray().back(), c);
  // Index 1 now belongs to c, which has no action. If the actions were not removed along with
  // their row, b's would run here and the count would reach 2.
  stack->tableViewDidSelectRowAtIndexPath(*views.tableView, {0, 1});
  EXPECT_EQ(selected, 1);
}

TEST_F(DetailRowStackTest, TheStickyHeaderFadesInPastTheThresholdAndOutAboveIt) {
  // The header is put into the root fully transparent, so it does not show before the first scroll
  // past the threshold.
  stack->placeSubheader(*root);
  EXPECT_EQ(views.subTitleHeaderView->superview(), root);
  EXPECT_DOUBLE_EQ(views.subTitleHeaderView->alpha(), 0);
  stack->stickyThreshold = [] { return 100.0; };
  struct Step {
    double y;
    bool visible;
    double alpha;
  };
  // The steps run on one stack and their order matters. The header appears only above 100 and goes
  // only below it, so exactly 100 keeps whatever state came before: hidden at the second step,
  // visible at the fifth. This keeps it from flickering when the scroll rests on the threshold.
  for (auto step : {Step{50, false, 0}, Step{100, false, 0}, Step{101, true, 0.95}, Step{150, true, 0.95},
                    Step{100, true, 0.95}, Step{99, false, 0}, Step{-10, false, 0}}) {
    stack->applyScrollOffset(step.y);
    EXPECT_EQ(stack->subTitleIsVisible(), step.visible) << step.y;
    EXPECT_DOUBLE_EQ(views.subTitleHeaderView->alpha(), step.alpha) << step.y;
  }
}

TEST_F(DetailRowStackTest, ThePictureMovesAtAFifthAndFadesToAFloor) {
  struct Case {
    double y, pictureY, alpha;
  };
  // The picture moves by y / -5.5, about -9.09 at 50, and stays put when the page is pulled down.
  // The alpha values fit 1 - y / 100 held at 0.3 or more: 50 gives 0.5, while 80 would give 0.2
  // and stops at 0.3.
  for (auto c : {Case{-20, 0, 1}, Case{0, 0, 1}, Case{50, 50 / -5.5, 0.5}, Case{80, 80 / -5.5, 0.3}, Case{300, 300 / -5.5, 0.3}}) {
    stack->scrollImageOrMap(c.y);
    EXPECT_NEAR(views.imageView->frame().origin.y, c.pictureY, 1e-9) << c.y;
    EXPECT_NEAR(views.imageView->alpha(), c.alpha, 1e-9) << c.y;
  }
}

TEST_F(DetailRowStackTest, TheFillerFollowsTheRowsAsTheTableScrolls) {
  stack->appendRow(row(300));
  stack->calculateTotalViewHeight();
  stack->applyScrollOffset(40.9);
  // The offset loses its fraction, 40.9 to 40, and the filler sits one point higher still: 300 -
  // 40 - 1 = 259.
  EXPECT_DOUBLE_EQ(views.bgFiller->frame().origin.y, 300 - 40 - 1);
}

TEST_F(DetailRowStackTest, RemovingTheFooterGrowsTheTable) {
  const double before = views.tableView->frame().size.height;
  stack->hideFooter();
  EXPECT_FALSE(views.footerContainer->superview());
  EXPECT_TRUE(views.footerContainer->isHidden());
  EXPECT_DOUBLE_EQ(views.tableView->frame().size.height, before + 45);
  // A second call must find the footer already gone; otherwise the table would grow by another 45
  // and reach below the screen.
  stack->hideFooter();
  EXPECT_DOUBLE_EQ(views.tableView->frame().size.height, before + 45);
}

TEST_F(DetailRowStackTest, TheTabletPictureAreaFollowsTheOrientation) {
  // The orientation is passed in, so no tablet has to be set up. Turning back to portrait must
  // give 214 again, which shows that the height is set outright and not adjusted from the last
  // one.
  stack->setPictureAreaHeightForOrientation(platform::InterfaceOrientation::LandscapeLeft);
  EXPECT_DOUBLE_EQ(views.imageEntireView->frame().size.height, 286);
  stack->setPictureAreaHeightForOrientation(platform::InterfaceOrientation::Portrait);
  EXPECT_DOUBLE_EQ(views.imageEntireView->frame().size.height, 214);
}

}  // namespace
}  // namespace detailstest
