#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Window.h"
#include "support/FreshSharedState.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTDatePicker.h"

namespace {

using kestroval::KTDatePicker;
using platform::Rect;

class KTDatePickerTest : public support::ScreenFixture {
 protected:
  ~KTDatePickerTest() override {
    if (auto p = KTDatePicker::shownPicker()) p->didTapDoneButton();
    support::runMainLoopFor(1);
  }
};

TEST_F(KTDatePickerTest, CountDownReminderPickRisesInItsOwnWindowAndReportsTheDuration) {
  std::vector<double> dismissed;
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      std::nullopt, 7200, 3, nullptr, [&](platform::Date, double d) { dismissed.push_back(d); });
  auto picker = KTDatePicker::shownPicker();
  ASSERT_NE(picker, nullptr);
  auto own = KTDatePicker::pickerWindow();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->isKeyWindow());
  EXPECT_EQ(own->windowLevel(), platform::WindowLevel::StatusBar);
  EXPECT_EQ(picker->datePicker()->datePickerMode(), platform::DatePickerMode::CountDownTimer);
  EXPECT_DOUBLE_EQ(picker->datePicker()->countDownDuration(), 7200);
  EXPECT_EQ(picker->view()->frame(), Rect(0, 0, 320, 568)) << "ends covering the window";
  EXPECT_DOUBLE_EQ(KTDatePicker::dimmingView()->alpha(), 0.5);
  EXPECT_DOUBLE_EQ(picker->view()->alpha(), 0.95);
  EXPECT_EQ(picker->datePicker()->convertRectToView(picker->datePicker()->bounds(), nullptr).maxY(), 568)
      << "the wheels sit at the bottom edge";
  EXPECT_EQ(picker->doneButton()->title().substr(picker->doneButton()->title().size() - 3), "   ");

  // A second call while one is up does nothing.
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(std::nullopt, 60, 3, nullptr,
                                                                                         nullptr);
  EXPECT_EQ(KTDatePicker::shownPicker(), picker);

  picker->datePicker()->pickCountDownDuration(45 * 60);
  picker->didTapDoneButton();
  ASSERT_EQ(dismissed.size(), 1u);
  EXPECT_DOUBLE_EQ(dismissed[0], 45 * 60);
  EXPECT_NE(KTDatePicker::shownPicker(), nullptr) << "gone only when the slide ends";
  support::runMainLoopFor(0.5);
  EXPECT_EQ(KTDatePicker::shownPicker(), nullptr);
  EXPECT_EQ(picker->view()->superview(), nullptr);
  EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(KTDatePickerTest, ChangesGoToTheChangeBlockAndDoneWithoutBlocksStillCloses) {
  std::vector<platform::Date> changes;
  platform::Date start(1.8e9);
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      start, 0, 2, [&](platform::Date d, double) { changes.push_back(d); }, nullptr);
  auto picker = KTDatePicker::shownPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->datePicker()->date(), start);
  picker->datePicker()->pickDate(platform::Date(1.8e9 + 3600));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], platform::Date(1.8e9 + 3600));

  picker->didTapDoneButton();
  support::runMainLoopFor(0.5);
  EXPECT_EQ(KTDatePicker::shownPicker(), nullptr);
  EXPECT_TRUE(window->isKeyWindow());
}

}  // namespace

namespace {

// A picker left up by one case is gone for the next: the shown picker is a shared object.
TEST_F(KTDatePickerTest, APickerLeftUpIsDroppedWithTheSharedObjects) {
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(std::nullopt, 7200, 3, nullptr,
                                                                                         nullptr);
  auto first = KTDatePicker::shownPicker();
  ASSERT_NE(first, nullptr);
  support::resetSharedState();
  EXPECT_EQ(KTDatePicker::shownPicker(), nullptr);
  window->makeKeyAndVisible();
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(std::nullopt, 60, 3, nullptr,
                                                                                         nullptr);
  ASSERT_NE(KTDatePicker::shownPicker(), nullptr);
  EXPECT_NE(KTDatePicker::shownPicker(), first);
}

}  // namespace

namespace {

// Above the wheels the picker's window is only the half-dark dimming: the screen below stays in view.
TEST_F(KTDatePickerTest, TheScreenBelowShowsThroughTheDimming) {
  KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(std::nullopt, 7200, 3, nullptr,
                                                                                         nullptr);
  support::runMainLoopFor(1);
  auto image = KTDatePicker::pickerWindow()->snapshot(1);
  platform::Color above = image->colorAtPixel(160, 100);
  EXPECT_NEAR(above.alpha(), 0.5, 0.02);
  EXPECT_NEAR(above.red(), 0, 0.02);
}

}  // namespace
