#pragma once
// A controller of one screen: it loads its view on first use and hears the view's appearance in the
// platform's order, holds the navigation item and toolbar items the containers show, owns child
// controllers, and presents other controllers modally.
//
// Appearance order: a push or pop tells the leaving controller "will disappear", then the arriving one
// "will appear"; when the transition ends the leaving one hears "did disappear" and the arriving one "did
// appear". A modal presentation tells the presenter "will disappear" (full screen and current context
// only), the presented "will appear", then "did appear" and the presenter "did disappear"; a dismissal runs
// the mirror image: the presented "will disappear", the presenter "will appear", the presenter "did appear"
// and the presented "did disappear". Animated transitions end after their duration on the clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/Application.h"
#include "platform/kit/Responder.h"

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class SplitViewController;
class TransitionCoordinator;
class View;
class Window;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, OverFullScreen, OverCurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

namespace InterfaceOrientationMask {
enum : unsigned {
  Portrait = 1u << 1,
  PortraitUpsideDown = 1u << 2,
  LandscapeRight = 1u << 3,
  LandscapeLeft = 1u << 4,
  Landscape = LandscapeLeft | LandscapeRight,
  All = Portrait | PortraitUpsideDown | Landscape,
  AllButUpsideDown = Portrait | Landscape,
};
}
inline unsigned maskForOrientation(InterfaceOrientation o) { return 1u << static_cast<unsigned>(o); }

