#pragma once
// The platform's date or count-down picker sliding up from the bottom in a window of its own above the
// status bar, with a Done button; the chosen value goes to the caller's blocks. At most one is shown at a
// time. Its view comes from the interface file "KTDatePicker".
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/ViewController.h"

namespace platform {
class NavigationController;
class Window;
}  // namespace platform

namespace kestroval {

class KTDatePicker : public platform::ViewController {
 public:
  static constexpr double kShowDuration = 0.5;
  static constexpr double kHideDuration = 0.4;
  static constexpr double kViewAlpha = 0.95;
  static constexpr double kDimAlpha = 0.5;

  // (date, count-down duration in seconds)
  using Block = std::function<void(platform::Date date, double countDownDuration)>;

  // Does nothing while a picker is already shown.
  static void showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      std::optional<platform::Date> startDate, double countDownDuration, int mode, Block dateChangeBlock,
      Block dismissalBlock);
  static std::shared_ptr<KTDatePicker> createWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      std::optional<platform::Date> startDate, double countDownDuration, int mode, Block dateChangeBlock,
      Block dismissalBlock);
  // The one shown picker and its window, while there is one.
  static std::shared_ptr<KTDatePicker> shownPicker();
  static std::shared_ptr<platform::Window> pickerWindow();
  static std::shared_ptr<platform::View> dimmingView();

  static platform::Rect offScreenFrameWithDatePicker(const KTDatePicker& picker);
  static platform::Rect onScreenFrameWithDatePicker(const KTDatePicker& picker);

  std::shared_ptr<platform::DatePicker> datePicker() const { return datePicker_; }
  std::shared_ptr<platform::NavigationBar> navBar() const { return navBar_; }
  std::shared_ptr<platform::BarButtonItem> doneButton() const { return doneButton_; }
  int datePickerMode() const { return mode_; }
  std::optional<platform::Date> startDate() const { return startDate_; }
  double startCountDownDuration() const { return startCountDown_; }

  void loadView() override;
  void viewDidLoad() override;
  void dateChanged();
  void didTapDoneButton();

 protected:
  KTDatePicker() = default;

 private:
  std::optional<platform::Date> startDate_;
  double startCountDown_ = 0;
  int mode_ = 0;
  Block dateChangeBlock_;
  Block dismissalBlock_;
  std::shared_ptr<platform::DatePicker> datePicker_;
  std::shared_ptr<platform::NavigationBar> navBar_;
  std::shared_ptr<platform::BarButtonItem> doneButton_;
};

}  // namespace kestroval
