#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/calendar/VeskDate.h"
#include "schedule/calendar/VeskDragState.h"
#include "schedule/calendar/VeskGridView.h"
#include "schedule/calendar/VeskLogic.h"
#include "schedule/calendar/VeskMonthView.h"
#include "schedule/calendar/VeskTableView.h"
#include "schedule/calendar/VeskTileView.h"
#include "schedule/calendar/VeskView.h"
#include "schedule/calendar/VeskViewDelegate.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::VeskDate;
using kestroval::VeskGridView;
using kestroval::VeskLogic;
using kestroval::VeskTileView;
using kestroval::VeskView;

// Hears the grid as the calendar screen would, and moves the month as it does.
struct MonthRecorder : kestroval::VeskViewDelegate {
  std::shared_ptr<VeskLogic> logic;
  std::weak_ptr<VeskGridView> grid;
  std::vector<std::string> heard;
  void showPreviousMonth() override {
    heard.push_back("previous");
    logic->retreatToPreviousMonth();
    if (auto g = grid.lock()) g->slideDown();
  }
  void showFollowingMonth() override {
    heard.push_back("following");
    logic->advanceToFollowingMonth();
    if (auto g = grid.lock()) g->slideUp();
  }
  void didSelectDate(const VeskDate* date) override { heard.push_back(date ? date->description() : "none"); }
  void didSelectEventWithIndexPath(const platform::IndexPath&) override { heard.push_back("row"); }
};

class VeskGridTest : public support::ScreenFixture {
 protected:
  VeskGridTest() {
    platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt());
    VeskTileView::setTileSize({VeskTileView::kPhoneWidth, VeskTileView::kPhoneHeight});
    VeskDate::cacheTodaysDate();
  }
  ~VeskGridTest() override {
    platform::TimeZone::resetLocalTimeZone();
    VeskTileView::setTileSize({VeskTileView::kPhoneWidth, VeskTileView::kPhoneHeight});
  }
  static platform::Date noon(int year, int month, int day) {
    platform::Calendar utc(platform::TimeZone::gmt());
    return *utc.dateFromComponents({.year = year, .month = month, .day = day, .hour = 12});
  }
  // January 2027: Friday the 1st, Sunday the 31st: five December days, six February days, six weeks.
  std::shared_ptr<VeskGridView> makeGrid(int year = 2027, int month = 1) {
    recorder->logic = VeskLogic::initForDate(noon(year, month, 10));
    auto grid = VeskGridView::initWithFrameLogicDelegate(platform::Rect(0, 100, 320, 0), recorder->logic, recorder);
    grid->sizeToFit();
    recorder->grid = grid;
    window->addSubview(grid);
    return grid;
  }
  // The window point of tile k (row order) of the front month.
  platform::Point tilePoint(const VeskGridView& grid, int k) const {
    const auto size = VeskTileView::tileSize();
    return {(k % 7) * size.width + size.width / 2, grid.frame().origin.y + (k / 7) * size.height + size.height / 2};
  }
  std::shared_ptr<MonthRecorder> recorder = std::make_shared<MonthRecorder>();
};

TEST_F(VeskGridTest, TilesAndGridHeightsForPhoneTabletAndFourFiveSixWeeks) {
  auto grid = makeGrid();
  EXPECT_EQ(VeskTileView::tileSize(), (platform::Size{46, 44}));
  EXPECT_DOUBLE_EQ(grid->frame().size.width, 322);
  EXPECT_EQ(VeskTileView::tabletTileSizeForWidth(768), (platform::Size{110.5, 81}));
  struct Case {
    int year, month;
    unsigned weeks;
  };
  for (const Case& c : {Case{2027, 1, 6}, Case{2026, 2, 4}, Case{2027, 3, 5}}) {
    auto g = makeGrid(c.year, c.month);
    EXPECT_EQ(g->frontMonthView()->numWeeks(), c.weeks);
    EXPECT_DOUBLE_EQ(g->frame().size.height, c.weeks * 44 + 1);
  }
}

