#include "ui/KTToast.h"

#include <mutex>

#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"

namespace kestroval {

namespace {

std::mutex& toastMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<KTToast>& toastSlot() {
  static std::unique_ptr<KTToast> toast;
  return toast;
}

std::shared_ptr<platform::Window> applicationWindow() {
  if (auto& window = KTAppShell::shared().window) {
    if (auto w = window()) return w;
  }
  return platform::Application::sharedApplication().keyWindow();
}

}  // namespace

KTToast& KTToast::sharedToast() {
  std::lock_guard lock(toastMutex());
  auto& slot = toastSlot();
  if (!slot) {
    slot.reset(new KTToast());
    platform::addSharedObjectReset(&slot, &KTToast::resetForTesting);
  }
  return *slot;
}

void KTToast::resetForTesting() {
  std::lock_guard lock(toastMutex());
  auto& slot = toastSlot();
  if (slot) {
    if (slot->toastVisibilityTimer_) slot->toastVisibilityTimer_->invalidate();
    if (slot->toastMainView_) slot->toastMainView_->removeFromSuperview();
  }
  slot.reset();
}

KTToast::KTToast() {
  auto screen = platform::Screen::mainScreen().bounds().size;
  deviceWidth_ = screen.width;
  deviceHeight_ = screen.height;
  toastMainView_ = KTToastView::createWithFrame(platform::Rect(0, deviceHeight_, deviceWidth_, kHeight));
  toastMainView_->setHidden(true);
  attachToWindow();
}

void KTToast::attachToWindow() {
  auto window = applicationWindow();
  toastParentView_ = window;
  toastMainView_->removeFromSuperview();
  if (window) window->addSubview(toastMainView_);
}

bool KTToast::hasPendingHide() const { return toastVisibilityTimer_ && toastVisibilityTimer_->isValid(); }

void KTToast::showWithMessage(const std::string& message) {
  // Taken out and added again so that it lies above everything added since.
  attachToWindow();
  if (toastVisibilityTimer_) toastVisibilityTimer_->invalidate();
  toastVisibilityTimer_.reset();
  unsigned turn = ++turn_;
  toastMainView_->updateTheme();
  toastMainView_->toastMessage()->setText(message);
  auto shown = toastMainView_->centerPointCoordinatesForHidden(false);
  toastMainView_->setHidden(false);
  auto view = toastMainView_;
  platform::View::animateWithDuration(
      kSlideDuration, [view, shown] { view->setCenter(shown); },
      [weak = std::weak_ptr<KTToast*>(self_), turn](bool) {
        auto self = weak.lock();
        if (!self || turn != (*self)->turn_) return;
        KTToast& toast = **self;
        if (toast.toastVisibilityTimer_) toast.toastVisibilityTimer_->invalidate();
        toast.toastVisibilityTimer_ = platform::Timer::scheduledTimer(kVisibleSeconds, false, [weak](platform::Timer&) {
          if (auto alive = weak.lock()) (*alive)->hide();
        });
      });
}

void KTToast::hide() {
  if (toastVisibilityTimer_) toastVisibilityTimer_->invalidate();
  toastVisibilityTimer_.reset();
  unsigned turn = ++turn_;
  auto view = toastMainView_;
  auto hidden = view->centerPointCoordinatesForHidden(true);
  platform::View::animateWithDuration(
      kSlideDuration, [view, hidden] { view->setCenter(hidden); },
      [weak = std::weak_ptr<KTToast*>(self_), view, turn](bool) {
        auto self = weak.lock();
        if (self && turn == (*self)->turn_) view->setHidden(true);
      });
}

}  // namespace kestroval
