#pragma once
// Shows a screen as the application shows its first one: the root of a new main navigation stack that is
// the window's root, with the application manager holding the window and the stack, and the main loop's
// waiting work run.
#include <memory>

#include "app/KTAppManager.h"
#include "app/screens/KTNavigationController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace support {

inline std::shared_ptr<kestroval::KTNavigationController> showAsMainStackRoot(
    const std::shared_ptr<platform::Window>& window, std::shared_ptr<platform::ViewController> screen) {
  auto nav = kestroval::KTNavigationController::createWithRootViewController(std::move(screen));
  window->setRootViewController(nav);
  auto& manager = kestroval::KTAppManager::sharedManager();
  manager.setWindow(window);
  manager.setNavigationController(nav);
  platform::RunLoop::main().runUntilIdle();
  return nav;
}

}  // namespace support
