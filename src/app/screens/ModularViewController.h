#pragma once
// The base of every screen a link opens. It keeps the link's parameters, shows a themed title, a back
// button named after the screen below, and the context-menu button (tag 432, with a badge while
// connection requests wait); it borrows the stack's swipe-back gesture while it is on top, lets a phone
// user swipe its body to reveal the drawer when it allows that, reopens the tablet's context popover
// after a rotation, offers its sharing texts, and tells whether it is shown modally.
#include <memory>
#include <string>
#include <vector>

#include "app/routing/KTURL.h"
#include "app/screens/KTSharable.h"
#include "app/screens/ThemedViewController.h"
#include "app/screens/SwipeBackDelegateRole.h"
#include "platform/kit/GestureRecognizer.h"

namespace platform {
class BarButtonItem;
class PanGestureRecognizer;
}  // namespace platform

namespace kestroval {

class Guide;

class ModularViewController : public ThemedViewController,
                              public KTSharable,
                              public platform::GestureRecognizerDelegate {
 public:
  // The tag of the context-menu bar item; a right item with another tag is the screen's own and stays.
  static constexpr int kContextMenuButtonTag = 432;
  static constexpr double kBadgeSize = 13;
  static constexpr double kBadgeRightInset = 18;
  static constexpr double kPhoneTitleMaxWidth = 200;
  static constexpr double kWideBarRightRoom = 250;
  static constexpr double kNarrowBarRightRoom = 110;
  // Rotation notices for views and screens outside a navigation stack.
  static constexpr const char* kDidRotateNotification = "modularViewControllerDidRotate";
  static constexpr const char* kWillRotateNotification = "modularViewControllerWillRotate";
  static constexpr const char* kWillAnimateRotationNotification = "modularViewControllerWillAnimateRotatation";

  ModularViewController();
  ~ModularViewController() override;

  // Whether a screen is shown modally: presented by its parent or presenter (itself or its stack), or in
  // a modal navigation container.
  static bool isModal(const platform::ViewController& controller);
  // Whether this class of screen is always shown modally.
  virtual bool isModal() const { return false; }

  // Keeps the parameters; a "title" among them becomes the title.
  virtual void setupWithParameters(const KTParameters& parameters);
  const KTParameters& launchParams() const { return launchParams_; }
  void setLaunchParams(KTParameters parameters) { launchParams_ = std::move(parameters); }

  // The link's path components from the item id on; false for screens that take no extra parts.
  virtual bool handleExtraPathComponents(const std::vector<std::string>& components) {
    (void)components;
    return false;
  }

  // Clears the drawer's menu; screens with context items add theirs after.
  virtual void configureContextMenu();
  virtual bool canSwipeBodyToRevealContextMenu() const { return false; }
  virtual bool canSwipeBodyToRevealContextMenu(platform::GestureRecognizer& gesture) const;
  // The tablet's left menu answers yes: it never carries the context-menu button.
  virtual bool isTabletLeftMenu() const { return false; }

  bool allowsInteractivePopGesture() const { return allowsInteractivePopGesture_; }
  void setAllowsInteractivePopGesture(bool allows);
  std::shared_ptr<platform::PanGestureRecognizer> panGesture() const { return panGesture_; }
  bool wasPopoverVisibleBeforeRotation() const { return wasPopoverVisibleBeforeRotation_; }

  std::shared_ptr<Guide> guide() const;
  virtual void pop();
  // Stops observing and dismisses the screen's presentation.
  virtual void dismiss();
  void shareButtonPressed();
  // Pushes the share sheet of `sharable` on the drawer's own stack; the sheet, or none without a drawer.
  std::shared_ptr<platform::ViewController> launchShareView(const std::shared_ptr<KTSharable>& sharable);

  void updateContextMenuButton();
  void showContextMenu(const std::shared_ptr<platform::BarButtonItem>& item);
  void setUpBackButtonWithTitle(const std::string& title);

  void setTitle(const std::string& title) override;
  // The title shown again, laid out for the bar's buttons as they are now (after an appearance, a
  // rotation, or a left button taken away).
  void reapplyTitle();

  void notifyWillRotateToInterfaceOrientationWithDuration(platform::InterfaceOrientation orientation, double duration);
  void notifyWillAnimationRotationToInterfaceOrientationWithDuration(platform::InterfaceOrientation orientation,
                                                                    double duration);
  void notifyDidRotateFromInterfaceOrientation(platform::InterfaceOrientation orientation);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  platform::ModalTransitionStyle modalTransitionStyle() const override {
    return platform::ModalTransitionStyle::CoverVertical;
  }
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
  platform::StatusBarStyle preferredStatusBarStyle() const override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  bool gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) override;
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer& a,
                                                                           platform::GestureRecognizer& b) override;

 protected:
 private:
  std::shared_ptr<platform::GestureRecognizerDelegate> selfAsGestureDelegate();
  void takeOverInteractivePopGesture();
  void releaseInteractivePopGesture();
  void panGestureMoved(platform::PanGestureRecognizer& gesture);

  KTParameters launchParams_;
  bool allowsInteractivePopGesture_ = false;
  std::shared_ptr<platform::PanGestureRecognizer> panGesture_;
  bool wasPopoverVisibleBeforeRotation_ = false;
  std::weak_ptr<platform::BarButtonItem> lastContextMenuOpenItem_;
  SwipeBackDelegateRole swipeBackRole_;
  std::shared_ptr<void> connectionsObserver_;
};

}  // namespace kestroval
