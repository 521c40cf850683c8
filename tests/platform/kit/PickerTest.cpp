/*
 * Checks the wheel picker and the date picker by turning or picking values and comparing what they
 * hold with what they report. Wheels supplies the rows and notes the selections it is told of,
 * while the date tests count ValueChanged events. Both halves keep one rule: a change by the user
 * is reported once, and a change made in code is not reported. The date fixture fixes the local
 * time zone before a test and resets it afterwards, since that setting is shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/Label.h"
#include "platform/kit/PickerView.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

struct Wheels : PickerViewDataSource, PickerViewDelegate {
  // Row counts by component: ten rows in component 0 and three in component 1. A test may replace
  // them, and the picker then has to be reloaded.
  std::vector<int> rows{10, 3};
  // Selections reported by the picker, written as component:row, the same form as the titles;
  // "0:7" is row 7 of component 0.
  std::vector<std::string> heard;
  int numberOfComponentsInPickerView(PickerView&) override { return static_cast<int>(rows.size()); }
  int pickerViewNumberOfRowsInComponent(PickerView&, int c) override { return rows[c]; }
  std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int row, int c) override {
    return std::to_string(c) + ":" + std::to_string(row);
  }
  void pickerViewDidSelectRowInComponent(PickerView&, int row, int c) override {
    heard.push_back(std::to_string(c) + ":" + std::to_string(row));
  }
};

class PickerViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<Wheels> wheels = std::make_shared<Wheels>();
  std::shared_ptr<PickerView> picker = PickerView::create(Rect(0, 100, 320, 216));
  void SetUp() override {
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    window->addSubview(picker);
    window->layoutIfNeeded();
  }
  // Finds a window point for a touch in component c. It walks along the band in steps of 4 points
  // until the picker names that component, then goes 20 points further in to be clear of its edge.
  // The band's middle is at 216 / 2 = 108, so an offset of 64 gives y = 172 in the picker and 272
  // in the window.
  Point inComponent(int c, double yOffsetFromBand) {
    Rect f = picker->rowSizeForComponent(c).width > 0 ? Rect() : Rect();
    (void)f;
    for (double x = 0; x < 320; x += 4)
      if (picker->componentAtPoint({x, 108}) == c) return picker->convertPointToView({x + 20, 108 + yOffsetFromBand}, nullptr);
    return {};
  }
};

TEST_F(PickerViewTest, StartsOnTheFirstRowOfEachComponentAndShowsTitles) {
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);
  EXPECT_EQ(picker->selectedRowInComponent(1), 0);
  // The delegate supplies titles and no views, so the picker has to build the row view itself; the
  // cast checks that it is a label.
  auto shown = std::dynamic_pointer_cast<Label>(picker->viewForRowForComponent(0, 1));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), "1:0");
  EXPECT_EQ(picker->viewForRowForComponent(0, 1)->frame().midY(), 108) << "the selected row sits in the band";
}

struct TouchCase {
  const char* name;
  int component;
  double fromBand;  // where the finger goes down, from the band's middle
  double dragBy;    // 0: a tap
  int expectedRow;
  // Whether the delegate hears of it, which goes with the row having changed.
  bool told;
};

class PickerTouches : public PickerViewTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(PickerTouches, TurnTheWheelByWholeRows) {
  const auto& c = GetParam();
  // Both wheels start away from their first row, so that they can turn either way. These calls
  // must leave the delegate's list empty, or the count below would be too high.
  picker->selectRowInComponentAnimated(5, 0, false);
  picker->selectRowInComponentAnimated(1, 1, false);
  int before = picker->selectedRowInComponent(c.component);
  Point from = inComponent(c.component, c.fromBand);
  if (c.dragBy == 0)
    Touches::tap(*window, from);
  else
    Touches::drag(*window, from, {from.x, from.y + c.dragBy}, 0.5, 10);
  EXPECT_EQ(picker->selectedRowInComponent(c.component), c.expectedRow);
  EXPECT_EQ(wheels->heard.size(), c.told ? 1u : 0u);
  if (c.told) {
    EXPECT_EQ(wheels->heard[0], std::to_string(c.component) + ":" + std::to_string(c.expectedRow));
  }
  (void)before;
}

// A row is 32 points high and the wheel follows the finger: 64 points up from row 5 gives 5 + 2 =
// 7, and 32 points down gives 4. Pulling 400 points up would pass the end and stops at row 9. A
// wobble of 10 points is less than half a row, so the wheel falls back and tells nothing.
INSTANTIATE_TEST_SUITE_P(
    Kit, PickerTouches,
    ::testing::Values(TouchCase{"DragUpTwoRows", 0, 0, -64, 7, true}, TouchCase{"DragDownOneRow", 0, 0, 32, 4, true},
                      TouchCase{"DragStopsAtTheLastRow", 0, 0, -400, 9, true},
                      TouchCase{"DragStopsAtTheFirstRow", 1, 0, 200, 0, true},
                      TouchCase{"TapBelowTheBand", 0, 64, 0, 7, true}, TouchCase{"TapOnTheBand", 0, 0, 0, 5, false},
                      TouchCase{"SmallWobbleKeepsTheRow", 1, 0, 10, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerViewTest, ReloadKeepsSelectionsInsideTheNewCounts) {
  picker->selectRowInComponentAnimated(8, 0, false);
  picker->selectRowInComponentAnimated(2, 1, false);
  // Row 8 no longer exists among four rows and moves to the last one, 3. A component without rows
  // has no selection, which is given as -1.
  wheels->rows = {4, 0};
  picker->reloadAllComponents();
  EXPECT_EQ(picker->selectedRowInComponent(0), 3);
  EXPECT_EQ(picker->selectedRowInComponent(1), -1);
  picker->selectRowInComponentAnimated(9, 0, false);
  EXPECT_EQ(picker->selectedRowInComponent(0), 3) << "out of range rows are ignored";
  EXPECT_TRUE(wheels->heard.empty()) << "changes in code are not told";
}

// Date picker.

class DatePickerTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<DatePicker> picker = DatePicker::create(Rect(0, 0, 320, 216));
  int changes = 0;
  void SetUp() override {
    // Dates are split into days, hours and minutes in the local zone, so a fixed zone keeps the
    // results the same on every machine.
    TimeZone::setLocalTimeZone(TimeZone::gmt());
    picker->addTargetActionForControlEvents([this](Control&) { ++changes; }, ControlEvents::ValueChanged);
  }
  void TearDown() override { TimeZone::resetLocalTimeZone(); }
};

// A whole hour, so it is also on a step of 5 and 15 minutes, and the offsets in the cases can be
// read as they stand.
constexpr double kNoon = 1700049600;  // 2023-11-15 12:00:00 GMT

struct PickCase {
  const char* name;
  DatePickerMode mode;
  int interval;
  double picked;  // seconds after noon
  double expected;
};

class DatePicks : public DatePickerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(DatePicks, APickSnapsToTheMinuteInterval) {
  const auto& c = GetParam();
  picker->setDatePickerMode(c.mode);
  picker->setMinuteInterval(c.interval);
  picker->setMinimumDate(Date(kNoon - 3600));
  picker->setMaximumDate(Date(kNoon + 3600));
  // Starts half an hour before noon, a value none of the cases ends on, so each pick is a real
  // change and has to send one event.
  picker->setDate(Date(kNoon - 1800));
  picker->pickDate(Date(kNoon + c.picked));
  EXPECT_DOUBLE_EQ(picker->date().timeIntervalSince1970(), kNoon + c.expected);
  EXPECT_EQ(changes, 1);
}

// Rounding goes down: 125 seconds becomes 120, and 29 minutes in steps of 15 becomes 15. Picks two
// hours away stop at the limits one hour from noon. Date mode leaves the time of day alone, so 125
// seconds stay 125 in spite of the 15-minute interval.
INSTANTIATE_TEST_SUITE_P(
    Kit, DatePicks,
    ::testing::Values(PickCase{"SecondsDropped", DatePickerMode::DateAndTime, 1, 125, 120},
                      PickCase{"FifteenMinuteSteps", DatePickerMode::Time, 15, 29 * 60, 15 * 60},
                      PickCase{"PastTheMaximum", DatePickerMode::DateAndTime, 1, 7200, 3600},
                      PickCase{"BeforeTheMinimum", DatePickerMode::DateAndTime, 5, -7200, -3600},
                      PickCase{"DateModeKeepsTheTime", DatePickerMode::Date, 15, 125, 125}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePickerTest, ValuesSetInCodeAreClampedAndSendNothing) {
  picker->setMinimumDate(Date(kNoon));
  picker->setDate(Date(kNoon - 100));
  EXPECT_EQ(picker->date(), Date(kNoon));
  picker->setMaximumDate(Date(kNoon + 60));
  picker->setDate(Date(kNoon + 600));
  EXPECT_EQ(picker->date(), Date(kNoon + 60));
  // The date is already at the maximum, noon plus 60 seconds, so this pick has nothing to report.
  picker->pickDate(Date(kNoon + 60));
  EXPECT_EQ(changes, 0) << "picking the shown value changes nothing";
}

struct CountDownCase {
  const char* name;
  int interval;
  double seconds;
  double expected;
};

class CountDowns : public DatePickerTest, public ::testing::WithParamInterface<CountDownCase> {};

TEST_P(CountDowns, DurationsAreWholeStepsUpTo2359) {
  const auto& c = GetParam();
  picker->setDatePickerMode(DatePickerMode::CountDownTimer);
  picker->setMinuteInterval(c.interval);
  picker->setCountDownDuration(c.seconds);
  EXPECT_DOUBLE_EQ(picker->countDownDuration(), c.expected);
}

// Durations lie between one step and 23:59, which is 23 × 3600 + 59 × 60 = 86340 seconds. 7259
// drops to 7200, 7500 is exactly 25 steps of 300 and stays, and zero rises to one step of 300. NaN
// also ends as one step, here 60.
INSTANTIATE_TEST_SUITE_P(Kit, CountDowns,
                         ::testing::Values(CountDownCase{"TwoHours", 1, 7200, 7200},
                                           CountDownCase{"SecondsDropped", 1, 7259, 7200},
                                           CountDownCase{"DownToTheInterval", 5, 7260 + 240, 7500},
                                           CountDownCase{"AtLeastOneStep", 5, 0, 300},
                                           CountDownCase{"AtMost2359", 1, 90000, 86340},
                                           CountDownCase{"NotANumber", 1, std::nan(""), 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePickerTest, CountDownPickSendsValueChangedAndShowsHoursAndMinutes) {
  picker->setDatePickerMode(DatePickerMode::CountDownTimer);
  picker->setCountDownDuration(7200);
  picker->pickCountDownDuration(5400);
  // One event after two changes: the duration set in code was silent and the pick was not.
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(picker->countDownDuration(), 5400);
  EXPECT_EQ(picker->displayedText(), "1 hour 30 min");
  picker->pickCountDownDuration(7500);
  EXPECT_EQ(picker->displayedText(), "2 hours 5 min");
  picker->setMinuteInterval(7);  // does not divide an hour
  EXPECT_EQ(picker->minuteInterval(), 1);
}

}  // namespace

namespace {
// Counts pixels by alpha and not by colour, so faint neighbouring rows count as well as the chosen
// one. It relies on a background that is not drawn; an opaque one would count as ink throughout.
int inkIn(const Image& image, const Rect& r) {
  int n = 0;
  for (int y = int(r.minY() * image.scale()); y < int(r.maxY() * image.scale()); ++y)
    for (int x = int(r.minX() * image.scale()); x < int(r.maxX() * image.scale()); ++x)
      if (image.colorAtPixel(x, y).alpha() > 0.15) ++n;
  return n;
}
}  // namespace

// Every mode shows wheels: the chosen value in the middle band and its neighbours above and below it.
TEST_F(DatePickerTest, EveryModeDrawsWheelsWithNeighboursAroundTheChosenRow) {
  for (auto mode : {DatePickerMode::Time, DatePickerMode::Date, DatePickerMode::DateAndTime,
                    DatePickerMode::CountDownTimer}) {
    SCOPED_TRACE(static_cast<int>(mode));
    picker->setDatePickerMode(mode);
    // The date and the duration are both set in all modes, so the loop needs no special case for
    // the countdown, which shows a duration instead of a date.
    picker->setDate(Date(kNoon));
    picker->setCountDownDuration(90 * 60);
    auto image = picker->snapshot(2);
    // The strip is centred on the band's middle at 108. The strips for the neighbours end 10
    // points above it and begin 12 points below it, so ink from the chosen row is not taken for
    // theirs.
    EXPECT_GT(inkIn(*image, Rect(0, 96, 320, 24)), 200);  // the chosen row
    EXPECT_GT(inkIn(*image, Rect(0, 60, 320, 26)), 100);  // the row above
    EXPECT_GT(inkIn(*image, Rect(0, 132, 320, 26)), 100);  // the row below
  }
}
