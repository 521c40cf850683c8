#pragma once
// The open guide on a tablet: two navigation stacks side by side, the guide's left menu on the left and
// the module screens on the right, with a search button on the right stack's bar that opens the in-guide
// search in a popover. It is a screen on the application's main stack; when it is made it shows the
// open guide's top-level menu and information page, and refreshContent puts both back after the router
// opened a guide. A link handed in as callback is launched once, when the split view appears or 1.5 s
// after a refresh, whichever comes first.
#include <memory>

#include "app/screens/KTNavigationController.h"
#include "app/screens/ModularViewController.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class ImageView;
class PopoverController;
class Timer;
class View;
}  // namespace platform

namespace kestroval {

class CallBackURLProtocol;
class GuideSearchDisplayController;
class KTUIBarButtonItem;

class SplitViewController : public ModularViewController {
 public:
  static constexpr double kDividerWidth = 1;
  static constexpr double kCallbackDelay = 1.5;
  static constexpr double kSearchButtonRightInset = 84;
  static constexpr double kSearchButtonTop = 9;
  static constexpr double kSearchButtonSide = 30;

  SplitViewController();
  ~SplitViewController() override;

  std::shared_ptr<KTNavigationController> leftNavigationController();
  std::shared_ptr<KTNavigationController> rightNavigationController();
  std::shared_ptr<platform::View> leftView();
  std::shared_ptr<platform::View> rightView();
  std::shared_ptr<platform::ImageView> rightCornerImage();

  void refreshContent();

  std::shared_ptr<CallBackURLProtocol> callBackURLdelegate() const { return callBackURLdelegate_.lock(); }
  void setCallBackURLdelegate(std::weak_ptr<CallBackURLProtocol> delegate) { callBackURLdelegate_ = std::move(delegate); }
  // Tells the delegate to launch its link, then forgets it.
  void callback();
  bool hasPendingCallback() const;

  void searchButtonPressed();
  void presentSearchPopover();
  std::shared_ptr<GuideSearchDisplayController> guideSearchDisplayController() const { return guideSearchDisplayController_; }
  std::shared_ptr<platform::PopoverController> popOverController() const { return popOverController_; }
  std::shared_ptr<KTUIBarButtonItem> searchButton() const { return searchButton_; }

  // The context menu is the one of the screen on view in the right pane (whose bar carries its button),
  // also when the split view comes on screen after that screen did.
  void configureContextMenu() override;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

 private:
  void addStatusBarStrip();
  void installStack(const std::shared_ptr<KTNavigationController>& stack, const std::shared_ptr<platform::View>& pane);
  void showGuideInBothStacks();
  // Every screen of a stack that the platform's own forwarding (which reaches the top screen) misses.
  static void forEachScreenBelowTop(const std::shared_ptr<KTNavigationController>& stack,
                                    const std::function<void(platform::ViewController&)>& call);

  std::shared_ptr<KTNavigationController> leftNavigationController_;
  std::shared_ptr<KTNavigationController> rightNavigationController_;
  std::shared_ptr<platform::View> leftView_;
  std::shared_ptr<platform::View> rightView_;
  std::shared_ptr<platform::ImageView> rightCornerImage_;
  std::weak_ptr<CallBackURLProtocol> callBackURLdelegate_;
  std::shared_ptr<platform::Timer> callbackTimer_;
  std::shared_ptr<GuideSearchDisplayController> guideSearchDisplayController_;
  std::shared_ptr<platform::PopoverController> popOverController_;
  std::shared_ptr<KTUIBarButtonItem> searchButton_;
  // The main stack's bar, hidden under the two panes' own bars while they show.
  BorrowedNavigationBar mainBar_;
};

}  // namespace kestroval
