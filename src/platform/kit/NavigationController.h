#pragma once
// A stack of controllers under a navigation bar, with an optional toolbar at the bottom. Pushes and pops
// slide over kTransitionDuration on the clock when animated; the stack itself changes at once. The back
// button pops; a finger-driven pop (from the left edge) can finish or be cancelled.
#include <memory>
#include <optional>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class NavigationBar;
class NavigationController;
class ScreenEdgePanGestureRecognizer;
class Toolbar;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
  virtual void navigationControllerDidShowViewControllerAnimated(NavigationController&, ViewController&, bool) {}
  // The orientations of the stack; none lets the top controller decide.
  virtual std::optional<unsigned> navigationControllerSupportedInterfaceOrientations(NavigationController&) {
    return std::nullopt;
  }
};

class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;
  static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);
  NavigationController();

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  virtual void pushViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated);
  // Null when the stack holds only its root.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // The controllers taken off; none when the controller is not in the stack or is already on top.
  virtual std::vector<std::shared_ptr<ViewController>> popToViewControllerAnimated(
      const std::shared_ptr<ViewController>& controller, bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // What is in front: the top controller's presented controller, or the top controller.
  std::shared_ptr<ViewController> visibleViewController() const;
  bool isTransitioning() const { return static_cast<bool>(pending_); }

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  std::shared_ptr<NavigationBar> navigationBar();
  // Puts a bar of another class in place of the current one, keeping the items.
  void setNavigationBar(std::shared_ptr<NavigationBar> bar);
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  std::shared_ptr<Toolbar> toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);
  // Shows the top controller's toolbar items.
  void refreshToolbar();

  // A finger-driven pop: begin (false when there is nothing to pop or a transition runs), follow the
  // finger with a fraction of the width, then finish or cancel.
  bool beginInteractivePop();
  void updateInteractivePop(double fraction);
  void finishInteractivePop(bool cancelled);
  // The pan from the left edge of this controller's view that drives the finger-driven pop. Released, the
  // pop finishes past kPopFinishFraction of the width or when the finger moves right faster than
  // kPopFinishVelocity (points per second), and is cancelled otherwise.
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();
  static constexpr double kPopFinishFraction = 0.5;
  static constexpr double kPopFinishVelocity = 500;

  // Where the top controller's view goes inside this controller's view.
  Rect contentFrame();

  void loadView() override;
  void viewWillLayoutSubviews() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotate() override;
  StatusBarStyle preferredStatusBarStyle() const override;

 private:
  struct Pending;
  void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool pop,
                  bool animated, std::vector<std::shared_ptr<ViewController>> removed,
                  std::vector<std::shared_ptr<ViewController>> added, bool interactive = false);
  void handOverAppearance(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to);
  void finishPending();
  void syncBar();
  void layoutBars();
  void followPopGesture(ScreenEdgePanGestureRecognizer& pan);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  void adjustScrollViewInsets(ViewController& controller);
  std::shared_ptr<View> statusBackdrop_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<Toolbar> toolbar_;
  bool barHidden_ = false;
  bool toolbarHidden_ = true;
  std::shared_ptr<Pending> pending_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
  bool followingPop_ = false;
};

}  // namespace platform
