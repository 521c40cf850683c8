#include "ui/BorrowedNavigationBar.h"

#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"

namespace kestroval {

void BorrowedNavigationBar::borrow(const std::shared_ptr<platform::NavigationController>& stack) {
  if (borrowed_ && stack_.lock() == stack) return;
  giveBack(false);
  stack_ = stack;
  borrowed_ = true;
  foundHidden_ = stack->isNavigationBarHidden();
  foundAlpha_ = stack->navigationBar()->alpha();
}

void BorrowedNavigationBar::hide(const std::shared_ptr<platform::NavigationController>& stack, bool animated) {
  if (!stack) return;
  borrow(stack);
  stack->setNavigationBarHidden(true, animated);
}

void BorrowedNavigationBar::fade(const std::shared_ptr<platform::NavigationController>& stack, double alpha) {
  if (!stack) return;
  borrow(stack);
  stack->navigationBar()->setAlpha(alpha);
}

void BorrowedNavigationBar::giveBack(bool animated) {
  if (!borrowed_) return;
  borrowed_ = false;
  auto stack = stack_.lock();
  stack_.reset();
  if (!stack) return;
  stack->navigationBar()->setAlpha(foundAlpha_);
  if (stack->isNavigationBarHidden() != foundHidden_) stack->setNavigationBarHidden(foundHidden_, animated);
}

}  // namespace kestroval
