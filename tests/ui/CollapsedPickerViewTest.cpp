#include <gtest/gtest.h>

#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/CollapsedPickerView.h"

namespace {

using kestroval::CollapsedPickerView;
using platform::Point;
using platform::Rect;

class Days : public kestroval::CollapsedPickerViewDataSource, public kestroval::CollapsedPickerViewDelegate {
 public:
  int rows = 5;
  bool allow = true;
  std::vector<unsigned> changed;
  std::vector<int> asked;
  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override { return rows; }
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int i) override { return "Day " + std::to_string(i + 1); }
  void indexDidChangeTo(unsigned i) override { changed.push_back(i); }
  bool indexWillChangeTo(int i) override {
    asked.push_back(i);
    return allow;
  }
};

class CollapsedPickerViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<CollapsedPickerView> make(int rows) {
    days->rows = rows;
    auto picker = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(days, days);
    window->addSubview(picker);
    window->layoutIfNeeded();
    return picker;
  }
  void tapRow(CollapsedPickerView& picker, int row) { picker.outlets().tableView->tapRowAtIndexPath({0, row}); }
  std::shared_ptr<Days> days = std::make_shared<Days>();
};

TEST_F(CollapsedPickerViewTest, LoadsCollapsedAtIndexZeroOverTheWholeScreenHeight) {
  auto picker = make(5);
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->collapsed());
  EXPECT_EQ(picker->index(), 0);
  EXPECT_EQ(picker->frame(), Rect(0, 0, 320, 568));
  EXPECT_EQ(picker->outlets().container->frame().size.height, 47);
  EXPECT_EQ(picker->outlets().tableView->frame().size.height, 40);
  EXPECT_TRUE(days->changed.empty()) << "reloading at index 0 tells nothing";
  EXPECT_FALSE(picker->outlets().prevButton->isEnabled());
  EXPECT_TRUE(picker->outlets().nextButton->isEnabled());
  // While collapsed it claims only the bar.
  EXPECT_TRUE(picker->pointInside({100, 20}, nullptr));
  EXPECT_FALSE(picker->pointInside({100, 200}, nullptr));
}

TEST_F(CollapsedPickerViewTest, OpenListHeights) {
  struct Case { int rows; double list; double container; bool scrolls; };
  for (auto c : {Case{7, 280, 294, false}, Case{10, 300, 314, true}, Case{2, 80, 94, false}}) {
    auto picker = make(c.rows);
    tapRow(*picker, 0);
    EXPECT_FALSE(picker->collapsed()) << c.rows;
    EXPECT_EQ(picker->outlets().tableView->frame().size.height, c.list) << c.rows;
    EXPECT_EQ(picker->outlets().container->frame().size.height, c.container) << c.rows;
    EXPECT_EQ(picker->outlets().tableView->isScrollEnabled(), c.scrolls) << c.rows;
    EXPECT_DOUBLE_EQ(picker->outlets().pickerBgdView->alpha(), 0.3);
    ASSERT_NE(picker->grayOverlay(), nullptr);
    EXPECT_EQ(picker->grayOverlay()->frame(), Rect(0, 0, 568, 568));
    support::runMainLoopFor(1.2);
    EXPECT_DOUBLE_EQ(picker->grayOverlay()->alpha(), 0.7);
    EXPECT_TRUE(picker->pointInside({100, 500}, nullptr)) << "open, it claims every point";
  }
}

TEST_F(CollapsedPickerViewTest, OneRowNeverOpensAndHidesTheArrows) {
  auto picker = make(1);
  tapRow(*picker, 0);
  EXPECT_TRUE(picker->collapsed());
  EXPECT_DOUBLE_EQ(picker->outlets().pickerSelectUpDownArrows->alpha(), 0);
  EXPECT_FALSE(picker->outlets().nextButton->isEnabled());
}

TEST_F(CollapsedPickerViewTest, PickingARowCollapsesAndReports) {
  auto picker = make(5);
  tapRow(*picker, 0);
  ASSERT_FALSE(picker->collapsed());
  tapRow(*picker, 3);
  EXPECT_TRUE(picker->collapsed());
  EXPECT_EQ(picker->index(), 3);
  EXPECT_EQ(days->changed, std::vector<unsigned>{3});
  support::runMainLoopFor(1);
  EXPECT_EQ(picker->grayOverlay()->superview(), nullptr) << "overlay removed after the collapse";
  EXPECT_DOUBLE_EQ(picker->outlets().pickerBgdView->alpha(), 1);
  auto table = picker->outlets().tableView;
  EXPECT_EQ(table->contentOffset().y, 3 * 40) << "the chosen row fills the bar";
}

