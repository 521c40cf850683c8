#pragma once
// A phone screen with one shown window, as the application has it, for benchmarks that draw whole frames.
#include <memory>

#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

namespace bench {

struct ShownScreen {
  std::shared_ptr<platform::Window> window;
  ShownScreen() {
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
  ~ShownScreen() {
    window->setRootViewController(nullptr);
    platform::Application::sharedApplication().resetForTesting();
  }
  ShownScreen(const ShownScreen&) = delete;
  ShownScreen& operator=(const ShownScreen&) = delete;
};

}  // namespace bench