// The tablet's 62-point round background in the short tiles of the split view's right pane (448 wide):
// drawn smaller and whole, never cut flat; where it fits it keeps its size, centred.
TEST(VeskTileBackground, FitsTheTileWhole) {
  struct Case {
    platform::Size image, tile;
    platform::Rect drawn;
  };
  const platform::Size narrowPane = VeskTileView::tabletTileSizeForWidth(448);
  ASSERT_EQ(narrowPane, (platform::Size{64.5, 48}));
  for (const Case& c : {Case{{38, 38}, {46, 44}, {4, 3, 38, 38}},
                        Case{{62, 62}, {110.5, 81}, {24.25, 9.5, 62, 62}},
                        Case{{62, 62}, narrowPane, {8.25, 0, 48, 48}},
                        Case{{62, 62}, {40, 60}, {0, 10, 40, 40}},
                        Case{{0, 0}, {46, 44}, {23, 22, 0, 0}}}) {
    EXPECT_EQ(VeskTileView::backgroundFrame(c.image, c.tile), c.drawn)
        << c.image.width << "x" << c.image.height << " in " << c.tile.width << "x" << c.tile.height;
  }
}

TEST_F(VeskGridTest, CreationSelectsDayOneAndTodayIsDrawnAsTodayOnlyInTheShownMonth) {
  time.clock().set(noon(2027, 1, 31).timeIntervalSince1970());
  VeskDate::cacheTodaysDate();
  auto grid = makeGrid();
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"1/1/2027"});
  EXPECT_TRUE(grid->frontMonthView()->tileForDate(VeskDate(31, 1, 2027))->isToday());
  recorder->logic->advanceToFollowingMonth();
  grid->jumpToSelectedMonth();
  // 31 January leads February's grid as an adjacent day: drawn as any adjacent day.
  auto tile = grid->frontMonthView()->tileForDate(VeskDate(31, 1, 2027));
  ASSERT_TRUE(tile);
  EXPECT_TRUE(tile->belongsToAdjacentMonth());
  EXPECT_FALSE(tile->isToday());
}

TEST_F(VeskGridTest, DraggingAcrossTilesSelectsEachDayAndAnAdjacentDayOnlyWhereTheFingerLifts) {
  auto grid = makeGrid();
  recorder->heard.clear();
  auto touch = platform::Touches::begin(*window, tilePoint(*grid, 8));  // 4 January
  platform::Touches::move(*window, touch, tilePoint(*grid, 9));          // 5 January
  platform::Touches::move(*window, touch, tilePoint(*grid, 1));          // 28 December: highlighted only
  EXPECT_TRUE(grid->highlightedTile());
  platform::Touches::move(*window, touch, tilePoint(*grid, 10));         // back onto 6 January
  platform::Touches::end(*window, touch);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"1/4/2027", "1/5/2027", "1/6/2027"}));
  EXPECT_FALSE(grid->highlightedTile());
  EXPECT_EQ(recorder->logic->selectedMonthNameAndYear(), "January 2027");
}

TEST_F(VeskGridTest, LiftingOnAnAdjacentDaySlidesToItsMonthAndSelectsIt) {
  auto grid = makeGrid();
  recorder->heard.clear();
  platform::Touches::tap(*window, tilePoint(*grid, 37));  // 2 February
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"following", "2/1/2027", "2/2/2027"}));
  EXPECT_TRUE(grid->transitioning());
  // February starts on a Monday: the shared week stays in view, the new month came in one row higher.
  EXPECT_DOUBLE_EQ(grid->backMonthView()->frame().origin.y, -(6 * 44 + 1 - 44));
  EXPECT_DOUBLE_EQ(grid->frontMonthView()->frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(grid->frame().size.height, 5 * 44 + 1);
  support::runMainLoopFor(VeskGridView::kSlideDuration + 0.01);
  EXPECT_FALSE(grid->transitioning());
  EXPECT_TRUE(grid->backMonthView()->isHidden());

  recorder->heard.clear();
  platform::Touches::tap(*window, tilePoint(*grid, 0));  // 31 January
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"previous", "1/1/2027", "1/31/2027"}));
}

TEST_F(VeskGridTest, SelectingADayOutsideTheFrontMonthSelectsNoTile) {
  auto grid = makeGrid();
  recorder->heard.clear();
  grid->selectDate(VeskDate(15, 3, 2027));
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"none"});
  EXPECT_EQ(grid->selectedDate(), nullptr);
}

