#include "ui/KTDatePicker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Window.h"
#include "ui/KTListInterfaces.h"

namespace kestroval {

using platform::Color;
using platform::Rect;
using platform::View;

namespace {
// Process-wide while a picker is shown (main thread only); dropped with the other shared objects, so a
// picker left up does not block the next one.
struct Shown {
  std::shared_ptr<KTDatePicker> picker;
  std::weak_ptr<platform::Window> previousKeyWindow;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<View> dimming;
};
Shown& shown() {
  static platform::SharedSlot<Shown> state;
  return state.get();
}
}  // namespace

std::shared_ptr<KTDatePicker> KTDatePicker::shownPicker() { return shown().picker; }
std::shared_ptr<platform::Window> KTDatePicker::pickerWindow() { return shown().window; }
std::shared_ptr<View> KTDatePicker::dimmingView() { return shown().dimming; }

std::shared_ptr<KTDatePicker> KTDatePicker::createWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
    std::optional<platform::Date> startDate, double countDownDuration, int mode, Block dateChangeBlock,
    Block dismissalBlock) {
  struct Made : KTDatePicker {};
  auto picker = std::make_shared<Made>();
  picker->startDate_ = startDate;
  picker->startCountDown_ = countDownDuration;
  picker->mode_ = mode;
  picker->dateChangeBlock_ = std::move(dateChangeBlock);
  picker->dismissalBlock_ = std::move(dismissalBlock);
  return picker;
}

void KTDatePicker::loadView() {
  registerListInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("KTDatePicker");
  if (!loaded || !loaded->firstObject()) {
    ViewController::loadView();
    return;
  }
  setView(loaded->firstObject());
  datePicker_ = loaded->outlet<platform::DatePicker>("datePicker");
  navBar_ = loaded->outlet<platform::NavigationBar>("navBar");
}

void KTDatePicker::viewDidLoad() {
  ViewController::viewDidLoad();
  if (!datePicker_ || !navBar_) return;
  datePicker_->setDatePickerMode(static_cast<platform::DatePickerMode>(mode_));
  if (startDate_) datePicker_->setDate(*startDate_);
  datePicker_->setCountDownDuration(startCountDown_);
  std::weak_ptr<ViewController> weak = shared_from_this();
  datePicker_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<KTDatePicker>(weak.lock())) self->dateChanged();
      },
      platform::ControlEvents::ValueChanged);
  int version = platform::Application::sharedApplication().systemMajorVersion();
  if (version < 7) navBar_->setTintColor(Color::blackColor());
  std::string title = platform::localizedString("DONE");
  if (version >= 8) title += "   ";
  doneButton_ = platform::BarButtonItem::createWithTitle(title, platform::BarButtonItemStyle::Done,
                                                         [weak](platform::BarButtonItem&) {
                                                           if (auto self = std::static_pointer_cast<KTDatePicker>(weak.lock()))
                                                             self->didTapDoneButton();
                                                         });
  auto item = navBar_->topItem();
  if (!item) {
    item = platform::NavigationItem::create();
    navBar_->pushNavigationItem(item);
  }
  item->setRightBarButtonItem(doneButton_);
}

Rect KTDatePicker::offScreenFrameWithDatePicker(const KTDatePicker& picker) {
  auto& s = shown();
  (void)picker;
  Rect b = s.navigation ? s.navigation->view()->bounds() : Rect();
  return Rect(0, b.size.height, b.size.width, b.size.height);
}

Rect KTDatePicker::onScreenFrameWithDatePicker(const KTDatePicker& picker) {
  auto& s = shown();
  Rect b = s.navigation ? s.navigation->view()->bounds() : Rect();
  double h = const_cast<KTDatePicker&>(picker).view()->frame().size.height;
  return Rect(0, b.size.height - h, b.size.width, b.size.height);
}

void KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
    std::optional<platform::Date> startDate, double countDownDuration, int mode, Block dateChangeBlock,
    Block dismissalBlock) {
  auto& s = shown();
  if (s.picker) return;
  auto picker = createWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(
      startDate, countDownDuration, mode, std::move(dateChangeBlock), std::move(dismissalBlock));
  s.picker = picker;
  auto key = platform::Application::sharedApplication().keyWindow();
  s.previousKeyWindow = key;
  s.window = key ? platform::Window::create(key->frame()) : platform::Window::create();
  s.window->setWindowLevel(platform::WindowLevel::StatusBar);
  s.window->setBackgroundColor(Color::clearColor());
  s.navigation = platform::NavigationController::create();
  s.navigation->setNavigationBarHidden(true);
  // The screen below stays in view under the dimming.
  s.navigation->view()->setBackgroundColor(Color::clearColor());
  s.window->setRootViewController(s.navigation);
  s.window->makeKeyAndVisible();

  auto host = s.navigation->view();
  Rect bounds = host->bounds();
  auto view = picker->view();
  view->setFrame(offScreenFrameWithDatePicker(*picker));
  s.dimming = View::create(bounds);
  s.dimming->setBackgroundColor(Color::blackColor());
  s.dimming->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight |
                                 platform::Autoresizing::FlexibleLeftMargin |
                                 platform::Autoresizing::FlexibleRightMargin |
                                 platform::Autoresizing::FlexibleTopMargin |
                                 platform::Autoresizing::FlexibleBottomMargin);
  s.dimming->setAlpha(0);
  view->setAlpha(kViewAlpha);
  host->addSubview(s.dimming);
  host->addSubview(view);
  auto dim = s.dimming;
  Rect target = onScreenFrameWithDatePicker(*picker);
  View::animateWithDurationDelayOptionsAnimationsCompletion(kShowDuration, 0,
                                                            platform::AnimationOptions::AllowUserInteraction, [&] {
                                                              view->setFrame(target);
                                                              dim->setAlpha(kDimAlpha);
                                                            });
}

void KTDatePicker::dateChanged() {
  if (dateChangeBlock_ && datePicker_) dateChangeBlock_(datePicker_->date(), datePicker_->countDownDuration());
}

void KTDatePicker::didTapDoneButton() {
  auto keep = shared_from_this();
  if (dismissalBlock_ && datePicker_) dismissalBlock_(datePicker_->date(), datePicker_->countDownDuration());
  auto view = this->view();
  auto dim = shown().dimming;
  Rect target = offScreenFrameWithDatePicker(*this);
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kHideDuration, 0, platform::AnimationOptions::CurveEaseIn,
      [&] {
        view->setFrame(target);
        if (dim) dim->setAlpha(0);
      },
      [view, dim](bool) {
        view->removeFromSuperview();
        if (dim) dim->removeFromSuperview();
        auto& s = shown();
        auto previous = s.previousKeyWindow.lock();
        s.picker.reset();
        if (s.window) s.window->setHidden(true);
        s.window.reset();
        s.navigation.reset();
        s.dimming.reset();
        if (previous) previous->makeKeyWindow();
      });
}

}  // namespace kestroval