TEST_F(CollapsedPickerViewTest, OverlayTapCollapsesWithoutChangingTheIndex) {
  auto picker = make(5);
  picker->setIndex(2);
  days->changed.clear();
  tapRow(*picker, 2);
  ASSERT_FALSE(picker->collapsed());
  platform::Touches::tap(*window, Point(160, 500));
  EXPECT_TRUE(picker->collapsed());
  EXPECT_EQ(picker->index(), 2);
  EXPECT_TRUE(days->changed.empty());
}

// Opened from a later day, the list still starts within reach of the first row.
TEST_F(CollapsedPickerViewTest, OpeningFromALaterRowKeepsEveryRowWithinReach) {
  struct Case { int rows; int index; double offset; };
  for (auto c : {Case{7, 5, 0}, Case{10, 8, 100}, Case{10, 1, 40}}) {
    auto picker = make(c.rows);
    picker->setIndexDisableDelegate(c.index, true);
    tapRow(*picker, c.index);
    ASSERT_FALSE(picker->collapsed()) << c.rows;
    auto list = picker->outlets().tableView;
    EXPECT_EQ(list->contentOffset().y, c.offset) << c.rows << " rows from " << c.index;
    EXPECT_LE(list->contentOffset().y + list->bounds().size.height, list->contentSize().height + 0.5);
    picker->removeFromSuperview();
  }
}

TEST_F(CollapsedPickerViewTest, IndexRules) {
  auto picker = make(5);
  EXPECT_FALSE(picker->setIndex(-1));
  EXPECT_FALSE(picker->setIndex(5));
  EXPECT_EQ(picker->index(), 0);

  picker->setIndexDisableDelegate(3, true);
  EXPECT_EQ(picker->index(), 3);
  EXPECT_TRUE(days->changed.empty()) << "moved without telling";
  EXPECT_EQ(picker->outlets().tableView->contentOffset().y, 120);

  days->allow = false;
  picker->setIndex(1);
  EXPECT_EQ(picker->index(), 3);
  EXPECT_EQ(days->asked.back(), 1);
  EXPECT_EQ(picker->outlets().tableView->contentOffset().y, 120);
  days->allow = true;

  platform::Touches::tap(*picker->outlets().nextButton);
  EXPECT_EQ(picker->index(), 4);
  EXPECT_FALSE(picker->outlets().nextButton->isEnabled());
  platform::Touches::tap(*picker->outlets().prevButton);
  EXPECT_EQ(picker->index(), 3);
  EXPECT_EQ(days->changed, (std::vector<unsigned>{4, 3}));
}

TEST_F(CollapsedPickerViewTest, NextWhileOpenCollapsesFirst) {
  auto picker = make(5);
  tapRow(*picker, 0);
  ASSERT_FALSE(picker->collapsed());
  picker->nextButtonPushed();
  EXPECT_TRUE(picker->collapsed());
  EXPECT_EQ(picker->index(), 1);
}

}  // namespace

namespace {

// A screen wider than a phone (a tablet's pane) stretches the bar and keeps the arrows at its edges.
TEST_F(CollapsedPickerViewTest, AWiderPickerStretchesItsBarAndKeepsTheArrowsAtTheEdges) {
  auto picker = make(5);
  ASSERT_NE(picker, nullptr);
  auto& o = picker->outlets();
  const double phone = picker->bounds().size.width, wider = 548, grown = wider - phone;
  const double nextRightGap = phone - o.nextButton->frame().maxX();
  const double prevLeft = o.prevButton->frame().minX();
  const double container = o.container->frame().size.width, list = o.tableView->frame().size.width,
               ground = o.pickerBgdImg->frame().size.width;
  picker->setFrame(Rect(0, 0, wider, picker->frame().size.height));
  window->layoutIfNeeded();
  EXPECT_EQ(o.container->frame().size.width, container + grown);
  EXPECT_EQ(o.tableView->frame().size.width, list + grown);
  EXPECT_EQ(o.pickerBgdImg->frame().size.width, ground + grown);
  EXPECT_EQ(wider - o.nextButton->frame().maxX(), nextRightGap);
  EXPECT_EQ(o.prevButton->frame().minX(), prevLeft);
}

}  // namespace
