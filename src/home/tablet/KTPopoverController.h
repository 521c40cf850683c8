#pragma once
// The tablet's popover that holds the context-menu drawer. Its dismissal with a completion runs the
// completion once the popover is really gone: a 0.1 s check on the main run loop waits while it is
// still visible. Every completion handed in runs exactly once, also when several dismissals overlap or
// the popover is released before the check saw it go.
#include <functional>
#include <memory>

#include "platform/kit/PopoverController.h"

namespace platform {
class Timer;
}

namespace kestroval {

class KTPopoverController : public platform::PopoverController {
 public:
  static constexpr double kDismissalCheckInterval = 0.1;

  static std::shared_ptr<KTPopoverController> create(std::shared_ptr<platform::ViewController> content);
  KTPopoverController() = default;

  void dismissPopoverAnimatedCompletion(bool animated, std::function<void()> completion = {});
  // The running check of a dismissal in progress, none otherwise.
  std::shared_ptr<platform::Timer> dismissalCheckTimer() const;

 private:
  struct PendingDismissal;
  std::shared_ptr<PendingDismissal> pending_;
};

}  // namespace kestroval
