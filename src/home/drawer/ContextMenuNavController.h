#pragma once
// The context-menu drawer. On a phone its view lies in the window under the main view, against the
// screen's right edge; opening slides the main view (the parent view) left until a 50-point strip of it
// is left, zooming and fading the drawer in; a clear overlay on that strip closes the drawer on a tap
// and drags it on a pan. The drawer has a navigation stack of its own (bar hidden) whose root is the
// menu list; rows that stay in the drawer push their screens there. On a tablet the drawer is the
// content of the application's popover, and its closing operations do nothing.
#include <functional>
#include <memory>

#include "app/screens/KTContextDrawer.h"
#include "home/drawer/ContextMenuProtocol.h"
#include "platform/kit/ViewController.h"

namespace platform {
class NavigationController;
class PanGestureRecognizer;
class TapGestureRecognizer;
class View;
}  // namespace platform

namespace kestroval {

class ContextMenuViewController;
class KTObjectLink;

class ContextMenuNavController : public platform::ViewController,
                                 public KTContextDrawer,
                                 public ContextMenuProtocol {
 public:
  static constexpr double kDrawerWidth = 320;
  static constexpr double kVisibleStrip = 50;
  static constexpr double kDefaultDuration = 0.3;
  static constexpr double kBounceDuration = 0.25;
  static constexpr double kPopFlipDuration = 0.7;
  static constexpr double kClosedScale = 0.9;
  static constexpr double kScalePerPoint = 0.0008;

  static std::shared_ptr<ContextMenuNavController> create();
  ContextMenuNavController();
  ~ContextMenuNavController() override;

  // The drawer's own view (the platform's view of this controller).
  std::shared_ptr<platform::View> view() override { return platform::ViewController::view(); }
  std::shared_ptr<platform::NavigationController> navController() override { return navController_; }
  std::shared_ptr<ContextMenuViewController> contextMenu() const { return contextMenu_; }
  std::shared_ptr<platform::View> parentView() const { return parentView_; }
  void setParentView(std::shared_ptr<platform::View> view) { parentView_ = std::move(view); }
  std::shared_ptr<platform::View> gestureView() const { return gestureView_; }
  std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer() const { return tapRecognizer_; }
  std::shared_ptr<platform::PanGestureRecognizer> panRecognizer() const { return panRecognizer_; }

  // Whether the parent view has moved left (open, opening or dragged).
  bool isShowing() const;
  bool isOpen() const override;
  // Set once an opening has finished, cleared once a closing has.
  bool isShowingFlag() const { return isShowingFlag_; }
  // The parent view's x while the drawer is open: −(width − 50).
  double openPosition();
  // The drawer's scale for a parent view at x (0.9 closed, 1 from 125 points left).
  static double scaleForParentX(double x);

  void pushMenuViewController();
  void showhideMenu() override;
  void showMenu() override;
  void showMenuWithDuration(double duration) override;
  void showMenuCompleted();
  void scaleView() override;
  void panGestureMoveAround(platform::PanGestureRecognizer& gesture);
  // The end of a drag of the overlay, from where the parent view lies and its horizontal speed.
  void releaseDragAtPositionWithVelocity(double x, double velocity);
  void bounceBackFromPosition(double x);
  void hideMenu() override;
  void hideMenuWithDuration(double duration) override;
  void hideMenuWithDurationCompletion(double duration, std::function<void()> completion);
  void hideMenuWithLink(const std::shared_ptr<KTObjectLink>& link) override;
  void launchUrl(const std::shared_ptr<KTObjectLink>& link);
  // Pops the main stack, with a flip, to its lowest controller that the test accepts; none: nothing popped.
  std::shared_ptr<platform::ViewController> popNavigationToClass(
      const std::function<bool(const platform::ViewController&)>& isOfClass, bool animated);
  template <class T>
  std::shared_ptr<platform::ViewController> popNavigationToClass(bool animated) {
    return popNavigationToClass([](const platform::ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                                animated);
  }
  void setStatusBarStyleLight();
  void updateView();

  // What the screens ask of the menu, passed to it.
  bool isContextMenuEmpty() override;
  void clearMenu() override;
  void refreshMenu() override;
  void addShareMenuItemMenuTitleMenuItems(const std::shared_ptr<KTObjectLink>& share,
                                          const std::optional<std::string>& title,
                                          const std::optional<std::vector<std::shared_ptr<KTObjectLink>>>& rows) override;
  void setLastUpdatedAuto() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void setParentX(double x);
  void finishClosing();
  void setMainStatusBarBackgroundHidden(bool hidden);
  void clearMainDragging();

  std::shared_ptr<platform::NavigationController> navController_;
  std::shared_ptr<platform::View> parentView_;
  std::shared_ptr<ContextMenuViewController> contextMenu_;
  bool isShowingFlag_ = false;
  std::shared_ptr<platform::View> gestureView_;
  std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer_;
  std::shared_ptr<platform::PanGestureRecognizer> panRecognizer_;
  std::shared_ptr<void> modalObserver_;
};

}  // namespace kestroval
