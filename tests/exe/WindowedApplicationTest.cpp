/*
 * Runs the composed application against a real window host instead of calling its screens
 * directly. The delegate is launched and made active first, because the buttons exist only once it
 * has put its screens up. Each click then looks a text up on the screen, pushes mouse events into
 * SDL's queue at that spot and turns the host so that they are handled.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/KestrovalAppDelegate.h"
#include "exe/ApplicationMain.h"
#include "exe/VisibleScreens.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/WindowHost.h"
#include "service/KTServiceSettings.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace {

// The application itself in a window of SDL's offscreen driver at 1.5 pixels a point: clicks where its
// buttons show take it from the introduction to the catalog.
TEST(WindowedApplication, ClicksWhereTheButtonsShowOpenTheCatalog) {
  support::TempSandbox home;
  support::ManualClockFixture time;
  platform::Screen::usePhone();
  auto& application = platform::Application::sharedApplication();
  application.resetForTesting();
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto host = platform::WindowHost::open("test", 1.5, &error);
  ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(host) << error;
  // Nothing answers here: the catalog waits for it.
  kestroval::KTServiceSettings::setServiceBaseURL("http://127.0.0.1:1/");
  kestroval::KTServiceSettings::setMediaBaseURL("http://127.0.0.1:1/media/service/");

  kestroval::ApplicationMain::composeApplication();
  kestroval::KestrovalAppDelegate delegate;
  delegate.applicationDidFinishLaunchingWithOptions(application);
  application.setApplicationState(platform::ApplicationState::Active);
  delegate.applicationDidBecomeActive(application);

  // One turn runs the main loop for a second, then gives the host a single pass; the result of
  // runOnce is what callers assert on.
  auto turn = [&] {
    support::runMainLoopFor(1);
    return host->runOnce(0);
  };
  // The ASSERT macros return from this lambda only, so a failed click marks the test as failed
  // while the test body runs on.
  auto clickOn = [&](const std::string& text) {
    ASSERT_TRUE(turn());
    auto shown = platform::ScreenText::find(text);
    ASSERT_TRUE(shown) << text;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      // Frames are in points but the event is in window pixels, so a centre at 100 points is
      // clicked at 150.
      e.button.x = static_cast<int>(shown->visibleFrame.midX() * 1.5);
      e.button.y = static_cast<int>(shown->visibleFrame.midY() * 1.5);
      // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
      // error.
      ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    ASSERT_TRUE(turn());
  };
  clickOn("Skip");
  EXPECT_FALSE(platform::ScreenText::find("Skip"));
  EXPECT_FALSE(kestroval::VisibleScreens::isShowing("StoreListingViewController"));
  clickOn("Download Guides");
  ASSERT_TRUE(turn());
  EXPECT_TRUE(kestroval::VisibleScreens::isShowing("StoreListingViewController"));
  EXPECT_TRUE(platform::ScreenText::find("Redeem Code"));
  EXPECT_GE(host->framesDrawn(), 3);
  delegate.applicationWillTerminate(application);
}

}  // namespace