class VeskViewTest : public VeskGridTest {
 protected:
  std::shared_ptr<VeskView> makeView() {
    recorder->logic = VeskLogic::initForDate(noon(2027, 1, 10));
    auto view = VeskView::initWithFrameDelegateLogic(platform::Rect(0, 0, 320, 568), recorder, recorder->logic);
    recorder->grid = view->gridView();
    window->addSubview(view);
    view->layoutIfNeeded();
    return view;
  }
};

TEST_F(VeskViewTest, TheUpperPartStacksHeaderGridAndBarAndClampsItsOffset) {
  auto view = makeView();
  EXPECT_EQ(view->minUpperOffset(), -(50 + 6 * 44 + 1));
  EXPECT_DOUBLE_EQ(view->dragView()->frame().origin.y, 50 + 265 - 2);
  EXPECT_EQ(view->upperContentHeight(), 50 + 265 - 2 + 26);
  EXPECT_DOUBLE_EQ(view->tableView()->contentInset().top, view->upperContentHeight());
  view->setUpperOffset(40);
  EXPECT_EQ(view->upperOffset(), 0);
  view->setUpperOffset(-1000);
  EXPECT_EQ(view->upperOffset(), view->minUpperOffset());
  EXPECT_DOUBLE_EQ(view->dragView()->frame().origin.y, -2);
  EXPECT_EQ(view->headerTitleLabel()->text(), "January 2027");
  EXPECT_EQ(view->weekdayLabels().front()->text(), "Sun");
}

TEST_F(VeskViewTest, TheAnimationLastsByTheFingersSpeedWithAFloorOf14) {
  struct Case {
    int distance, velocity;
    double seconds;
  };
  for (const Case& c : {Case{350, 14, 1.0}, Case{350, 3, 1.0}, Case{350, 30, 350 * 0.04 / 30}, Case{0, 30, 0}})
    EXPECT_DOUBLE_EQ(VeskView::animationDuration(c.distance, c.velocity), c.seconds);
}

TEST_F(VeskViewTest, AFlickOfTheBarUpHidesTheUpperPartAtTheFlicksSpeed) {
  auto view = makeView();
  const double barY = view->dragView()->frame().origin.y + 13;
  auto touch = platform::Touches::begin(*window, {160, barY});
  platform::Touches::move(*window, touch, {160, barY - 20});
  platform::Touches::move(*window, touch, {160, barY - 50});
  EXPECT_EQ(view->upperOffset(), -50);
  EXPECT_EQ(view->touchVelocity(), -30);
  platform::Touches::end(*window, touch);
  auto animator = view->animator();
  ASSERT_TRUE(animator);
  EXPECT_DOUBLE_EQ(animator->toValue(), view->minUpperOffset());
  EXPECT_DOUBLE_EQ(animator->duration(), (view->minUpperOffset() * -1 - 50) * 0.04 / 30);
  EXPECT_FALSE(view->isUserInteractionEnabled());
  support::runMainLoopFor(animator->duration() + 0.05);
  EXPECT_EQ(view->upperOffset(), view->minUpperOffset());
  EXPECT_TRUE(view->isUserInteractionEnabled());
  // Pulled down from the navigation bar while fully hidden, it comes back.
  view->navBarDragBegun();
  view->draggedOutside(120);
  EXPECT_EQ(view->upperOffset(), view->minUpperOffset() + 120);
  view->dragEndedWithVelocity(20);
  support::runMainLoopFor(2);
  EXPECT_EQ(view->upperOffset(), 0);
  // Not fully hidden: a drag of the navigation bar is ignored.
  view->navBarDragBegun();
  view->draggedOutside(40);
  EXPECT_EQ(view->upperOffset(), 0);
}

TEST_F(VeskViewTest, ArrowsAreIgnoredWhileTheMonthSlides) {
  auto view = makeView();
  recorder->heard.clear();
  view->showFollowingMonth();
  ASSERT_TRUE(view->isSliding());
  view->showFollowingMonth();
  view->showPreviousMonth();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"following", "2/1/2027"}));
  EXPECT_EQ(view->headerTitleLabel()->text(), "February 2027");
}

}  // namespace
