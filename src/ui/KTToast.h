#pragma once
// The one toast of the application: a strip that slides up at the bottom edge of the window, shows one
// short message for two seconds and slides away. A new message while one shows replaces its text and
// restarts the wait; there is no queue. Main thread only.
#include <memory>
#include <string>

#include "ui/KTToastView.h"

namespace platform {
class Timer;
class Window;
}  // namespace platform

namespace kestroval {

class KTToast {
 public:
  static constexpr double kSlideDuration = 0.3;
  static constexpr double kVisibleSeconds = 2.0;
  static constexpr double kHeight = 20;

  static KTToast& sharedToast();
  // Drops the toast so the next call makes it again (for tests that replace the window).
  static void resetForTesting();

  void showWithMessage(const std::string& message);
  void hide();

  std::shared_ptr<KTToastView> toastMainView() const { return toastMainView_; }
  std::shared_ptr<platform::Window> toastParentView() const { return toastParentView_.lock(); }
  double deviceWidth() const { return deviceWidth_; }
  double deviceHeight() const { return deviceHeight_; }
  bool hasPendingHide() const;

 private:
  KTToast();
  void attachToWindow();

  std::shared_ptr<KTToastView> toastMainView_;
  std::weak_ptr<platform::Window> toastParentView_;
  double deviceWidth_ = 0;
  double deviceHeight_ = 0;
  std::shared_ptr<platform::Timer> toastVisibilityTimer_;
  // Each show and hide starts a new turn; an animation's completion from an earlier turn does nothing, so
  // a slide-in that ends after a newer message cannot start a second, earlier hide timer, and a slide-out
  // that ends after a new message cannot hide it.
  unsigned turn_ = 0;
  // Completions and the timer hold this weakly, so a toast dropped by a test is never reached afterwards.
  std::shared_ptr<KTToast*> self_ = std::make_shared<KTToast*>(this);
};

}  // namespace kestroval
