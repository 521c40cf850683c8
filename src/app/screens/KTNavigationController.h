#pragma once
// The navigation stack of the application: the window's main stack and the panes of the tablet's split
// view. On top of the platform's stack it refuses pushes and pops while an animated transition runs (they
// are dropped, not queued), tells the top screen of a coming push or pop, flips the whole main view when
// a phone returns to a stack's root, leaves the split view when a tablet pane's last screen is popped,
// rebuilds the context menu for every screen shown, and on a phone lets the whole view be dragged left
// to reveal the context-menu drawer.
#include <memory>
#include <optional>

#include "platform/kit/NavigationController.h"

namespace platform {
class PanGestureRecognizer;
}

namespace kestroval {

class KTNavigationController : public platform::NavigationController, public platform::NavigationControllerDelegate {
 public:
  static constexpr double kFlipDuration = 0.7;
  // Released drags that would settle sooner than this use their own speed.
  static constexpr double kQuickReleaseDuration = 0.3;
  // How far right of the drawer's centre the view's right edge must stay for the drawer to close again.
  static constexpr double kReleaseThresholdOffset = 50;
  // The main view's right edge lies this far from the window's left edge while the drawer is open.
  static constexpr double kOpenDrawerVisibleWidth = 50;

  // A working stack: navigation enabled, its own delegate, the application's bar.
  static std::shared_ptr<KTNavigationController> createWithRootViewController(
      std::shared_ptr<platform::ViewController> root);
  // The plain form: no delegate, navigation disabled (a bar-less container that is never pushed onto).
  static std::shared_ptr<KTNavigationController> create();

  bool navigationEnabled() const { return navigationEnabled_; }
  void setNavigationEnabled(bool enabled) { navigationEnabled_ = enabled; }
  bool isDragging() const { return isDragging_; }
  void setIsDragging(bool dragging) { isDragging_ = dragging; }

  void pushViewControllerAnimated(const std::shared_ptr<platform::ViewController>& controller, bool animated) override;
  std::shared_ptr<platform::ViewController> popViewControllerAnimated(bool animated) override;
  std::vector<std::shared_ptr<platform::ViewController>> popToViewControllerAnimated(
      const std::shared_ptr<platform::ViewController>& controller, bool animated) override;

  // The drawer drag and its release.
  void panGestureMoveAround(platform::PanGestureRecognizer& gesture);
  void panGestureClose(platform::PanGestureRecognizer& gesture);

  // Whether a released drag opens or closes the drawer, and over what time (none: the drawer's default).
  struct DrawerRelease {
    bool open = false;
    std::optional<double> duration;
  };
  static DrawerRelease drawerReleaseFor(double originX, double width, double drawerCenterX, double velocityX);

  // Clears the drawer's menu and lets the screen fill it.
  void setupContextMenuForViewController(platform::ViewController& controller);

  void navigationControllerWillShowViewControllerAnimated(platform::NavigationController& nav,
                                                         platform::ViewController& controller,
                                                         bool animated) override;
  void navigationControllerDidShowViewControllerAnimated(platform::NavigationController& nav,
                                                        platform::ViewController& controller,
                                                        bool animated) override;

  void viewDidLoad() override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
  unsigned supportedInterfaceOrientations() const override;
  void viewWillTransitionToSizeWithTransitionCoordinator(
      platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
  // Keyboards of fields in a form sheet go away when the field ends editing.
  bool disablesAutomaticKeyboardDismissal() const { return false; }

  std::shared_ptr<platform::PanGestureRecognizer> barPanGestureRecognizer() const { return barPan_; }

 private:
  bool navigationEnabled_ = false;
  bool isDragging_ = false;
  std::shared_ptr<platform::PanGestureRecognizer> barPan_;
};

}  // namespace kestroval
