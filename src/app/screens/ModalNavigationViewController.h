#pragma once
// The navigation container of modal screens (sign-in, account, passcode and agreement screens): it
// carries the application's bar, slides up from the bottom on a phone, and announces that it is about to
// disappear so the context-menu drawer can react.
#include <memory>

#include "platform/kit/NavigationController.h"

namespace kestroval {

class ModalNavigationViewController : public platform::NavigationController {
 public:
  static constexpr const char* kModalViewWillDisappearNotification = "ModalViewWillDisappear";
  static constexpr double kSlideDuration = 0.4;

  static std::shared_ptr<ModalNavigationViewController> createWithRootViewController(
      std::shared_ptr<platform::ViewController> root);

  // The phone's slide up from just below the screen.
  void presentModalAnimation();

  void viewWillDisappear(bool animated) override;
};

}  // namespace kestroval
