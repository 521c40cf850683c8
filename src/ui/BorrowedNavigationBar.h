#pragma once
// The navigation bar of a stack that a screen hides or fades while it shows. The bar belongs to the
// stack, and the screens shown after this one expect it as it was: the first change notes how the bar was
// found (shown or hidden, and how opaque), and giveBack puts it so again when the screen leaves.
#include <memory>

namespace platform {
class NavigationController;
}

namespace kestroval {

class BorrowedNavigationBar {
 public:
  BorrowedNavigationBar() = default;
  BorrowedNavigationBar(const BorrowedNavigationBar&) = delete;
  BorrowedNavigationBar& operator=(const BorrowedNavigationBar&) = delete;

  // Hides the bar of `stack` (none: nothing).
  void hide(const std::shared_ptr<platform::NavigationController>& stack, bool animated);
  // Gives the bar of `stack` this opacity.
  void fade(const std::shared_ptr<platform::NavigationController>& stack, double alpha);
  // The bar as it was found; nothing when none is borrowed. The next change notes the bar afresh.
  void giveBack(bool animated);
  bool isBorrowed() const { return borrowed_; }

 private:
  // Notes the bar of `stack` unless it is borrowed already; a bar of another stack is given back first.
  void borrow(const std::shared_ptr<platform::NavigationController>& stack);

  std::weak_ptr<platform::NavigationController> stack_;
  bool borrowed_ = false;
  bool foundHidden_ = false;
  double foundAlpha_ = 1;
};

}  // namespace kestroval
