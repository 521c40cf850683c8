#include "home/tablet/KTPopoverController.h"

#include <vector>

#include "platform/foundation/Timer.h"

namespace kestroval {

// Shared by the popover and its check timer, so that the completions survive the popover's release.
struct KTPopoverController::PendingDismissal {
  std::vector<std::function<void()>> completions;
  // The run loop owns the repeating timer; this is only a way to reach it.
  std::weak_ptr<platform::Timer> timer;
};

std::shared_ptr<KTPopoverController> KTPopoverController::create(std::shared_ptr<platform::ViewController> content) {
  auto popover = std::make_shared<KTPopoverController>();
  popover->setContentViewController(std::move(content));
  return popover;
}

std::shared_ptr<platform::Timer> KTPopoverController::dismissalCheckTimer() const {
  return pending_ ? pending_->timer.lock() : nullptr;
}

void KTPopoverController::dismissPopoverAnimatedCompletion(bool animated, std::function<void()> completion) {
  if (!pending_) {
    auto pending = std::make_shared<PendingDismissal>();
    std::weak_ptr<KTPopoverController> weakSelf =
        std::static_pointer_cast<KTPopoverController>(shared_from_this());
    pending->timer = platform::Timer::scheduledTimer(kDismissalCheckInterval, true, [weakSelf, pending](platform::Timer& timer) {
      auto self = weakSelf.lock();
      if (self && self->isPopoverVisible()) return;
      timer.invalidate();
      if (self && self->pending_ == pending) self->pending_.reset();
      auto completions = std::move(pending->completions);
      pending->completions.clear();
      for (auto& done : completions) done();
    });
    pending_ = pending;
  }
  // A dismissal already waiting takes this completion too: one check, each completion once.
  if (completion) pending_->completions.push_back(std::move(completion));
  dismissPopoverAnimated(animated);
}

}  // namespace kestroval
