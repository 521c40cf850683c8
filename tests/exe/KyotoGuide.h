#pragma once
// The journeys' common start in the demo's Kyoto Mobile Summit: installed, the application launched and
// the guide opened from the guide list (a phone shows its home, with the pull-to-search hint closed; a
// tablet its split view).
#include <gtest/gtest.h>

#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

inline constexpr const char* kKyotoGuideName = "Kyoto Mobile Summit";
inline constexpr const char* kKyotoExhibitors = "kestroval://guide/103/exhibitors/?category=2&title=Exhibitors";

inline void openKyotoGuide(support::ComposedApplication& app) {
  ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
  app.launch();
  if (!app.isTablet()) {
    ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  }
  ASSERT_TRUE(app.tap(kKyotoGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
  if (!app.isTablet() && app.waitFor("Pull down to search this guide", 1)) {
    ASSERT_TRUE(app.tapPoint(app.window()->bounds().size.width - 20, 20));
  }
}

}  // namespace exetest
