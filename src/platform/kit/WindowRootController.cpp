// The window's root controller lives with the controllers, so that windows need not know them.
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace platform {

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (rootController_ == controller) return;
  auto old = rootController_;
  if (old) old->beginAppearanceTransition(false, false);
  rootController_ = controller;
  setRootView(controller ? controller->view() : nullptr);
  if (controller) controller->beginAppearanceTransition(true, false);
  if (old) old->endAppearanceTransition();
  if (controller) controller->endAppearanceTransition();
}

}  // namespace platform
