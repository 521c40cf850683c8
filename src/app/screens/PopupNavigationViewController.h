#pragma once
// A navigation container shown as a sheet of a given size over a navigation stack, with a CLOSE button;
// a tap outside it closes it, unless something else (an alert) lies above it on the window. A change of
// the screen's size shows it again at the same size, re-centred, without animation. A screen in it that
// states its preferred content height gets that height, as far as the window has room (the popup's
// width stays the caller's); what is taller scrolls inside the screen.
#include <memory>

#include "platform/kit/NavigationController.h"

namespace platform {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform

namespace kestroval {

class PopupNavigationViewController : public platform::NavigationController {
 public:
  static std::shared_ptr<PopupNavigationViewController> createWithRootViewController(
      std::shared_ptr<platform::ViewController> root);

  // (0, 0) until first shown; the size on screen, fitted to the screen's preferred content height.
  platform::Size customSize() const { return customSize_; }
  bool hasCustomSize() const { return customSize_.width > 0 && customSize_.height > 0; }
  std::shared_ptr<platform::TapGestureRecognizer> tapBehindRecognizer() const { return recognizer_; }

  void showPopupViewWithSizeFromNavControllerAnimated(double width, double height,
                                                      const std::shared_ptr<platform::ViewController>& presenter,
                                                      bool animated);
  void showPopupViewWithSizeFromNavController(double width, double height,
                                              const std::shared_ptr<platform::ViewController>& presenter);
  void dismissPopupview();
  void handleTapBehind(platform::GestureRecognizer& recognizer);

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewWillTransitionToSizeWithTransitionCoordinator(
      platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

 private:
  void removeRecognizer();
  void centreInWindow();
  void fitToTopScreen(double windowHeight);

  platform::Size requestedSize_;
  platform::Size customSize_;
  std::shared_ptr<platform::TapGestureRecognizer> recognizer_;
};

}  // namespace kestroval