namespace RectEdgeMask {
enum : unsigned { None = 0, Top = 1, Left = 2, Bottom = 4, Right = 8, All = 15 };
}

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The view, loaded on first use: loadView() then viewDidLoad().
  std::shared_ptr<View> view();
  void setView(std::shared_ptr<View> view);
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded() { view(); }
  // Makes a plain view with the screen's bounds; controllers may make their own and call setView.
  virtual void loadView();
  virtual void viewDidLoad() {}
  // Around the layout of the view made by loadView().
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  AppearState appearState() const { return appearState_; }
  bool isVisible() const { return appearState_ == AppearState::Appeared; }
  // Containers bracket a change of a child's visibility with these; repeated calls in the same direction
  // are ignored, so a controller never hears "will appear" twice in a row.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();
  bool isBeingPresented() const { return beingPresented_; }
  bool isBeingDismissed() const { return beingDismissed_; }
  bool isMovingToParentViewController() const { return movingTo_; }
  bool isMovingFromParentViewController() const { return movingFrom_; }

  // The title also names the navigation item.
  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title);
  std::shared_ptr<NavigationItem> navigationItem();
  const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
  void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool on) { hidesBottomBar_ = on; }
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  // A bar item that toggles editing and reads "Edit" or "Done".
  std::shared_ptr<BarButtonItem> editButtonItem();

  // Containment.
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Calls willMoveToParentViewController(this); the container calls didMoveToParentViewController.
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  // Calls didMoveToParentViewController(nullptr); the container called willMoveToParentViewController.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent);
  virtual void didMoveToParentViewController(ViewController* parent);
  // The nearest navigation or split container above this controller.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<SplitViewController> splitViewController() const;
  // Children that hear this controller's appearance changes (all of them unless a container says else).
  virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const { return children_; }

  // Modal presentation.
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
  virtual ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  bool definesPresentationContext() const { return definesContext_; }
  void setDefinesPresentationContext(bool on) { definesContext_ = on; }
  bool providesPresentationContextTransitionStyle() const { return providesContextStyle_; }
  void setProvidesPresentationContextTransitionStyle(bool on) { providesContextStyle_ = on; }
  // Does nothing (and logs) while this controller already presents one.
  void presentViewControllerAnimatedCompletion(const std::shared_ptr<ViewController>& controller, bool animated,
                                               std::function<void()> completion = {});
  // Dismisses what this controller presents, or, when it presents nothing, this controller itself.
  void dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion = {});
  // What this controller, or the container it sits in, presents.
  std::shared_ptr<ViewController> presentedViewController() const;
  // The controller that presented this one or one of its ancestors.
  std::shared_ptr<ViewController> presentingViewController() const;
  // The frame a presented view takes in its window for the style (form sheets are centred on a tablet).
  static Rect frameForPresentation(ModalPresentationStyle style, const Rect& windowBounds, const Rect& contextFrame);
  static constexpr double kModalTransitionDuration = 0.4;

  // Size wanted in a popover or a form sheet (0 × 0: the container's default).
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size size) { preferredContentSize_ = size; }
  Size contentSizeForViewInPopover() const { return preferredContentSize_; }
  void setContentSizeForViewInPopover(Size size) { preferredContentSize_ = size; }

  // Rotation and size changes.
  virtual bool shouldAutorotate() { return true; }
  virtual unsigned supportedInterfaceOrientations() const;
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const;
  InterfaceOrientation interfaceOrientation() const;
  virtual void willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration);
  virtual void willAnimateRotationToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration);
  virtual void didRotateFromInterfaceOrientation(InterfaceOrientation fromOrientation);
  virtual void viewWillTransitionToSizeWithTransitionCoordinator(Size size,
                                                                 const std::shared_ptr<TransitionCoordinator>& c);
  // The coordinator of the transition this controller takes part in, while one runs.
  std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;
  void setTransitionCoordinator(std::shared_ptr<TransitionCoordinator> coordinator) { coordinator_ = std::move(coordinator); }

  // Turns a window to an orientation when its root controller allows it, telling every controller on
  // screen in the platform's order; returns whether it turned.
  static bool rotateWindowToInterfaceOrientation(Window& window, InterfaceOrientation orientation,
                                                 double duration = 0.4);

  // Status bar.
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() const { return false; }
  // Applies the style of the controller on top to the application.
  void setNeedsStatusBarAppearanceUpdate();

  // Layout under the bars.
  unsigned edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
  bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
  bool wantsFullScreenLayout() const { return fullScreenLayout_; }
  void setWantsFullScreenLayout(bool on) { fullScreenLayout_ = on; }

  virtual void didReceiveMemoryWarning() {}

  // Responder chain: the view's superview.
  Responder* nextResponder() const override;

 protected:
  // Lets containers move a child's "moving to/from parent" flags around a transition.
  void setMovingToParent(bool on) { movingTo_ = on; }
  void setMovingFromParent(bool on) { movingFrom_ = on; }
  friend class NavigationController;
  friend class SplitViewController;

 private:
  void dismissPresented(bool animated, std::function<void()> completion);
  std::shared_ptr<ViewController> presentationContextFor(ModalPresentationStyle style);
  void forwardRotation(const std::function<void(ViewController&)>& call);
  // The middle of a turn: "will animate" to every controller, and the size change to those whose size
  // changes (a tablet's form sheet keeps its size and hears of it only from its presenter, if at all).
  void forwardTurn(InterfaceOrientation orientation, double duration, Size size,
                   const std::shared_ptr<TransitionCoordinator>& coordinator, bool hearsSize);
  // Fits the view this controller presents to its window again (after the window turned).
  void reframePresentedView();

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
  std::shared_ptr<BarButtonItem> editButton_;
  bool hidesBottomBar_ = false;
  bool editing_ = false;
  AppearState appearState_ = AppearState::Disappeared;
  bool appearAnimated_ = false;
  std::vector<std::shared_ptr<ViewController>> forwarded_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  bool movingTo_ = false;
  bool movingFrom_ = false;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool presenterHidden_ = false;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  bool definesContext_ = false;
  bool providesContextStyle_ = false;
  Size preferredContentSize_;
  std::shared_ptr<TransitionCoordinator> coordinator_;
  unsigned edges_ = RectEdgeMask::All;
  bool includesOpaqueBars_ = false;
  bool adjustsInsets_ = true;
  bool fullScreenLayout_ = false;
};

}  // namespace platform
