#pragma once
// A phone screen with one key window, the manual clock, a fresh home and the application's theme.
#include <gtest/gtest.h>

#include <memory>

#include "ThemeFixture.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

namespace uitest {

class ListFixture : public ::testing::Test {
 protected:
  ListFixture() {
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
  ~ListFixture() override {
    window.reset();
    platform::Application::sharedApplication().resetForTesting();
    platform::Screen::usePhone();
  }

  ThemeFixture theme;
  std::shared_ptr<platform::Window> window;
};

}  // namespace uitest
