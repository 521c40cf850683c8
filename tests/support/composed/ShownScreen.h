#pragma once
// The screen of a class that is on view in a window: the top of every navigation stack, the children of
// containers (the split view's panes) and what is presented, searched from the window's root.
#include <functional>
#include <memory>

#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace support {

template <class Screen>
std::shared_ptr<Screen> shownScreenIn(const std::shared_ptr<platform::Window>& window) {
  std::shared_ptr<Screen> found;
  std::function<void(const std::shared_ptr<platform::ViewController>&)> visit = [&](const auto& controller) {
    if (!controller || found) return;
    if (auto screen = std::dynamic_pointer_cast<Screen>(controller); screen && screen->view()->window()) {
      found = screen;
      return;
    }
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(controller)) visit(nav->topViewController());
    for (const auto& child : controller->childViewControllers()) visit(child);
    visit(controller->presentedViewController());
  };
  if (window) visit(window->rootViewController());
  return found;
}

}  // namespace support
