#pragma once
// Two controllers side by side on a tablet: the master (320 points wide) on the left and the detail on
// the right. In an orientation where the delegate hides the master (portrait by default) the detail takes
// the whole width and the delegate is offered a bar item that shows the master in a popover.
#include <memory>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class BarButtonItem;
class PopoverController;
class SplitViewController;

class SplitViewControllerDelegate {
 public:
  virtual ~SplitViewControllerDelegate() = default;
  virtual bool splitViewControllerShouldHideViewControllerInOrientation(SplitViewController&, ViewController&,
                                                                        InterfaceOrientation orientation) {
    return !isLandscape(orientation);
  }
  virtual void splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
      SplitViewController&, ViewController&, BarButtonItem&, PopoverController&) {}
  virtual void splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(SplitViewController&,
                                                                                  ViewController&, BarButtonItem&) {}
};

class SplitViewController : public ViewController {
 public:
  static constexpr double kMasterWidth = 320;
  static constexpr double kDividerWidth = 1;
  static std::shared_ptr<SplitViewController> create();
  SplitViewController();

  // Master first, then detail.
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
  std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SplitViewControllerDelegate> delegate);
  bool presentsWithGesture() const { return presentsWithGesture_; }
  void setPresentsWithGesture(bool on) { presentsWithGesture_ = on; }
  // Whether the master shows beside the detail in the current orientation.
  bool isMasterShown() const { return masterShown_; }
  // The bar item offered while the master is hidden (none while it shows).
  std::shared_ptr<BarButtonItem> masterBarButtonItem() const { return masterShown_ ? nullptr : barItem_; }

  void loadView() override;
  void viewWillLayoutSubviews() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  void willRotateToInterfaceOrientationDuration(InterfaceOrientation orientation, double duration) override;

 private:
  void updateMasterVisibility(InterfaceOrientation orientation);
  std::vector<std::shared_ptr<ViewController>> controllers_;
  std::weak_ptr<SplitViewControllerDelegate> delegate_;
  bool presentsWithGesture_ = true;
  bool masterShown_ = true;
  bool decided_ = false;
  std::shared_ptr<BarButtonItem> barItem_;
  std::shared_ptr<PopoverController> popover_;
};

}  // namespace platform
