#pragma once
// A phone screen, a fresh application record, a manual clock and one key window of the screen's size.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

class KitTest : public ::testing::Test {
 protected:
  KitTest() {
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
  ~KitTest() override {
    window.reset();
    platform::Application::sharedApplication().resetForTesting();
  }

  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  std::shared_ptr<platform::Window> window;
};
