#pragma once
// The ground of every screen test: a fresh home, the manual clock, a phone screen (or a tablet, by
// useTablet) with a fresh application record, and one key window of the screen's size. The theme and
// every other shared object start fresh for each case (see FreshSharedState).
#include <gtest/gtest.h>

#include <memory>

#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace support {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() { useScreen(false); }
  ~ScreenFixture() override {
    window.reset();
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    platform::Screen::usePhone();
  }

  // A tablet screen from here on, with a new key window of its size.
  void useTablet() { useScreen(true); }

  TempSandbox sandbox;
  ManualClockFixture time;
  std::shared_ptr<platform::Window> window;

 private:
  void useScreen(bool tablet) {
    if (tablet) {
      platform::Screen::useTablet();
    } else {
      platform::Screen::usePhone();
    }
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
};

}  // namespace support
